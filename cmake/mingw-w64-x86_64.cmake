# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-x86-64).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MINGW_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLET}-g++)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLET}-windres)
set(CMAKE_AR ${MINGW_TRIPLET}-ar CACHE FILEPATH "Archiver")
set(CMAKE_RANLIB ${MINGW_TRIPLET}-ranlib CACHE FILEPATH "Archive indexer")

# Libraries and headers come from the MinGW tree only, never from the host;
# the programs that run during the build (gzip, makensis) do come from the host.
# MinGW keeps them beside its compiler's own prefix.
find_program(MINGW_CC ${MINGW_TRIPLET}-gcc REQUIRED)
get_filename_component(MINGW_BIN_DIR ${MINGW_CC} DIRECTORY)
get_filename_component(MINGW_PREFIX ${MINGW_BIN_DIR} DIRECTORY)
set(CMAKE_FIND_ROOT_PATH ${MINGW_PREFIX}/${MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
