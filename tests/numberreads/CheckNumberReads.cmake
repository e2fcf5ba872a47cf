# Product code reads numbers from text only through plugin/base/NumericCast.h, which reads them in
# the "C" locale: the C library's own readers take the decimal separator of the locale X-Plane runs
# in, so "12.5" would read as 12 under a decimal comma. Run as
#   cmake -DSOURCE_ROOT=<folder holding plugin/, common/ and SD-Tovenal/> -P CheckNumberReads.cmake
# Fails, naming every line that reads a decimal number another way, or prints one line with what it
# checked. Integer readers (strtol, stoi) read the same in every locale and pass.
include(${CMAKE_CURRENT_LIST_DIR}/../ProductLineCheck.cmake)

# The one file that reads decimal numbers.
set(locale_free_reader "plugin/base/NumericCast.h")

# Each way of reading a decimal number that follows the locale.
set(bypasses
  "(^|[^a-zA-Z0-9_])(strto(d|f|ld)|wcsto(d|f|ld)|atof|sto(d|f|ld))[ \t]*\\("
  "scanf[ \t]*\\([^${semicolon}]*%[*0-9]*(l|L)?[aefgAEFG]"
  "num_get")

check_product_lines("${locale_free_reader}" bypasses
  "reads a number in the locale instead of plugin/base/NumericCast.h"
  "locale-dependent number read(s) around plugin/base/NumericCast.h"
  "read decimal numbers only through plugin/base/NumericCast.h")
