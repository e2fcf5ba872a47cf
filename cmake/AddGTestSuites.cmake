# Run after a test program is linked: lists its tests and writes CTEST_FILE, a ctest test for each
# of its suites (and a "tsan:" copy of each when TSAN_COPY is set).
#   TEST_EXECUTABLE  the program        CTEST_FILE  the file to write
#   TEST_LABELS      the tests' labels, separated by commas
#   TSAN_COPY        ON: also a "tsan:" copy of each, labelled tsan
# A suite runs in one process: a sanitized test program takes a third of a second of CPU to start
# and end, which thousands of one-test processes would each pay.

cmake_minimum_required(VERSION 3.25)

string(REPLACE "," ";" TEST_LABELS "${TEST_LABELS}")

execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
                OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status TIMEOUT 60)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests failed (${status}): ${errors}")
endif()

# Suites are the lines "Name." (a typed suite adds "  # TypeParam = ..."); their tests are indented.
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
set(suite "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^  ([^ ]+)" AND NOT suite STREQUAL "")
    set(test "${CMAKE_MATCH_1}")
    if(NOT test MATCHES "^DISABLED_" AND NOT suite MATCHES "^DISABLED_|/DISABLED_")
      if(NOT suite IN_LIST suites)
        list(APPEND suites "${suite}")
        set(count_${suite} 0)
      endif()
      math(EXPR count_${suite} "${count_${suite}} + 1")
    endif()
  endif()
endforeach()

# A fresh build has no timings of its own: the larger suites start first, so that no long one is
# left running alone at the end. A scenario runs the whole plugin, and many window tests a program,
# so each counts for many tests.
set(weight 1)
if("xpsim" IN_LIST TEST_LABELS)
  set(weight 20)
elseif("ui" IN_LIST TEST_LABELS)
  set(weight 5)
endif()

set(text "")
foreach(suite IN LISTS suites)
  # As long as each of its tests may take before the run counts it as hung, with a floor.
  math(EXPR limit "120 + 20 * ${count_${suite}}")
  math(EXPR cost "${weight} * ${count_${suite}}")
  # No display: the clipboard of each test process is its own, never the desktop's that tests side
  # by side would share; the tests of the desktop's clipboard start an X server of their own.
  set(common "ENVIRONMENT \"LP_NUM_THREADS=0;DISPLAY=;WAYLAND_DISPLAY=\" TIMEOUT ${limit} COST ${cost}")
  string(APPEND text
    "add_test([==[${suite}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n"
    "set_tests_properties([==[${suite}]==] PROPERTIES ${common} LABELS \"${TEST_LABELS}\")\n")
  if(TSAN_COPY)
    string(APPEND text
      "add_test([==[tsan:${suite}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[tsan:${suite}]==] PROPERTIES ${common} LABELS tsan)\n")
  endif()
endforeach()
file(WRITE "${CTEST_FILE}" "${text}")
