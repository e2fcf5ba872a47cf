# Product code reads files only through plugin/base/TextFile (regular files, a size limit, no
# blocking open), so a pipe, a device or an endless file never hangs X-Plane. Run as
#   cmake -DSOURCE_ROOT=<folder holding plugin/, common/ and SD-Tovenal/> -P CheckFileReads.cmake
# Fails, naming every line that opens a file for reading another way, or prints one line with
# what it checked. Writes (ofstream, fopen for "w" or "a") are not reads and pass.
cmake_minimum_required(VERSION 3.20)
if(NOT DEFINED SOURCE_ROOT OR NOT IS_DIRECTORY "${SOURCE_ROOT}/plugin")
  message(FATAL_ERROR "SOURCE_ROOT must name a folder that holds plugin/")
endif()

# The one file that opens files for reading.
set(safe_read "plugin/base/TextFile.cpp")

# A line's ";", "[", "]" and "\\" would split or join CMake list items: each stands in for itself as
# a control character while the lines are checked.
string(ASCII 1 semicolon)
string(ASCII 2 open_bracket)
string(ASCII 3 close_bracket)
string(ASCII 4 backslash)

# Each way of opening a file for reading that bypasses the safe read.
set(bypasses
  "ifstream"
  "std::fstream"
  "basic_fstream"
  "fopen[ \t]*\\([^${semicolon}]*\"[^\"]*[r+][^\"]*\""
  "freopen[ \t]*\\("
  "(^|[^a-zA-Z0-9_])open(at)?[ \t]*\\([^${semicolon}]*O_RD(ONLY|WR)"
  "stbi_(load|load_16|loadf|info|is_hdr|is_16_bit)[ \t]*\\("
  "_from_file[ \t]*\\("
  "FromFileTTF"
  "ImFileOpen"
  "LoadIniSettingsFromDisk")

file(GLOB_RECURSE sources RELATIVE "${SOURCE_ROOT}"
  "${SOURCE_ROOT}/plugin/*.h" "${SOURCE_ROOT}/plugin/*.cpp"
  "${SOURCE_ROOT}/common/*.h" "${SOURCE_ROOT}/common/*.cpp"
  "${SOURCE_ROOT}/SD-Tovenal/*.h" "${SOURCE_ROOT}/SD-Tovenal/*.cpp")
list(SORT sources)
list(REMOVE_ITEM sources "${safe_read}")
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
        string(APPEND violations "${source}:${number}: reads a file without plugin/base/TextFile: ${shown}\n")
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
  message(FATAL_ERROR "${violation_count} file read(s) around the safe read of plugin/base/TextFile")
endif()
message(STATUS "All ${file_count} product files read files only through plugin/base/TextFile")
