# FLTK 1.3 for Windows (FLTK_WINDOWS_VERSION), cross-built from its source
# archive once per build tree: static, without OpenGL, its test programs or
# fluid. Of its libraries only libfltk is built and installed: the Windows
# program takes its icon from its resources and draws no image that
# fltk_images (with its copies of libpng, zlib and libjpeg) would decode, and
# uses no forms. Provides the target fltk_core.
include(ExternalProject)

include(${CMAKE_CURRENT_LIST_DIR}/FltkRelease.cmake)
set(FLTK_VERSION ${FLTK_WINDOWS_VERSION})
set(vendor_dir "${CMAKE_SOURCE_DIR}/../shared/vendor")
set(default_archive "${vendor_dir}/fltk-release-${FLTK_WINDOWS_VERSION}.tar.gz")
if(NOT EXISTS "${default_archive}")
  set(default_archive "")
endif()
set(FLTK_ARCHIVE "${default_archive}"
    CACHE FILEPATH
    "FLTK ${FLTK_WINDOWS_VERSION} source archive (.tar.gz); empty downloads the release's archive")
# A tree configured before the release changed still names the earlier
# release's vendored archive, which the hash check would refuse: the vendored
# archive follows the release.
get_filename_component(archive_dir "${FLTK_ARCHIVE}" DIRECTORY)
if(archive_dir STREQUAL vendor_dir AND NOT FLTK_ARCHIVE STREQUAL default_archive)
  set_property(CACHE FLTK_ARCHIVE PROPERTY VALUE "${default_archive}")
endif()

# A tree of its own for each release: a tree built from another release's
# sources would take its objects, newer than the archive's files, as up to date.
set(FLTK_PREFIX ${CMAKE_BINARY_DIR}/fltk-${FLTK_WINDOWS_VERSION})
set(FLTK_ROOT ${FLTK_PREFIX}/install)
# The make of this build's own generator, so that FLTK's objects are built
# by this build's jobs.
if(CMAKE_GENERATOR MATCHES "Makefiles")
  set(build_fltk $(MAKE) fltk)
else()
  set(build_fltk ${CMAKE_COMMAND} --build <BINARY_DIR> --target fltk)
endif()

ExternalProject_Add(fltk_windows
  PREFIX ${FLTK_PREFIX}
  INSTALL_DIR ${FLTK_ROOT}
  DOWNLOAD_COMMAND ${CMAKE_COMMAND} "-DARCHIVE=${FLTK_ARCHIVE}" -DURL=${FLTK_RELEASE_URL}
                   -DSHA256=${FLTK_TAR_SHA256} -DVERSION=${FLTK_WINDOWS_VERSION}
                   -DWORK=<DOWNLOAD_DIR> -DDEST=<SOURCE_DIR>
                   -P ${CMAKE_SOURCE_DIR}/cmake/FetchFltk.cmake
  CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE}
             -DCMAKE_BUILD_TYPE=Release
             -DCMAKE_INSTALL_PREFIX=<INSTALL_DIR>
             -DOPTION_BUILD_SHARED_LIBS=OFF
             -DOPTION_USE_GL=OFF
             -DOPTION_CAIRO=OFF
             -DOPTION_USE_SYSTEM_ZLIB=OFF
             -DOPTION_USE_SYSTEM_LIBPNG=OFF
             -DOPTION_USE_SYSTEM_LIBJPEG=OFF
             -DFLTK_BUILD_TEST=OFF
             -DFLTK_BUILD_EXAMPLES=OFF
             -DOPTION_BUILD_HTML_DOCUMENTATION=OFF
             -DOPTION_BUILD_PDF_DOCUMENTATION=OFF
  BUILD_COMMAND ${build_fltk}
  INSTALL_COMMAND ${CMAKE_COMMAND} -DSOURCE=<SOURCE_DIR> -DBINARY=<BINARY_DIR> -DDEST=<INSTALL_DIR>
                  -DGENERATED_HEADER=abi-version.h -DLIBRARIES=libfltk.a
                  -P ${CMAKE_SOURCE_DIR}/cmake/InstallFltkParts.cmake
  BUILD_BYPRODUCTS ${FLTK_ROOT}/lib/libfltk.a)

# The imported target names the headers before they are installed.
file(MAKE_DIRECTORY ${FLTK_ROOT}/include)
add_library(fltk_core STATIC IMPORTED GLOBAL)
set_target_properties(fltk_core PROPERTIES
  IMPORTED_LOCATION ${FLTK_ROOT}/lib/libfltk.a
  INTERFACE_INCLUDE_DIRECTORIES ${FLTK_ROOT}/include
  INTERFACE_COMPILE_DEFINITIONS WIN32
  INTERFACE_LINK_LIBRARIES "comctl32;ws2_32;ole32;uuid;gdi32;comdlg32;winspool;imm32")
add_dependencies(fltk_core fltk_windows)
