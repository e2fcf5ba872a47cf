# What ./tovenal run builds, the target tovenal_demo, as ninja would build it from nothing (run as
# `cmake -DNINJA=... -DBUILD_DIR=... -DSOURCE_ROOT=... -P`): every file the demo runs or copies, and
# no test, benchmark or fuzz program, whose compiling takes most of a first build.
cmake_minimum_required(VERSION 3.20)
foreach(variable NINJA BUILD_DIR SOURCE_ROOT)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "${variable} must be given")
  endif()
endforeach()

execute_process(COMMAND "${NINJA}" -C "${BUILD_DIR}" -t commands tovenal_demo
                OUTPUT_VARIABLE commands ERROR_VARIABLE error RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ninja cannot list the commands of tovenal_demo: ${error}")
endif()

# The plugin's installed folder, the companion's folder, xpsim and the fonts the demo copies into
# X-Plane's Resources/fonts.
set(needed
  "-o plugin/Tovenal.xpl "
  "${BUILD_DIR}/install/Tovenal/lin_x64/Tovenal.xpl"
  "${BUILD_DIR}/install/Tovenal/fonts/DSEG7Classic-Bold.ttf"
  "${BUILD_DIR}/install/Tovenal/fonts/icon.ttf"
  "${BUILD_DIR}/install/Tovenal/fonts/DSEG-LICENSE.txt"
  "-o SD-Tovenal/SD-Tovenal "
  "${BUILD_DIR}/install/org.tovenal.streamdeck.sdPlugin"
  "-o tools/xpsim/xpsim "
  "${BUILD_DIR}/fonts/Roboto-Regular.ttf"
  "${BUILD_DIR}/fonts/Roboto-Bold.ttf"
  "${BUILD_DIR}/fonts/DejaVuSansMono.ttf")
set(missing "")
foreach(text IN LISTS needed)
  string(FIND "${commands}" "${text}" found)
  if(found EQUAL -1)
    string(APPEND missing "  ${text}\n")
  endif()
endforeach()

string(REPLACE ";" "," commands "${commands}")
string(REPLACE "\n" ";" lines "${commands}")
set(extra "")
foreach(line IN LISTS lines)
  if(line MATCHES "${SOURCE_ROOT}/(tests|bench|fuzz)/|[ ](tests|bench|fuzz)/|gtest|gmock|libbenchmark")
    string(SUBSTRING "${line}" 0 200 shown)
    string(APPEND extra "  ${shown}\n")
  endif()
endforeach()

if(missing)
  message(NOTICE "tovenal_demo does not build what the demo needs:\n${missing}")
endif()
if(extra)
  message(NOTICE "tovenal_demo builds tests, benchmarks or fuzz targets:\n${extra}")
endif()
if(missing OR extra)
  message(FATAL_ERROR "tovenal_demo is not the demo's build")
endif()
list(LENGTH lines count)
message(STATUS "tovenal_demo builds the demo in ${count} commands, without tests")
