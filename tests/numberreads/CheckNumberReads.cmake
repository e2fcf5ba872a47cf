# Product code reads numbers from text only through plugin/base/NumericCast.h, which reads them in
# the "C" locale: the C library's own readers take the decimal separator of the locale X-Plane runs
# in, so "12.5" would read as 12 under a decimal comma. Run as
#   cmake -DSOURCE_ROOT=<folder holding plugin/, common/ and SD-Tovenal/> -P CheckNumberReads.cmake
# Fails, naming every line that reads a decimal number another way, or prints one line with what it
# checked. Integer readers (strtol, stoi) read the same in every locale and pass.
cmake_minimum_required(VERSION 3.20)
if(NOT DEFINED SOURCE_ROOT OR NOT IS_DIRECTORY "${SOURCE_ROOT}/plugin")
  message(FATAL_ERROR "SOURCE_ROOT must name a folder that holds plugin/")
endif()

# The one file that reads decimal numbers.
set(locale_free_reader "plugin/base/NumericCast.h")

# A line's ";", "[", "]" and "\\" would split or join CMake list items: each stands in for itself as
# a control character while the lines are checked.
string(ASCII 1 semicolon)
string(ASCII 2 open_bracket)
string(ASCII 3 close_bracket)
string(ASCII 4 backslash)

# Each way of reading a decimal number that follows the locale.
set(bypasses
  "(^|[^a-zA-Z0-9_])(strto(d|f|ld)|wcsto(d|f|ld)|atof|sto(d|f|ld))[ \t]*\\("
  "scanf[ \t]*\\([^${semicolon}]*%[*0-9]*(l|L)?[aefgAEFG]"
  "num_get")

file(GLOB_RECURSE sources RELATIVE "${SOURCE_ROOT}"
  "${SOURCE_ROOT}/plugin/*.h" "${SOURCE_ROOT}/plugin/*.cpp"
  "${SOURCE_ROOT}/common/*.h" "${SOURCE_ROOT}/common/*.cpp"
  "${SOURCE_ROOT}/SD-Tovenal/*.h" "${SOURCE_ROOT}/SD-Tovenal/*.cpp")
list(SORT sources)
list(REMOVE_ITEM sources "${locale_free_reader}")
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
    # Comments may name what they avoid.
    string(REGEX REPLACE "//.*$" "" code "${line}")
    foreach(bypass IN LISTS bypasses)
      if(code MATCHES "${bypass}")
        string(STRIP "${code}" shown)
        string(REPLACE "${semicolon}" ";" shown "${shown}")
        string(REPLACE "${open_bracket}" "[" shown "${shown}")
        string(REPLACE "${close_bracket}" "]" shown "${shown}")
        string(REPLACE "${backslash}" "\\" shown "${shown}")
        string(APPEND violations "${source}:${number}: reads a number in the locale instead of plugin/base/NumericCast.h: ${shown}\n")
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
  message(FATAL_ERROR "${violation_count} locale-dependent number read(s) around plugin/base/NumericCast.h")
endif()
message(STATUS "All ${file_count} product files read decimal numbers only through plugin/base/NumericCast.h")
