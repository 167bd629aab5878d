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

# player_test(NAME [UTF8] [DEPS ...]) builds tests/NAME/*.cpp into one GoogleTest executable
# run by CTest.
function(player_test name)
  cmake_parse_arguments(ARG "UTF8" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(test_${name} ${srcs})
  if(NOT ARG_UTF8)
    target_compile_options(test_${name} PRIVATE ${PLAYER_EXEC_CHARSET})
  endif()
  target_include_directories(test_${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  if(PLAYER_SANITIZE)
    # Test code is assertions and tables, not hot loops: unoptimised, the sanitizer build
    # compiles it about three times faster, and the code under test stays optimised.
    target_compile_options(test_${name} PRIVATE -O0)
  endif()
  target_link_libraries(test_${name} PRIVATE ${ARG_DEPS} player_testsupport GTest::gtest GTest::gmock)
  gtest_discover_tests(test_${name} DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;PLAYER_HEADLESS=1;PLAYER_FIXTURES=${PROJECT_SOURCE_DIR}/tests/fixtures")
endfunction()
