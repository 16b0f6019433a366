# The parts of a built FLTK that this tree uses, laid out as FLTK's own
# install lays them out (CMake/install.cmake of FLTK 1.3): FL/'s headers from
# the sources without abi-version.h, then from the build tree (which makes
# abi-version.h), and the libraries named. FLTK's install target would first
# build every library and program of FLTK, most of which nothing here links.
# Run with: cmake -DSOURCE=<FLTK's sources> -DBINARY=<its build tree> -DDEST=<install prefix>
#   "-DLIBRARIES=<file names in BINARY/lib>" -P InstallFltkParts.cmake
file(COPY "${SOURCE}/FL" DESTINATION "${DEST}/include" USE_SOURCE_PERMISSIONS
     FILES_MATCHING PATTERN "*.[hH]" PATTERN "abi-version.h" EXCLUDE)
file(COPY "${BINARY}/FL" DESTINATION "${DEST}/include" USE_SOURCE_PERMISSIONS
     FILES_MATCHING PATTERN "*.[hH]")
foreach(library IN LISTS LIBRARIES)
  file(COPY "${BINARY}/lib/${library}" DESTINATION "${DEST}/lib")
endforeach()
