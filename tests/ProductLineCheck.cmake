# What the source checks share (included by a check run as `cmake -DSOURCE_ROOT=... -P`): the
# product files under SOURCE_ROOT, each line of them matched against a list of patterns.
cmake_minimum_required(VERSION 3.20)
if(NOT DEFINED SOURCE_ROOT OR NOT IS_DIRECTORY "${SOURCE_ROOT}/plugin")
  message(FATAL_ERROR "SOURCE_ROOT must name a folder that holds plugin/")
endif()

# A line's ";", "[", "]" and "\\" would split or join CMake list items: each stands in for itself as
# a control character while the lines are checked (a pattern may use ${semicolon}).
string(ASCII 1 semicolon)
string(ASCII 2 open_bracket)
string(ASCII 3 close_bracket)
string(ASCII 4 backslash)

# Fails naming every line of a product file but those listed in `exempt` whose code (comments aside, as they may
# name what they avoid) matches one of the patterns in the list variable `patterns_var`, as
# "FILE:LINE: <fault>: CODE", then "N <count_text>"; else prints "All N product files <passed_text>".
function(check_product_lines exempt patterns_var fault count_text passed_text)
  file(GLOB_RECURSE sources RELATIVE "${SOURCE_ROOT}"
    "${SOURCE_ROOT}/plugin/*.h" "${SOURCE_ROOT}/plugin/*.cpp"
    "${SOURCE_ROOT}/common/*.h" "${SOURCE_ROOT}/common/*.cpp"
    "${SOURCE_ROOT}/SD-Tovenal/*.h" "${SOURCE_ROOT}/SD-Tovenal/*.cpp")
  list(SORT sources)
  list(REMOVE_ITEM sources ${exempt})
  list(LENGTH sources file_count)
  set(violations "")
  foreach(source IN LISTS sources)
    file(READ "${SOURCE_ROOT}/${source}" content)
    string(REPLACE "\\" "${backslash}" content "${content}")
    string(REPLACE ";" "${semicolon}" content "${content}")
    string(REPLACE "[" "${open_bracket}" content "${content}")
    string(REPLACE "]" "${close_bracket}" content "${content}")
    string(REPLACE "\n" ";" lines "${content}")
    set(number 0)
    foreach(line IN LISTS lines)
      math(EXPR number "${number} + 1")
      string(REGEX REPLACE "//.*$" "" code "${line}")
      foreach(pattern IN LISTS ${patterns_var})
        if(code MATCHES "${pattern}")
          string(STRIP "${code}" shown)
          string(REPLACE "${semicolon}" ";" shown "${shown}")
          string(REPLACE "${open_bracket}" "[" shown "${shown}")
          string(REPLACE "${close_bracket}" "]" shown "${shown}")
          string(REPLACE "${backslash}" "\\" shown "${shown}")
          string(APPEND violations "${source}:${number}: ${fault}: ${shown}\n")
          break()
        endif()
      endforeach()
    endforeach()
  endforeach()

  if(violations)
    string(REGEX MATCHALL "\n" found "${violations}")
    list(LENGTH found violation_count)
    # Plain lines, unwrapped, so that a reader (or a test) finds each one whole.
    message(NOTICE "${violations}")
    message(FATAL_ERROR "${violation_count} ${count_text}")
  endif()
  message(STATUS "All ${file_count} product files ${passed_text}")
endfunction()
