# SPDX-FileCopyrightText: 2026 The Orvo developers
# SPDX-License-Identifier: LGPL-2.1-or-later
# ofw_forwarding_headers(<out_var> <dir> MODULE <module> HEADERS <public headers...>)
# Writes into <dir> the CamelCase headers of a library and appends their paths to
# <out_var>:
# - for every public header, one named like the header in CamelCase (the word of the
#   header that is its file name apart from case: "orvoconfigbase.h" declares
#   OrvoConfigBase, so <OrvoConfigBase> includes it), and one for every other exported
#   class named Orvo... it declares. A header without such a word stops the configuration,
#   so no public header can lack its CamelCase form;
# - the module header <module>, which includes every public header (Qt's <QtCore>). A
#   header whose own name is the module's is reached through the module header.
# The headers are read again whenever one of them changes. They are also recorded in
# the global property OFW_PUBLIC_HEADERS (absolute paths), from which docs/ builds the
# API reference: every header with a CamelCase form is documented.
function(ofw_forwarding_headers out_var dir)
    cmake_parse_arguments(ARG "" "MODULE" "HEADERS" ${ARGN})
    if(ARG_UNPARSED_ARGUMENTS OR NOT ARG_MODULE)
        message(FATAL_ERROR "ofw_forwarding_headers(<out_var> <dir> MODULE <module> HEADERS <headers...>): "
                            "the CamelCase names come from the headers, not from a list (got: ${ARG_UNPARSED_ARGUMENTS})")
    endif()
    set(created)
    set(names)
    set(module_includes)
    foreach(header IN LISTS ARG_HEADERS)
        get_filename_component(path "${header}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
        get_filename_component(file "${path}" NAME)
        get_filename_component(base "${path}" NAME_WE)
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${path}")
        set_property(GLOBAL APPEND PROPERTY OFW_PUBLIC_HEADERS "${path}")
        file(READ "${path}" text)

        set(own)
        string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*" words "${text}")
        list(REMOVE_DUPLICATES words)
        foreach(word IN LISTS words)
            string(TOLOWER "${word}" lower)
            string(TOUPPER "${word}" upper)
            # Upper-case words are macros and include guards, lower-case ones file names
            # and paths (in comments), not names.
            if(lower STREQUAL base AND NOT word STREQUAL upper AND NOT word STREQUAL lower)
                list(APPEND own "${word}")
            endif()
        endforeach()
        list(LENGTH own count)
        if(NOT count EQUAL 1)
            message(FATAL_ERROR "${header}: a public header must name its class (or namespace or function group) "
                                "like its file, in CamelCase, exactly once; found: '${own}'")
        endif()

        # Other exported classes by the public names' prefix: a class of a namespace
        # (OrvoStandardShortcut::StandardShortcutWatcher) comes with its namespace's header.
        string(REGEX MATCHALL "\n(class|struct) [A-Z0-9_]+_EXPORT Orvo[A-Za-z0-9_]*" exported "${text}")
        set(header_names ${own})
        foreach(declaration IN LISTS exported)
            string(REGEX REPLACE ".* " "" class_name "${declaration}")
            list(APPEND header_names "${class_name}")
        endforeach()
        list(REMOVE_DUPLICATES header_names)

        foreach(name IN LISTS header_names)
            if(name STREQUAL ARG_MODULE)
                continue()
            endif()
            if(name IN_LIST names)
                message(FATAL_ERROR "${header}: the CamelCase header ${name} is claimed by another public header too")
            endif()
            list(APPEND names "${name}")
            file(CONFIGURE OUTPUT "${dir}/${name}" CONTENT "#include \"${file}\"\n")
            list(APPEND created "${dir}/${name}")
        endforeach()
        string(APPEND module_includes "#include \"${file}\"\n")
    endforeach()

    string(TOUPPER "${ARG_MODULE}" guard)
    file(CONFIGURE OUTPUT "${dir}/${ARG_MODULE}"
         CONTENT "// Every public header of ${ARG_MODULE}.\n#ifndef ${guard}_MODULE_H\n#define ${guard}_MODULE_H\n\n${module_includes}\n#endif\n")
    list(APPEND created "${dir}/${ARG_MODULE}")
    set(${out_var} ${${out_var}} ${created} PARENT_SCOPE)
endfunction()

# ofw_add_test(<name> [SESSION_BUS] SOURCES ... [LIBS ...] [ENV ...] [LABELS ...])
# One QtTest executable, registered with ctest. Tests run on the offscreen platform
# with their own temporary home (set up inside each test through OrvoTestHome).
# SESSION_BUS: the test runs on a private session D-Bus of its own (dbus-run-session,
# when installed; ORVO_TEST_PRIVATE_BUS tells the test that it has one).
# LABELS name the parts of the suite the test belongs to, for `ctest -L <label>`;
# without it the test takes the label of its folder (ofw_default_test_label).
function(ofw_add_test name)
    cmake_parse_arguments(ARG "SESSION_BUS" "" "SOURCES;LIBS;ENV;LABELS" ${ARGN})
    if(NOT ARG_LABELS)
        ofw_default_test_label(ARG_LABELS)
    endif()
    add_executable(${name} ${ARG_SOURCES} "${PROJECT_SOURCE_DIR}/autotests/testhome.h")
    target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS})
    # Shared helpers sit in autotests/, a folder's own helpers beside its tests.
    target_include_directories(${name} PRIVATE
        "${PROJECT_SOURCE_DIR}/autotests"
        "${PROJECT_SOURCE_DIR}/autotests/config"
        "${CMAKE_CURRENT_SOURCE_DIR}")
    target_compile_definitions(${name} PRIVATE
        OFW_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/autotests/data"
        OFW_BINARY_DIR="${PROJECT_BINARY_DIR}")
    if(ARG_SESSION_BUS AND OFW_DBUS_RUN_SESSION)
        add_test(NAME ${name} COMMAND "${OFW_DBUS_RUN_SESSION}" -- "$<TARGET_FILE:${name}>")
        list(APPEND ARG_ENV ORVO_TEST_PRIVATE_BUS=1)
    else()
        add_test(NAME ${name} COMMAND ${name})
    endif()
    # The developer's own language must not change what the tests see: they start in
    # the C locale, and tests of other languages set theirs up themselves.
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_LOGGING_RULES=ofw.config.*.debug=false;LC_ALL=C.UTF-8;LANGUAGE=;${ARG_ENV}"
        LABELS "${ARG_LABELS}"
        TIMEOUT 300)
endfunction()

# The label of the tests of the current folder below autotests/: "gui" for the GUI
# library, "qml" for the QML library, "tool" for the command-line tools and the class
# generator, "unit" for the rest. The tests of saving under load and faults, lockdown
# and permissions say "reliability" themselves.
function(ofw_default_test_label out_var)
    file(RELATIVE_PATH folder "${PROJECT_SOURCE_DIR}/autotests" "${CMAKE_CURRENT_SOURCE_DIR}")
    string(REGEX REPLACE "/.*" "" folder "${folder}")
    if(folder STREQUAL "gui" OR folder STREQUAL "qml")
        set(label "${folder}")
    elseif(folder STREQUAL "tools" OR folder STREQUAL "compiler")
        set(label tool)
    else()
        set(label unit)
    endif()
    set(${out_var} ${label} PARENT_SCOPE)
endfunction()

# ofw_pkgconfig_file(<library target> HEADER_DIR <dir> DESCRIPTION <text> REQUIRES <modules...>)
# Installs <library>.pc into <libdir>/pkgconfig, for builds that do not use CMake. The
# paths are relative to the .pc file, so the file stays right wherever the tree is
# installed (cmake --install --prefix, a package, a copied prefix).
function(ofw_pkgconfig_file target)
    cmake_parse_arguments(ARG "" "HEADER_DIR;DESCRIPTION" "REQUIRES" ${ARGN})
    set(pc_dir "${CMAKE_INSTALL_LIBDIR}/pkgconfig")
    if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
        set(OFW_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
    else()
        # From <prefix>/<libdir>/pkgconfig back up to <prefix>.
        file(RELATIVE_PATH up "/prefix/${pc_dir}" "/prefix")
        string(REGEX REPLACE "/$" "" up "${up}")
        set(OFW_PC_PREFIX "\${pcfiledir}/${up}")
    endif()
    foreach(kind LIBDIR INCLUDEDIR)
        set(dir "${CMAKE_INSTALL_${kind}}")
        if(kind STREQUAL "INCLUDEDIR")
            set(dir "${OFW_INSTALL_INCLUDEDIR}")
        endif()
        if(IS_ABSOLUTE "${dir}")
            set(OFW_PC_${kind} "${dir}")
        else()
            set(OFW_PC_${kind} "\${prefix}/${dir}")
        endif()
    endforeach()
    set(OFW_PC_NAME "${target}")
    set(OFW_PC_DESCRIPTION "${ARG_DESCRIPTION}")
    set(OFW_PC_HEADER_DIR "${ARG_HEADER_DIR}")
    list(JOIN ARG_REQUIRES " " OFW_PC_REQUIRES)
    configure_file("${PROJECT_SOURCE_DIR}/cmake/OFWLibrary.pc.in" "${CMAKE_CURRENT_BINARY_DIR}/${target}.pc" @ONLY)
    install(FILES "${CMAKE_CURRENT_BINARY_DIR}/${target}.pc" DESTINATION "${pc_dir}")
endfunction()
