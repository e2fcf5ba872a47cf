# What keeps builds short on small machines: line tables instead of full debug information (enough
# for backtraces and sanitizer reports), lld when it is there, and ccache when a developer has it.

if(NOT TOVENAL_FULL_DEBUG_INFO)
  foreach(flags CMAKE_C_FLAGS_RELWITHDEBINFO CMAKE_CXX_FLAGS_RELWITHDEBINFO CMAKE_C_FLAGS_DEBUG CMAKE_CXX_FLAGS_DEBUG)
    string(REGEX REPLACE "(^| )-g( |$)" "\\1-g1\\2" ${flags} "${${flags}}")
  endforeach()
endif()

include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld TOVENAL_HAVE_LLD)
if(TOVENAL_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()

find_program(TOVENAL_CCACHE ccache)
if(TOVENAL_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(CMAKE_C_COMPILER_LAUNCHER ${TOVENAL_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${TOVENAL_CCACHE})
endif()

option(TOVENAL_UNITY_BUILD "Compile each target's files in batches of eight (unity build)" ON)

# Headers nearly every file of ours parses, compiled once per target (tests share one copy).
set(TOVENAL_PCH_HEADERS <string> <vector> <map> <memory> <functional> <algorithm> <cstdint> <cstring>
                        <nlohmann/json.hpp>)
# Our heavy targets parse their common headers once and compile their files in batches, so the
# json, fmt and asio templates they share are instantiated once per batch instead of once per file.
# Names private to a file must therefore be unique within its target.
function(tovenal_fast_compile target)
  target_precompile_headers(${target} PRIVATE ${TOVENAL_PCH_HEADERS})
  set_target_properties(${target} PROPERTIES UNITY_BUILD ${TOVENAL_UNITY_BUILD} UNITY_BUILD_BATCH_SIZE 8)
endfunction()
