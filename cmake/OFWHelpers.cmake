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

# ofw_add_test(<name> SOURCES ... [LIBS ...] [ENV ...])
# One QtTest executable, registered with ctest. Tests run on the offscreen platform
# with their own temporary home (set up inside each test through OrvoTestHome).
function(ofw_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;ENV" ${ARGN})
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
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_LOGGING_RULES=ofw.config.*.debug=false;${ARG_ENV}"
        TIMEOUT 300)
endfunction()
