# Writes one CamelCase forwarding header per name into <dir>, each including the
# lower-case header of the same class, and appends the created paths to <out_var>.
function(ofw_forwarding_headers out_var dir)
    set(created)
    foreach(name IN LISTS ARGN)
        string(TOLOWER "${name}" lower)
        set(path "${dir}/${name}")
        file(CONFIGURE OUTPUT "${path}" CONTENT "#include \"${lower}.h\"\n")
        list(APPEND created "${path}")
    endforeach()
    set(${out_var} ${${out_var}} ${created} PARENT_SCOPE)
endfunction()

# ofw_add_test(<name> [SESSION_BUS] SOURCES ... [LIBS ...] [ENV ...])
# One QtTest executable, registered with ctest. Tests run on the offscreen platform
# with their own temporary home (set up inside each test through OrvoTestHome).
# SESSION_BUS: the test runs on a private session D-Bus of its own (dbus-run-session,
# when installed; ORVO_TEST_PRIVATE_BUS tells the test that it has one).
function(ofw_add_test name)
    cmake_parse_arguments(ARG "SESSION_BUS" "" "SOURCES;LIBS;ENV" ${ARGN})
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
        TIMEOUT 300)
endfunction()
