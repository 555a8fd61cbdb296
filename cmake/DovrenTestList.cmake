# Run after a folder's test program is linked (cmake -P): asks the program for its cases and
# writes the CTest file that registers each source file's cases as one test, FOLDER_FILE, which
# runs them in one process: *_x11_test.cpp is x11, *_net_test.cpp is net, the rest unit.
#   -D PROGRAM=... -D PREFIX=folder -D TIMEOUT=seconds -D WORKING_DIR=... -D OUTPUT=file.cmake
cmake_minimum_required(VERSION 3.25)

set(json_file "${OUTPUT}.json")
execute_process(
  COMMAND "${PROGRAM}" --gtest_list_tests "--gtest_output=json:${json_file}"
  WORKING_DIRECTORY "${WORKING_DIR}"
  TIMEOUT 60
  OUTPUT_VARIABLE output ERROR_VARIABLE errors
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Listing the cases of ${PROGRAM} failed (${result}):\n${output}${errors}")
endif()
file(READ "${json_file}" json)

# The file of every case; a suite whose cases are all in one file is filtered as "Suite.*".
set(stems "")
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
  set(suite_stems "")
  set(suite_cases "")
  foreach(c RANGE ${last_case})
    string(JSON case GET "${suite_json}" testsuite ${c} name)
    string(JSON file GET "${suite_json}" testsuite ${c} file)
    get_filename_component(stem "${file}" NAME_WE)
    list(APPEND suite_stems ${stem})
    list(APPEND suite_cases "${stem}|${suite}.${case}")
  endforeach()
  list(REMOVE_DUPLICATES suite_stems)
  list(LENGTH suite_stems suite_file_count)
  if(suite_file_count EQUAL 1)
    list(APPEND "filter_${suite_stems}" "${suite}.*")
  else()
    foreach(entry IN LISTS suite_cases)
      string(REPLACE "|" ";" entry "${entry}")
      list(GET entry 0 stem)
      list(GET entry 1 name)
      list(APPEND "filter_${stem}" "${name}")
    endforeach()
  endif()
  list(APPEND stems ${suite_stems})
endforeach()
list(REMOVE_DUPLICATES stems)

set(script "")
foreach(stem IN LISTS stems)
  set(label unit)
  if(stem MATCHES "_x11_test$")
    set(label x11)
  elseif(stem MATCHES "_net_test$")
    set(label net)
  endif()
  list(JOIN "filter_${stem}" ":" filter)
  string(APPEND script
    "add_test(${PREFIX}_${stem} \"${PROGRAM}\" \"--gtest_filter=${filter}\" --gtest_brief=1)\n"
    "set_tests_properties(${PREFIX}_${stem} PROPERTIES LABELS ${label} TIMEOUT ${TIMEOUT} "
    "WORKING_DIRECTORY \"${WORKING_DIR}\")\n")
endforeach()
file(WRITE "${OUTPUT}" "${script}")
