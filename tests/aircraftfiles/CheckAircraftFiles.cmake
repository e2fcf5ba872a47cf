# Files named after an aircraft are named after the aircraft the configurations were read for,
# never after the one X-Plane has loaded meanwhile: only plugin/config/ConfiguredAircraft asks
# X-Plane which aircraft is loaded, and every file name is made from its answer. Run as
#   cmake -DSOURCE_ROOT=<folder holding plugin/, common/ and SD-Tovenal/> -P CheckAircraftFiles.cmake
# Fails, naming every line that asks X-Plane elsewhere, or prints one line with what it checked.
include(${CMAKE_CURRENT_LIST_DIR}/../ProductLineCheck.cmake)

set(aircraft_questions "XPLMGetNthAircraftModel")

check_product_lines("plugin/config/ConfiguredAircraft.cpp" aircraft_questions
  "asks X-Plane for its aircraft"
  "question(s) for X-Plane's aircraft outside plugin/config/ConfiguredAircraft"
  "ask X-Plane for its aircraft only through plugin/config/ConfiguredAircraft")
