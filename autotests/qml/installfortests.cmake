# SPDX-FileCopyrightText: 2026 The Orvo developers
# SPDX-License-Identifier: LGPL-2.1-or-later
# Installs the build tree afresh into a prefix of its own, so that the QML tests can
# use the module the way applications find it after an installation.
#
#   cmake -DBUILD_DIR=<build tree> -DPREFIX=<prefix> [-DCONFIG=<configuration>] -P installfortests.cmake
foreach(var IN ITEMS BUILD_DIR PREFIX)
    if(NOT ${var})
        message(FATAL_ERROR "installfortests: ${var} is not set")
    endif()
endforeach()
set(config_args)
if(CONFIG)
    set(config_args --config "${CONFIG}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
execute_process(
    COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}" ${config_args}
    RESULT_VARIABLE result
    OUTPUT_QUIET
)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "installfortests: installing ${BUILD_DIR} into ${PREFIX} failed (${result})")
endif()
