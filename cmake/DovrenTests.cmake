# Seconds one test file's cases may run before CTest stops them, so that a hang fails that file
# instead of the whole run. The sanitizers make every case several times slower.
set(DOVREN_TEST_TIMEOUT 300 CACHE STRING "Seconds the cases of one test file may take")
if(DOVREN_SANITIZE)
  math(EXPR DOVREN_FILE_TIMEOUT "${DOVREN_TEST_TIMEOUT} * 3")
else()
  set(DOVREN_FILE_TIMEOUT ${DOVREN_TEST_TIMEOUT})
endif()

# dovren_test_folder(PREFIX LIBS lib ...)
# One test program, PREFIX_tests, from every *_test.cpp in the calling folder: one program per
# folder instead of one per file keeps the links (each with the libraries' debug information) few.
# The test code itself is compiled without optimisation and with line tables only, which takes
# half the time; the libraries it tests keep the build's own flags.
# Each file's cases are registered with CTest as one test, PREFIX_FILE, run in a process of their
# own (a process per case cost most of the test run, above all with the sanitizers), labelled by
# the file name: *_x11_test.cpp is x11 (needs the X server that the test runner provides),
# *_net_test.cpp is net (loopback HTTP), the rest unit. Each file has the time-out above.
set(DOVREN_TEST_LIST_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/DovrenTestList.cmake)
function(dovren_test_folder prefix)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  set(name ${prefix}_tests)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/src)
  target_compile_options(${name} PRIVATE -O0 -g1)
  # Helper scripts and fixtures beside the tests' sources, by absolute path (a compiler cache with
  # a base folder makes __FILE__ relative to the build folder).
  target_compile_definitions(${name} PRIVATE DOVREN_TESTS_DIR="${CMAKE_SOURCE_DIR}/tests")

  set(ctest_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_cases.cmake)
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D PROGRAM=$<TARGET_FILE:${name}> -D PREFIX=${prefix}
            -D TIMEOUT=${DOVREN_FILE_TIMEOUT} -D WORKING_DIR=${CMAKE_CURRENT_BINARY_DIR}
            -D OUTPUT=${ctest_file} -P ${DOVREN_TEST_LIST_SCRIPT}
    BYPRODUCTS ${ctest_file}
    VERBATIM)
  # A change to the listing script links the program again, which lists its cases again.
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${DOVREN_TEST_LIST_SCRIPT})
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake)
  file(WRITE ${include_file}
    "if(EXISTS \"${ctest_file}\")\n"
    "  include(\"${ctest_file}\")\n"
    "else()\n"
    "  add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
