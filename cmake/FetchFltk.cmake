# Unpacks FLTK's source archive into DEST after checking it. The hash is taken
# of the tar stream inside the gzip layer: the release tag always gives the same
# tar stream, whoever compressed it, so one hash holds for the shared copy and
# for a download alike.
# Run with: cmake -DARCHIVE=... -DURL=... -DSHA256=... -DWORK=... -DDEST=... -DVERSION=...
#   -P FetchFltk.cmake
# An empty ARCHIVE downloads URL; VERSION names the release in messages.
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
