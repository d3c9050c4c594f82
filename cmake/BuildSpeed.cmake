# Build speed. CI builds the code five times (dev, asan, tsan, fuzz, arm64) on a small machine,
# and most of a file's compile time goes to the standard library, glm, nlohmann::json and fmt
# that nearly every file includes through the engine's headers. So, with GCC (every preset
# but the clang fuzz one):
#   - every C++ target of ours with many source files precompiles those headers once (test
#     programs add GoogleTest). A precompiled header is some 150 MB on disk and takes as long
#     as a few files to make, so a program of one or two files goes without. Configure with
#     -DBRAWNLANE_PCH=OFF to check that each file includes what it uses;
#   - programs link with lld when it is installed (tools/deps.sh installs it); GNU ld spends
#     seconds on each large test program's debug information.
#   - with any compiler, the sources of a target are compiled eight to a unit (unity build):
#     the shared headers are then read once per eight files instead of once per file. Names a
#     file keeps to itself (anonymous namespaces, statics) must therefore differ from those of
#     the other files of its target; a file with options of its own is compiled alone.
#     Configure with -DBRAWNLANE_UNITY=OFF to compile file by file.
# Included once from the top CMakeLists.txt before any target; it reaches every target made
# later (a new test program or library needs nothing here).
option(BRAWNLANE_UNITY "Compile the sources of each target eight files to a unit" ON)
if(BRAWNLANE_UNITY)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE 8)
  # GCC takes a file included into a unit for a header and warns about a class of that file
  # holding a type of its anonymous namespace (RenderSystem's Impl); as its own unit it would
  # not.
  add_compile_options($<$<COMPILE_LANG_AND_ID:CXX,GNU>:-Wno-subobject-linkage>)
endif()

if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  return()
endif()

option(BRAWNLANE_PCH "Precompile the common standard and library headers of every target" ON)

find_program(BRAWNLANE_LLD NAMES ld.lld)
if(BRAWNLANE_LLD)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=lld BRAWNLANE_LINKS_WITH_LLD)
  if(BRAWNLANE_LINKS_WITH_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

set(BRAWNLANE_PCH_HEADERS
  <algorithm> <array> <chrono> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring>
  <filesystem> <fstream> <functional> <map> <memory> <mutex> <optional> <set> <sstream>
  <stdexcept> <string> <string_view> <unordered_map> <utility> <variant> <vector>
  <glm/glm.hpp> <glm/gtc/quaternion.hpp> <nlohmann/json.hpp> <spdlog/fmt/fmt.h>)
set(BRAWNLANE_PCH_TEST_HEADERS <gtest/gtest.h> <gmock/gmock.h>)

# The targets defined in `dir` and below it.
function(brawnlane_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    brawnlane_targets_below(${sub} below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Runs once the whole tree is configured, when every target exists.
function(brawnlane_precompile_all)
  if(NOT BRAWNLANE_PCH)
    return()
  endif()
  brawnlane_targets_below(${CMAKE_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    list(LENGTH sources count)
    if(count LESS 8)
      continue()  # also C only (the GL loader)
    endif()
    set(headers ${BRAWNLANE_PCH_HEADERS})
    get_target_property(links ${target} LINK_LIBRARIES)
    if(links AND "GTest::gtest" IN_LIST links)
      list(APPEND headers ${BRAWNLANE_PCH_TEST_HEADERS})
    endif()
    list(TRANSFORM headers REPLACE "^(.+)$" "$<$<COMPILE_LANGUAGE:CXX>:\\1>")
    target_precompile_headers(${target} PRIVATE ${headers})
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL brawnlane_precompile_all)
