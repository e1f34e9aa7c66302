# SPDX-FileCopyrightText: 2026 The Orvo developers
# SPDX-License-Identifier: LGPL-2.1-or-later
# orvo_add_config_class(<target> SCHEMA <schema.xml> OPTIONS <file.options>
#                       [BASENAME <name>] [GENERATED_FILES <variable>])
#
# Generates a typed settings class from an XML schema (the format OrvoConfigLoader
# reads) and an options file (class name, namespace, base class, singleton, change
# signals, configuration), at build time with orvoconfig-compiler, and adds it to
# <target>: the header <name>.h, which the target's sources include by that name, its
# source <name>.cpp and the moc output. <name> is the options file's name without its
# extension unless BASENAME gives it. The class is regenerated whenever the schema, the
# options or the compiler change; an error in the schema stops the build with
# "file:line:column: error: message".
#
# The target must link OFW6::ConfigCore, or OFW6::ConfigGui when the options say
# BaseClass=OrvoConfigSkeleton. GENERATED_FILES receives the paths of the generated
# header, source and moc source (to give them compile options, for instance).
function(orvo_add_config_class target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "SCHEMA;OPTIONS;BASENAME;GENERATED_FILES" "")
    if(arg_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "orvo_add_config_class: unknown arguments: ${arg_UNPARSED_ARGUMENTS}")
    endif()
    if(NOT TARGET "${target}")
        message(FATAL_ERROR "orvo_add_config_class: ${target} is not a target")
    endif()
    if(NOT arg_SCHEMA OR NOT arg_OPTIONS)
        message(FATAL_ERROR "orvo_add_config_class: SCHEMA and OPTIONS are required")
    endif()
    if(NOT TARGET OFW6::orvoconfig-compiler)
        message(FATAL_ERROR "orvo_add_config_class: OFW6::orvoconfig-compiler is missing from the OFW6Config package")
    endif()

    get_filename_component(schema "${arg_SCHEMA}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    get_filename_component(options "${arg_OPTIONS}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    if(arg_BASENAME)
        set(name "${arg_BASENAME}")
    else()
        get_filename_component(name "${options}" NAME_WLE)
    endif()
    # One folder per target, so that two targets may generate classes of the same name.
    set(dir "${CMAKE_CURRENT_BINARY_DIR}/orvoconfig_${target}")
    set(header "${dir}/${name}.h")
    set(source "${dir}/${name}.cpp")

    add_custom_command(
        OUTPUT "${header}" "${source}"
        COMMAND OFW6::orvoconfig-compiler --header "${header}" --source "${source}" "${schema}" "${options}"
        DEPENDS "${schema}" "${options}" OFW6::orvoconfig-compiler
        COMMENT "Generating the settings class ${name} from ${arg_SCHEMA}"
        VERBATIM
    )
    # moc runs once, here, whether or not the target uses AUTOMOC.
    set_source_files_properties("${header}" "${source}" PROPERTIES SKIP_AUTOMOC ON SKIP_AUTOUIC ON)
    qt6_wrap_cpp(moc_source "${header}" TARGET "${target}")
    target_sources("${target}" PRIVATE "${header}" "${source}" ${moc_source})
    target_include_directories("${target}" PRIVATE "${dir}")
    if(arg_GENERATED_FILES)
        set(${arg_GENERATED_FILES} "${header}" "${source}" ${moc_source} PARENT_SCOPE)
    endif()
endfunction()
