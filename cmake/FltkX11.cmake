# FLTK for the X11 program: an installed FLTK 1.3 or 1.4 (the system's, or one
# given with -DCMAKE_PREFIX_PATH=<its prefix>), found with its fltk-config, or,
# with -DFLTK_FROM_SOURCE=<release>, one of the vendored releases built once in
# this build tree: 1.3 for X11 only with Xft, 1.4 as distributions build it
# (FetchFltk.cmake). Provides the targets fltk_core and
# fltk_images, FLTK_VERSION, and the paths the sanitized test build is given
# (FLTK_INCLUDE_DIR, FLTK_LIBRARY, FLTK_IMAGES_LIBRARY, FLTK_CONFIG).
include(${CMAKE_CURRENT_LIST_DIR}/FltkRelease.cmake)
set(FLTK_FROM_SOURCE "" CACHE STRING
    "Build this FLTK release (1.3.11 or 1.4.5) from its vendored archive; empty uses an installed FLTK")
set(FLTK_VENDOR_DIR "${CMAKE_SOURCE_DIR}/../shared/vendor" CACHE PATH
    "Where the FLTK source archives fltk-release-<version>.tar.gz are")
find_package(X11 REQUIRED)

set(choose_another "Choose another FLTK with -DCMAKE_PREFIX_PATH=<its install prefix> (or \
-DFLTK_INCLUDE_DIR=... -DFLTK_LIBRARY=... -DFLTK_IMAGES_LIBRARY=...), or build one here with \
-DFLTK_FROM_SOURCE=1.3.11 or -DFLTK_FROM_SOURCE=1.4.5.")

if(FLTK_FROM_SOURCE)
  include(ExternalProject)
  fltk_release(${FLTK_FROM_SOURCE})
  set(FLTK_VERSION ${FLTK_FROM_SOURCE})
  set(archive "${FLTK_VENDOR_DIR}/fltk-release-${FLTK_VERSION}.tar.gz")
  if(NOT EXISTS "${archive}")
    set(archive "")
  endif()
  set(prefix ${CMAKE_BINARY_DIR}/fltk-${FLTK_VERSION})
  set(root ${prefix}/install)
  # The two generations name their build options, their shared libraries'
  # targets and the header their build writes into FL/ differently.
  if(FLTK_VERSION VERSION_LESS 1.4)
    set(options -DOPTION_BUILD_SHARED_LIBS=ON -DOPTION_USE_GL=OFF -DOPTION_USE_XFT=ON
                -DOPTION_CAIRO=OFF -DOPTION_BUILD_HTML_DOCUMENTATION=OFF
                -DOPTION_BUILD_PDF_DOCUMENTATION=OFF)
    set(shared_targets fltk_SHARED fltk_images_SHARED)
    set(generated_header abi-version.h)
  else()
    include(${CMAKE_CURRENT_LIST_DIR}/FetchFltk.cmake)
    fltk_1_4_options(options)
    set(shared_targets fltk-shared fltk_images-shared)
    set(generated_header fl_config.h)
  endif()
  # FLTK's own build makes every library twice, static and shared, with
  # fltk_forms and (1.3) fluid beside them, and its install target builds
  # them all first; the program links the two shared libraries alone. So
  # those two are built, by this build's make where it is one (its jobs),
  # and installed with the headers and fltk-config as FLTK's install lays
  # them out, already carrying the run path FLTK's install would give them.
  if(CMAKE_GENERATOR MATCHES "Makefiles")
    set(build_fltk $(MAKE) ${shared_targets})
  else()
    set(build_fltk ${CMAKE_COMMAND} --build <BINARY_DIR> --target ${shared_targets})
  endif()
  set(FLTK_INCLUDE_DIR ${root}/include)
  set(FLTK_LIBRARY ${root}/lib/libfltk.so)
  set(FLTK_IMAGES_LIBRARY ${root}/lib/libfltk_images.so)
  # What the build installs; the sanitized test build asks it for the flags.
  set(FLTK_CONFIG ${root}/bin/fltk-config)
  ExternalProject_Add(fltk_x11
    PREFIX ${prefix}
    INSTALL_DIR ${root}
    DOWNLOAD_COMMAND ${CMAKE_COMMAND} "-DARCHIVE=${archive}" -DURL=${FLTK_RELEASE_URL}
                     -DSHA256=${FLTK_TAR_SHA256} -DVERSION=${FLTK_VERSION} -DWORK=<DOWNLOAD_DIR>
                     -DDEST=<SOURCE_DIR> -P ${CMAKE_CURRENT_LIST_DIR}/FetchFltk.cmake
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release
               -DCMAKE_INSTALL_PREFIX=<INSTALL_DIR>
               -DCMAKE_INSTALL_LIBDIR=lib
               -DFLTK_BUILD_TEST=OFF
               -DFLTK_BUILD_EXAMPLES=OFF
               -DCMAKE_BUILD_WITH_INSTALL_RPATH=ON
               ${options}
    BUILD_COMMAND ${build_fltk}
    INSTALL_COMMAND ${CMAKE_COMMAND} -DSOURCE=<SOURCE_DIR> -DBINARY=<BINARY_DIR> -DDEST=<INSTALL_DIR>
                    -DGENERATED_HEADER=${generated_header}
                    "-DLIBRARIES=libfltk.so*|libfltk_images.so*"
                    "-DOPTIONAL_LIBRARIES=libfltk_png.so*|libfltk_jpeg.so*|libfltk_z.so*"
                    -DPROGRAMS=fltk-config
                    -P ${CMAKE_CURRENT_LIST_DIR}/InstallFltkParts.cmake
    BUILD_BYPRODUCTS ${FLTK_LIBRARY} ${FLTK_IMAGES_LIBRARY})
  file(MAKE_DIRECTORY ${FLTK_INCLUDE_DIR})
  set(where "built here from fltk-release-${FLTK_VERSION}.tar.gz")
else()
  # An installed FLTK is asked with its fltk-config which compiler flags its
  # headers need: built with Cairo (as Debian builds 1.4), FL/Fl.H includes
  # <cairo.h>, and the flags name Cairo's include directories. Every FLTK
  # install has fltk-config (Debian's 1.3 and 1.4, and a prefix FLTK's own
  # build installs, found through CMAKE_PREFIX_PATH); FLTK's CMake package
  # is not asked, as Debian's names fluid, which it does not install, and the
  # static libraries' dependencies by paths that hold no architecture.
  find_program(FLTK_CONFIG fltk-config DOC "FLTK's fltk-config, which gives its compiler flags")
  set(FLTK_CXXFLAGS "")
  set(fltk_libdir "")
  if(FLTK_CONFIG)
    foreach(query cxxflags includedir libs)
      execute_process(COMMAND sh ${FLTK_CONFIG} --use-images --${query} OUTPUT_VARIABLE answer
                      OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
      if(failed)
        message(FATAL_ERROR "${FLTK_CONFIG} --${query} failed. ${choose_another}")
      endif()
      set(fltk_${query} "${answer}")
    endforeach()
    separate_arguments(FLTK_CXXFLAGS UNIX_COMMAND "${fltk_cxxflags}")
    # --libs names the static libraries, which tells the directory.
    separate_arguments(fltk_libs UNIX_COMMAND "${fltk_libs}")
    list(GET fltk_libs 0 fltk_lib)
    get_filename_component(fltk_libdir "${fltk_lib}" DIRECTORY)
  endif()
  find_path(FLTK_INCLUDE_DIR FL/Fl.H HINTS ${fltk_includedir})
  find_library(FLTK_LIBRARY fltk HINTS ${fltk_libdir})
  find_library(FLTK_IMAGES_LIBRARY fltk_images HINTS ${fltk_libdir})
  if(NOT FLTK_INCLUDE_DIR OR NOT FLTK_LIBRARY OR NOT FLTK_IMAGES_LIBRARY)
    message(FATAL_ERROR "No FLTK found (headers: ${FLTK_INCLUDE_DIR}, library: ${FLTK_LIBRARY}, "
                        "images library: ${FLTK_IMAGES_LIBRARY}). ${choose_another}")
  endif()
  file(STRINGS "${FLTK_INCLUDE_DIR}/FL/Enumerations.H" defines
       REGEX "^#define FL_(MAJOR|MINOR|PATCH)_VERSION[ \t]+[0-9]+")
  set(FLTK_VERSION "")
  foreach(part MAJOR MINOR PATCH)
    string(REGEX MATCH "FL_${part}_VERSION[ \t]+([0-9]+)" found "${defines}")
    list(APPEND FLTK_VERSION ${CMAKE_MATCH_1})
  endforeach()
  list(JOIN FLTK_VERSION . FLTK_VERSION)
  set(where "${FLTK_LIBRARY}")
endif()

# The program is written for 1.3 (1.3.4 and later) and 1.4; 1.5 is another
# interface again.
if(NOT FLTK_VERSION MATCHES "^1\\.(3|4)\\.[0-9]+$" OR FLTK_VERSION VERSION_LESS 1.3.4)
  message(FATAL_ERROR "FLTK ${FLTK_VERSION} (${where}) cannot build this program, which needs "
                      "FLTK 1.3 (1.3.4 or later) or 1.4. ${choose_another}")
endif()
message(STATUS "FLTK ${FLTK_VERSION}: ${where}")

# Whether this FLTK has a Wayland backend beside X11 (FLTK 1.4 built for both,
# as distributions build it), which then chooses at run time where the
# program's windows go; the program's own Wayland transfers (src/wayland) are
# built for it. The vendored 1.4 is built so; an installed one says it in its
# FL/fl_config.h.
set(FLTK_HAS_WAYLAND OFF)
if(NOT FLTK_VERSION VERSION_LESS 1.4)
  if(FLTK_FROM_SOURCE)
    set(FLTK_HAS_WAYLAND ON)
  elseif(EXISTS "${FLTK_INCLUDE_DIR}/FL/fl_config.h")
    file(STRINGS "${FLTK_INCLUDE_DIR}/FL/fl_config.h" wayland_define
         REGEX "^#define FLTK_USE_WAYLAND[ \t]+1")
    if(wayland_define)
      set(FLTK_HAS_WAYLAND ON)
    endif()
  endif()
endif()
message(STATUS "FLTK's Wayland backend: ${FLTK_HAS_WAYLAND}")

if(FLTK_FROM_SOURCE)
  add_library(fltk_core SHARED IMPORTED GLOBAL)
  add_dependencies(fltk_core fltk_x11)
  add_library(fltk_images SHARED IMPORTED GLOBAL)
  add_dependencies(fltk_images fltk_x11)
else()
  add_library(fltk_core UNKNOWN IMPORTED)
  add_library(fltk_images UNKNOWN IMPORTED)
endif()
# Of the flags fltk-config gives, the include directories and definitions are
# what FLTK's headers need; the rest are the flags FLTK itself was compiled
# with (Debian's -g -O2 and hardening), which are no business of this build.
# Debian's FLTK 1.3 names Cairo's directory for its optional fltk_cairo
# library, which this program does not use and libfltk1.3-dev does not
# bring: a directory that is not there is left out.
set(fltk_include_dirs ${FLTK_INCLUDE_DIR})
set(fltk_definitions "")
foreach(flag ${FLTK_CXXFLAGS})
  if(flag MATCHES "^-I(.+)")
    if(IS_DIRECTORY "${CMAKE_MATCH_1}")
      list(APPEND fltk_include_dirs "${CMAKE_MATCH_1}")
    endif()
  elseif(flag MATCHES "^-D(.+)")
    list(APPEND fltk_definitions "${CMAKE_MATCH_1}")
  endif()
endforeach()
list(REMOVE_DUPLICATES fltk_include_dirs)
# A static libfltk (FLTK's own build makes static libraries unless told)
# brings none of its dependencies; fltk-config names them.
set(fltk_link_libraries X11::X11)
if(FLTK_CONFIG AND FLTK_LIBRARY MATCHES "\\.a$")
  execute_process(COMMAND sh ${FLTK_CONFIG} --use-images --ldstaticflags OUTPUT_VARIABLE static
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  separate_arguments(static UNIX_COMMAND "${static}")
  list(FILTER static EXCLUDE REGEX "/libfltk(_images)?\\.a$")
  list(APPEND fltk_link_libraries ${static})
endif()
set_target_properties(fltk_core PROPERTIES
  IMPORTED_LOCATION "${FLTK_LIBRARY}"
  INTERFACE_INCLUDE_DIRECTORIES "${fltk_include_dirs}"
  INTERFACE_COMPILE_DEFINITIONS "${fltk_definitions}"
  INTERFACE_LINK_LIBRARIES "${fltk_link_libraries}")
set_target_properties(fltk_images PROPERTIES
  IMPORTED_LOCATION "${FLTK_IMAGES_LIBRARY}"
  INTERFACE_LINK_LIBRARIES fltk_core)
