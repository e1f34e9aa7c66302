# SPDX-FileCopyrightText: 2026 The Orvo developers
# SPDX-License-Identifier: LGPL-2.1-or-later
# The README's first program is examples/quickstart/main.cpp, and running it once gives
# the file the README shows. Checks both, so that neither drifts from the other.
#
#   cmake -DREADME=README.md -DSOURCE=main.cpp -DPROGRAM=orvo-quickstart -DWORK_DIR=dir -P readmeexample.cmake

file(READ "${README}" readme)
file(READ "${SOURCE}" source)

# The C++ block of "A first program" against the source from its first #include on.
string(FIND "${readme}" "### A first program" start)
if(start EQUAL -1)
    message(FATAL_ERROR "${README} has no section \"A first program\"")
endif()
string(SUBSTRING "${readme}" ${start} -1 section)
string(REGEX MATCH "```cpp\n([^`]*)```" block "${section}")
set(shown "${CMAKE_MATCH_1}")
string(FIND "${source}" "#include" first_include)
string(SUBSTRING "${source}" ${first_include} -1 program)
if(NOT shown STREQUAL program)
    message(FATAL_ERROR "The program in ${README} differs from ${SOURCE}; copy the source into the README again")
endif()

# The file after the first run, as the README shows it.
string(REGEX MATCH "After the first run[^\n]*\n\n```ini\n([^`]*)```" block "${section}")
set(expected "${CMAKE_MATCH_1}")
if(expected STREQUAL "")
    message(FATAL_ERROR "${README} shows no file after the first run")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/config" "${WORK_DIR}/system")
execute_process(
    COMMAND "${CMAKE_COMMAND}" -E env "HOME=${WORK_DIR}" "XDG_CONFIG_HOME=${WORK_DIR}/config" "XDG_CONFIG_DIRS=${WORK_DIR}/system" "${PROGRAM}"
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} failed (${result}): ${output}")
endif()
file(READ "${WORK_DIR}/config/viewerrc" saved)
file(REMOVE_RECURSE "${WORK_DIR}")
if(NOT saved STREQUAL expected)
    message(FATAL_ERROR "The first run saved\n${saved}\nbut ${README} shows\n${expected}")
endif()
