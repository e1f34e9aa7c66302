# SPDX-FileCopyrightText: 2026 The Orvo developers
# SPDX-License-Identifier: LGPL-2.1-or-later
# cmake -DDOXYGEN=... -DCHECKER=... -DHEADER=... -DEXPECTED=... -DWORK_DIR=... -P runcheck.cmake
# Runs doxygen over HEADER (XML only), then the checker, and compares the problems it
# reports with the lines of EXPECTED (none: the checker must pass).
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
file(WRITE "${WORK_DIR}/Doxyfile" "INPUT = \"${HEADER}\"
OUTPUT_DIRECTORY = \"${WORK_DIR}\"
FULL_PATH_NAMES = NO
EXTRACT_ALL = NO
JAVADOC_AUTOBRIEF = YES
QUIET = YES
WARNINGS = NO
GENERATE_HTML = NO
GENERATE_LATEX = NO
GENERATE_XML = YES
XML_PROGRAMLISTING = NO
")
execute_process(COMMAND "${DOXYGEN}" Doxyfile WORKING_DIRECTORY "${WORK_DIR}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "doxygen failed on ${HEADER}")
endif()

execute_process(COMMAND "${CMAKE_COMMAND}" -DXML_DIR=${WORK_DIR}/xml -P "${CHECKER}"
    RESULT_VARIABLE result ERROR_VARIABLE output OUTPUT_VARIABLE output)
# Compared by file name; doxygen gives the full path.
get_filename_component(header_dir "${HEADER}" DIRECTORY)
string(REPLACE "${header_dir}/" "" output "${output}")
string(REGEX MATCHALL "[^\n]*: error: [^\n]*" found "${output}")
list(SORT found)
file(STRINGS "${EXPECTED}" expected REGEX ": error: ")
list(SORT expected)
if(NOT found STREQUAL expected)
    list(JOIN found "\n" found)
    list(JOIN expected "\n" expected)
    message(FATAL_ERROR "check-undocumented reported\n${found}\ninstead of\n${expected}\n(full output:\n${output})")
endif()
if(expected AND result EQUAL 0)
    message(FATAL_ERROR "check-undocumented found the problems but did not fail")
endif()
if(NOT expected AND NOT result EQUAL 0)
    message(FATAL_ERROR "check-undocumented failed without a problem:\n${output}")
endif()
