# FLTK's source archives, as the tree builds them.
#
# Included, it defines fltk_1_4_options(VAR): the options FLTK 1.4's own CMake
# build (CMake/options.cmake) is given, for the library as distributions
# build it: one library with the Wayland and the X11 backends, all drawing
# through Cairo and all text through Pango (which the Wayland backend implies:
# options.cmake forces FLTK_GRAPHICS_CAIRO and FLTK_USE_PANGO on with it),
# D-Bus for the cursor theme, shared libraries, the system's libjpeg, libpng
# and zlib. The program needs no OpenGL, FLUID nor fltk-options. libdecor,
# which draws a Wayland window's frame, is FLTK's bundled copy with its Cairo
# plugin: the system's is only taken from 0.2.0 on, which Debian 12 lacks, and
# its GTK plugin would need GTK 3 for a frame the X11 backend never draws.
# Each library finds the ones it needs beside it ($ORIGIN), wherever the
# install tree is moved; the program finds the tree from its own run path.
# deps/fltk-source.txt names the Debian packages this build needs.
#
# Run as a script, it unpacks an archive after checking it. The hash is taken
# of the tar stream inside the gzip layer: the release tag always gives the same
# tar stream, whoever compressed it, so one hash holds for the shared copy and
# for a download alike.
# Run with: cmake -DARCHIVE=... -DURL=... -DSHA256=... -DWORK=... -DDEST=... -DVERSION=...
#   -P FetchFltk.cmake
# An empty ARCHIVE downloads URL; VERSION names the release in messages.
if(NOT CMAKE_SCRIPT_MODE_FILE)
  function(fltk_1_4_options var)
    set(${var}
        -DFLTK_BUILD_SHARED_LIBS=ON
        -DFLTK_BACKEND_X11=ON
        -DFLTK_BACKEND_WAYLAND=ON
        -DFLTK_GRAPHICS_CAIRO=ON
        -DFLTK_USE_PANGO=ON
        -DFLTK_USE_XFT=ON
        -DFLTK_USE_DBUS=ON
        -DFLTK_USE_SYSTEM_LIBDECOR=OFF
        -DFLTK_USE_LIBDECOR_GTK=OFF
        -DFLTK_USE_SYSTEM_LIBJPEG=ON
        -DFLTK_USE_SYSTEM_LIBPNG=ON
        -DFLTK_USE_SYSTEM_ZLIB=ON
        -DFLTK_BUILD_GL=OFF
        -DFLTK_BUILD_FLUID=OFF
        -DFLTK_BUILD_FLTK_OPTIONS=OFF
        -DFLTK_BUILD_HTML_DOCS=OFF
        -DFLTK_BUILD_PDF_DOCS=OFF
        "-DCMAKE_INSTALL_RPATH=\$ORIGIN"
        PARENT_SCOPE)
  endfunction()
  return()
endif()

if(NOT VERSION)
  message(FATAL_ERROR "FetchFltk.cmake needs -DVERSION=<the release the archive must be>")
endif()
if(NOT ARCHIVE)
  set(ARCHIVE "${WORK}/fltk-download.tar.gz")
  if(NOT EXISTS "${ARCHIVE}")
    message(STATUS "Downloading ${URL}")
    file(DOWNLOAD "${URL}" "${ARCHIVE}.part" STATUS status TLS_VERIFY ON)
    list(GET status 0 code)
    if(NOT code EQUAL 0)
      file(REMOVE "${ARCHIVE}.part")
      message(FATAL_ERROR "Could not download FLTK from ${URL}: ${status}")
    endif()
    file(RENAME "${ARCHIVE}.part" "${ARCHIVE}")
  endif()
endif()
if(NOT EXISTS "${ARCHIVE}")
  message(FATAL_ERROR "FLTK archive ${ARCHIVE} does not exist")
endif()

set(tar "${WORK}/fltk.tar")
execute_process(COMMAND gzip -dc "${ARCHIVE}" OUTPUT_FILE "${tar}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${ARCHIVE} is not a gzip archive")
endif()
file(SHA256 "${tar}" actual)
if(NOT actual STREQUAL SHA256)
  file(REMOVE "${tar}")
  message(FATAL_ERROR "${ARCHIVE} is not FLTK ${VERSION}: its tar stream has SHA-256 ${actual}, "
                      "expected ${SHA256}")
endif()

file(REMOVE_RECURSE "${DEST}" "${WORK}/unpacked")
file(ARCHIVE_EXTRACT INPUT "${tar}" DESTINATION "${WORK}/unpacked")
file(REMOVE "${tar}")
file(GLOB top "${WORK}/unpacked/*")
file(RENAME "${top}" "${DEST}")
file(REMOVE_RECURSE "${WORK}/unpacked")
