# Product code reads files only through plugin/base/TextFile (regular files, a size limit, no
# blocking open), so a pipe, a device or an endless file never hangs X-Plane; the companion,
# which does not link the plugin's code, through common/RegularFile, which keeps the same rules. Run as
#   cmake -DSOURCE_ROOT=<folder holding plugin/, common/ and SD-Tovenal/> -P CheckFileReads.cmake
# Fails, naming every line that opens a file for reading another way, or prints one line with
# what it checked. Writes (ofstream, fopen for "w" or "a") are not reads and pass.
include(${CMAKE_CURRENT_LIST_DIR}/../ProductLineCheck.cmake)

# The files that open files for reading.
set(safe_read "plugin/base/TextFile.cpp;common/RegularFile.cpp")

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

check_product_lines("${safe_read}" bypasses
  "reads a file without plugin/base/TextFile"
  "file read(s) around the safe read of plugin/base/TextFile"
  "read files only through plugin/base/TextFile")
