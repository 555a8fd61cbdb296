# Run after a folder's test program is linked (cmake -P): asks the program for its cases and
# writes the CTest file that registers every case on its own, named and labelled by the source
# file it is in: FOLDER_FILE.Suite.Case, as CMake's gtest_discover_tests names the cases of a
# program of that one file; *_x11_test.cpp is x11, *_net_test.cpp is net, the rest unit.
#   -D PROGRAM=... -D PREFIX=folder -D TIMEOUT=seconds -D WORKING_DIR=... -D OUTPUT=file.cmake
cmake_minimum_required(VERSION 3.25)

function(list_cases)
  execute_process(
    COMMAND "${PROGRAM}" --gtest_list_tests ${ARGN}
    WORKING_DIRECTORY "${WORKING_DIR}"
    TIMEOUT 60
    OUTPUT_VARIABLE output ERROR_VARIABLE errors
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Listing the cases of ${PROGRAM} failed (${result}):\n${output}${errors}")
  endif()
  set(listing "${output}" PARENT_SCOPE)
endfunction()

# The source file of every case, from the JSON listing (its suite and case names are the plain
# ones that --gtest_filter takes).
set(json_file "${OUTPUT}.json")
list_cases("--gtest_output=json:${json_file}")
file(READ "${json_file}" json)
string(JSON suite_count LENGTH "${json}" testsuites)
math(EXPR last_suite "${suite_count} - 1")
foreach(s RANGE ${last_suite})
  if(suite_count EQUAL 0) # a program may have no suite; a suite always has a case
    break()
  endif()
  string(JSON suite_json GET "${json}" testsuites ${s})
  string(JSON suite GET "${suite_json}" name)
  string(JSON case_count LENGTH "${suite_json}" testsuite)
  math(EXPR last_case "${case_count} - 1")
  foreach(c RANGE ${last_case})
    string(JSON case GET "${suite_json}" testsuite ${c} name)
    string(JSON file GET "${suite_json}" testsuite ${c} file)
    get_filename_component(stem "${file}" NAME_WE)
    set("stem_of_${suite}.${case}" "${stem}")
  endforeach()
endforeach()

# The display names come from the text listing, which shows parameters the way people read them.
list_cases()
string(REPLACE "[" "<open-bracket>" listing "${listing}")
string(REPLACE "]" "<close-bracket>" listing "${listing}")
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")

set(script "")
foreach(line IN LISTS lines)
  if(line STREQUAL "" OR line MATCHES "gtest_main\\.cc")
    continue()
  endif()
  if(NOT line MATCHES "^  ")
    string(REGEX REPLACE "\\.( *#.*)?$" "" suite "${line}")
    set(type_parameter "")
    if(line MATCHES "#")
      string(REGEX REPLACE "/.*" "" pretty_suite "${line}")
      string(REGEX REPLACE ".*/[0-9]+[ .#]+TypeParam = (.*)" "<\\1>" type_parameter "${line}")
    else()
      set(pretty_suite "${suite}")
    endif()
    string(REGEX REPLACE "^DISABLED_" "" pretty_suite "${pretty_suite}")
    continue()
  endif()
  string(STRIP "${line}" case)
  if(case MATCHES "#")
    string(REGEX REPLACE "/[0-9]+[ #]+GetParam\\(\\) = " "/" pretty_case "${case}")
  else()
    set(pretty_case "${case}")
  endif()
  string(REGEX REPLACE "^DISABLED_" "" pretty_case "${pretty_case}")
  string(REGEX REPLACE " +#.*" "" case "${case}")

  set(stem "${stem_of_${suite}.${case}}")
  set(label unit)
  if(stem MATCHES "_x11_test$")
    set(label x11)
  elseif(stem MATCHES "_net_test$")
    set(label net)
  endif()
  set(name "${PREFIX}_${stem}.${pretty_suite}.${pretty_case}${type_parameter}")
  string(REPLACE "<open-bracket>" "[" name "${name}")
  string(REPLACE "<close-bracket>" "]" name "${name}")
  set(equals "=")
  while(name MATCHES "]${equals}]")
    string(APPEND equals "=")
  endwhile()
  set(name "[${equals}[${name}]${equals}]")
  string(APPEND script
    "add_test(${name} \"${PROGRAM}\" \"--gtest_filter=${suite}.${case}\" "
    "--gtest_also_run_disabled_tests)\n"
    "set_tests_properties(${name} PROPERTIES LABELS ${label} TIMEOUT ${TIMEOUT} "
    "WORKING_DIRECTORY \"${WORKING_DIR}\" SKIP_REGULAR_EXPRESSION \"\\\\[  SKIPPED \\\\]\")\n")
  if(suite MATCHES "^DISABLED_" OR case MATCHES "^DISABLED_")
    string(APPEND script "set_tests_properties(${name} PROPERTIES DISABLED TRUE)\n")
  endif()
endforeach()
file(WRITE "${OUTPUT}" "${script}")
