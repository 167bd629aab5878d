# player_subsystem(NAME [UTF8] [DEPS ...]) builds src/NAME/*.cpp into the static library
# player_NAME.  Game code is compiled with code page 932 literals; UTF8 marks the platform
# layer, whose literals are UTF-8 (it talks to SDL, FreeType and the file system).
function(player_subsystem name)
  cmake_parse_arguments(ARG "UTF8" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    set(srcs ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(player_${name} STATIC ${srcs})
  target_include_directories(player_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  if(NOT ARG_UTF8)
    target_compile_options(player_${name} PRIVATE ${PLAYER_EXEC_CHARSET})
  endif()
  target_link_libraries(player_${name} PUBLIC ${ARG_DEPS})
endfunction()

# player_test(NAME [UTF8] [SHARDS n] [COST s] [DEPS ...]) builds tests/NAME/*.cpp into one
# GoogleTest executable run by CTest in SHARDS shards (default 4). COST, about the seconds
# of the suite's longest shard, starts the long ones first, so that none is left running
# alone at the end of a parallel run.
function(player_test name)
  cmake_parse_arguments(ARG "UTF8" "SHARDS;COST" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(test_${name} ${srcs})
  if(NOT ARG_UTF8)
    target_compile_options(test_${name} PRIVATE ${PLAYER_EXEC_CHARSET})
  endif()
  target_include_directories(test_${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  if(PLAYER_TEST_PCH)
    # GoogleTest's headers are most of what a test file parses. The suites compiled with the
    # same flags share one precompiled header (the first such suite's); the UTF8 ones, whose
    # literals are other bytes, have their own.
    set(pch_key "${ARG_UTF8}")
    get_property(pch_donor GLOBAL PROPERTY PLAYER_TEST_PCH_FROM_${pch_key})
    if(pch_donor)
      target_precompile_headers(test_${name} REUSE_FROM ${pch_donor})
    else()
      target_precompile_headers(test_${name} PRIVATE <gtest/gtest.h> <gmock/gmock.h> <string> <vector>)
      set_property(GLOBAL PROPERTY PLAYER_TEST_PCH_FROM_${pch_key} test_${name})
    endif()
  endif()
  if(PLAYER_SANITIZE)
    # Test code is assertions and tables, not hot loops: unoptimised, the sanitizer build
    # compiles it about three times faster, and the code under test stays optimised.
    # The undefined-behaviour checks on every assertion cost almost half of a test file's
    # compile time and find nothing the address checks would miss there, and the test files'
    # own line tables another tenth (a failed assertion names its line anyway); the code
    # under test keeps every check and its line tables.
    target_compile_options(test_${name} PRIVATE -O0 -g0 -fno-sanitize=undefined)
  endif()
  target_link_libraries(test_${name} PRIVATE ${ARG_DEPS} player_testsupport GTest::gtest GTest::gmock)
  # Each executable runs as a few CTest shards (GoogleTest's own sharding): one process per
  # test would cost a sanitizer start-up for every case, many times the tests' own time.
  # Run single cases with the executable and --gtest_filter.
  set(shards 4)
  if(ARG_SHARDS)
    set(shards ${ARG_SHARDS})
  endif()
  set(cost 0)
  if(ARG_COST)
    set(cost ${ARG_COST})
  endif()
  math(EXPR last "${shards} - 1")
  foreach(i RANGE ${last})
    add_test(NAME ${name}.${i} COMMAND test_${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${name}.${i} PROPERTIES COST ${cost} ENVIRONMENT
      "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;PLAYER_HEADLESS=1;PLAYER_FIXTURES=${PROJECT_SOURCE_DIR}/tests/fixtures;GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${i}")
  endforeach()
endfunction()
