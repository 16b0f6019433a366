# The parts of a built FLTK that this tree uses, laid out as FLTK's own
# install lays them out (CMake/install.cmake of FLTK 1.3 and 1.4): FL/'s
# headers from the sources without GENERATED_HEADER, then from the build tree
# (which writes GENERATED_HEADER), the libraries in its lib/ that the globs in
# LIBRARIES name (a shared library's links to it as they are) and those of
# OPTIONAL_LIBRARIES that it made (the bundled image and compression
# libraries, where the system's were not found), and the programs in its bin/
# named by PROGRAMS. FLTK's install target would first build every library
# and program of FLTK, most of which nothing here links.
# Run with: cmake -DSOURCE=<FLTK's sources> -DBINARY=<its build tree> -DDEST=<install prefix>
#   -DGENERATED_HEADER=<abi-version.h (1.3) or fl_config.h (1.4)>
#   "-DLIBRARIES=<globs>" ["-DOPTIONAL_LIBRARIES=<globs>"] ["-DPROGRAMS=<names>"]
#   -P InstallFltkParts.cmake
# The globs and names are separated by | (a ; would part ExternalProject's
# command there).
foreach(list LIBRARIES OPTIONAL_LIBRARIES PROGRAMS)
  string(REPLACE "|" ";" ${list} "${${list}}")
endforeach()
file(COPY "${SOURCE}/FL" DESTINATION "${DEST}/include" USE_SOURCE_PERMISSIONS
     FILES_MATCHING PATTERN "*.[hH]" PATTERN "${GENERATED_HEADER}" EXCLUDE)
file(COPY "${BINARY}/FL" DESTINATION "${DEST}/include" USE_SOURCE_PERMISSIONS
     FILES_MATCHING PATTERN "*.[hH]")
foreach(glob IN LISTS LIBRARIES)
  file(GLOB libraries LIST_DIRECTORIES false "${BINARY}/lib/${glob}")
  if(NOT libraries)
    message(FATAL_ERROR "FLTK's build made no ${glob} in ${BINARY}/lib")
  endif()
  file(COPY ${libraries} DESTINATION "${DEST}/lib")
endforeach()
foreach(glob IN LISTS OPTIONAL_LIBRARIES)
  file(GLOB libraries LIST_DIRECTORIES false "${BINARY}/lib/${glob}")
  if(libraries)
    file(COPY ${libraries} DESTINATION "${DEST}/lib")
  endif()
endforeach()
foreach(program IN LISTS PROGRAMS)
  file(COPY "${BINARY}/bin/${program}" DESTINATION "${DEST}/bin"
       FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                        WORLD_READ WORLD_EXECUTE)
endforeach()
