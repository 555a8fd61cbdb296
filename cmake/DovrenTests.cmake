# Seconds one test case may run before CTest stops it, so that a hang fails that case instead
# of the whole run. The sanitizers make every case several times slower.
set(DOVREN_TEST_TIMEOUT 120 CACHE STRING "Seconds one test case may take")
if(DOVREN_SANITIZE)
  math(EXPR DOVREN_CASE_TIMEOUT "${DOVREN_TEST_TIMEOUT} * 3")
else()
  set(DOVREN_CASE_TIMEOUT ${DOVREN_TEST_TIMEOUT})
endif()

# dovren_test(NAME LABEL SOURCES a.cpp ... LIBS lib ...)
# Builds one GoogleTest program and registers each of its cases with CTest under LABEL
# (unit: headless; x11: needs the X server that the test runner provides; net: loopback HTTP),
# each with the time-out above.
function(dovren_test name label)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/src)
  gtest_discover_tests(${name}
    PROPERTIES LABELS ${label} TIMEOUT ${DOVREN_CASE_TIMEOUT}
    DISCOVERY_TIMEOUT 60
    TEST_PREFIX "${name}.")
endfunction()

# dovren_test_folder(PREFIX LIBS lib ...)
# One program per *_test.cpp in the calling folder, so that each file builds on its own.
# The label comes from the file name: *_x11_test.cpp is x11, *_net_test.cpp is net, the rest
# unit.
function(dovren_test_folder prefix)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  foreach(file IN LISTS tests)
    get_filename_component(stem ${file} NAME_WE)
    set(label unit)
    if(stem MATCHES "_x11_test$")
      set(label x11)
    elseif(stem MATCHES "_net_test$")
      set(label net)
    endif()
    dovren_test(${prefix}_${stem} ${label} SOURCES ${file} LIBS ${ARG_LIBS})
  endforeach()
endfunction()
