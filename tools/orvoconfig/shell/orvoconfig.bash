# SPDX-FileCopyrightText: 2026 The Orvo developers
# SPDX-License-Identifier: LGPL-2.1-or-later
# bash completion for orvoconfig. The commands and the options of each command come from
# the program itself ("orvoconfig help <command>"), so they never fall behind it.

_orvoconfig()
{
    local cur prev command word
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD-1]}

    # The command is the first word that is not an option or an option's value.
    local i=1
    command=
    while (( i < COMP_CWORD )); do
        word=${COMP_WORDS[i]}
        case $word in
            --file|--group|--key|--value|--default|--type|--locale|--mode) (( i += 2 )); continue ;;
            -*) ;;
            *) command=$word; break ;;
        esac
        (( i++ ))
    done

    case $prev in
        --type)
            COMPREPLY=($(compgen -W "string bool int double path list xdglist point size rect datetime" -- "$cur"))
            return ;;
        --file)
            COMPREPLY=($(compgen -f -- "$cur"))
            return ;;
        --group|--key|--value|--default|--locale|--mode)
            COMPREPLY=()
            return ;;
    esac

    local commands
    commands=$(orvoconfig --help 2>/dev/null | sed -n '/^Commands:/,/^$/s/^  \([a-z][a-z]*\) .*/\1/p')
    if [[ -z $command ]]; then
        if [[ $cur == -* ]]; then
            COMPREPLY=($(compgen -W "--help --version" -- "$cur"))
        else
            COMPREPLY=($(compgen -W "$commands" -- "$cur"))
        fi
        return
    fi
    if [[ $command == help ]]; then
        COMPREPLY=($(compgen -W "$commands" -- "$cur"))
        return
    fi
    if [[ $cur == -* ]]; then
        local options
        options=$(orvoconfig help "$command" 2>/dev/null | grep -o -- '--[a-z][a-z-]*' | sort -u)
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
        return
    fi
    if [[ $command == load ]]; then
        COMPREPLY=($(compgen -f -- "$cur"))
    fi
}

complete -F _orvoconfig orvoconfig
