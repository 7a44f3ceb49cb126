# Standard and library headers that most files include, compiled once per
# target (about a sixth of each file's build).  Only outside headers go here, so
# that a change to the project's own headers rebuilds what it did.  Clang only:
# GCC's files are near 100 MB each, too much disk for one per target.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(CLIENTE_PCH_HEADERS
    <algorithm> <array> <cmath> <cstdint> <deque> <functional> <map> <memory>
    <optional> <set> <span> <sstream> <string> <string_view> <unordered_map>
    <utility> <variant> <vector> <fmt/format.h>)
endif()

# One static library per layer; sources are picked up from the layer's folders so
# adding a file needs no edit here.  A layer with no sources yet is an interface
# library that still carries its dependencies.
function(cliente_layer name)
  cmake_parse_arguments(L "" "" "DIRS;DEPS;PRIVATE_DEPS" ${ARGN})
  set(srcs)
  foreach(d IN LISTS L_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
         ${CMAKE_SOURCE_DIR}/src/${d}/*.cpp)
    list(APPEND srcs ${found})
  endforeach()
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${L_DEPS})
    if(CLIENTE_PCH_HEADERS)
      target_precompile_headers(${name} PRIVATE ${CLIENTE_PCH_HEADERS})
    endif()
    if(L_PRIVATE_DEPS)
      target_link_libraries(${name} PRIVATE ${L_PRIVATE_DEPS})
    endif()
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${L_DEPS} ${L_PRIVATE_DEPS})
  endif()
endfunction()

# Test executables: tests/<kind>/<area>/*.cpp becomes one executable per kind
# and area, labelled with its kind (unit, integration, render, fuzz).  An area
# named after a layer library links just that layer; unit tests stay free of the
# test peers, the other kinds get them (tests/support).
function(cliente_tests kind)
  file(GLOB areas LIST_DIRECTORIES true CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}/${kind}
       ${CMAKE_CURRENT_SOURCE_DIR}/${kind}/*)
  foreach(area IN LISTS areas)
    if(NOT IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${kind}/${area})
      continue()
    endif()
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${kind}/${area}/*.cpp)
    if(NOT srcs)
      continue()
    endif()
    set(exe test_${kind}_${area})
    add_executable(${exe} ${srcs})
    if(TARGET ${area})
      target_link_libraries(${exe} PRIVATE ${area})
    else()
      target_link_libraries(${exe} PRIVATE cliente_all)
    endif()
    if(NOT kind STREQUAL "unit")
      target_link_libraries(${exe} PRIVATE test_support)
    endif()
    target_include_directories(${exe} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    if(CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo")
      # The code under test keeps its optimisation; the tests' own code builds
      # about a quarter faster without the inliner's work.
      target_compile_options(${exe} PRIVATE -O1)
    endif()
    target_link_libraries(${exe} PRIVATE test_main GTest::gmock)
    if(CLIENTE_PCH_HEADERS)
      target_precompile_headers(${exe} PRIVATE ${CLIENTE_PCH_HEADERS} <gtest/gtest.h>)
    endif()
    gtest_discover_tests(${exe} DISCOVERY_MODE PRE_TEST PROPERTIES LABELS ${kind})
    # Tests read the shipped game data from the build tree.
    add_dependencies(${exe} gamedata)
  endforeach()
endfunction()
