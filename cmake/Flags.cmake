# Compiler flags shared by every target of the project.
add_compile_options(-Wall -Wextra -Wformat -Wformat-security)
# Doubles must be computed the same on every machine: replays depend on it.
add_compile_options(-ffp-contract=off -fno-fast-math)

# The game keeps its texts as code page 932 bytes; narrow literals are emitted in that
# code page (sources are UTF-8).  u8"" literals stay UTF-8 for the platform edge.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(PLAYER_EXEC_CHARSET -fexec-charset=CP932)
elseif(PLAYER_FUZZ)
  # clang only emits UTF-8 literals; the fuzz targets do not depend on the text bytes.
  set(PLAYER_EXEC_CHARSET "")
else()
  message(FATAL_ERROR "The player is built with g++ (it needs -fexec-charset=CP932)")
endif()

if(PLAYER_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(PLAYER_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
if(PLAYER_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# The suites and tools are many executables over the same static libraries: where mold
# (or lld) is installed, they are linked with it, in a fraction of the default linker's
# time. PLAYER_LINKER=default keeps the compiler's own.
set(PLAYER_LINKER auto CACHE STRING "Linker: auto (mold, then lld, where installed), mold, lld or default")
if(PLAYER_LINKER STREQUAL "auto")
  include(CheckLinkerFlag)
  foreach(linker IN ITEMS mold lld)
    check_linker_flag(CXX -fuse-ld=${linker} PLAYER_LINKER_HAS_${linker})
    if(PLAYER_LINKER_HAS_${linker})
      add_link_options(-fuse-ld=${linker})
      break()
    endif()
  endforeach()
elseif(NOT PLAYER_LINKER STREQUAL "default")
  add_link_options(-fuse-ld=${PLAYER_LINKER})
endif()
