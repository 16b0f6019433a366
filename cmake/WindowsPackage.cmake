# The two Windows packages, both built with the program: a portable zip (the
# program, its licence and a short README) and an NSIS installer.
find_program(MAKENSIS makensis REQUIRED)

set(PACKAGE_BASENAME vornfltk-${PROJECT_VERSION}-win64)
set(PORTABLE_DIR ${CMAKE_BINARY_DIR}/package/${PACKAGE_BASENAME})
set(PORTABLE_ZIP ${CMAKE_BINARY_DIR}/${PACKAGE_BASENAME}.zip)
set(INSTALLER ${CMAKE_BINARY_DIR}/${PACKAGE_BASENAME}-setup.exe)
# The packages carry the program without its debugging information.
set(EXE ${CMAKE_BINARY_DIR}/package/vornfltk.exe)

configure_file(${CMAKE_SOURCE_DIR}/dist/windows/README.txt
               ${CMAKE_BINARY_DIR}/package/README.txt @ONLY NEWLINE_STYLE CRLF)
configure_file(${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_BINARY_DIR}/package/LICENSE.txt
               COPYONLY)
configure_file(${CMAKE_SOURCE_DIR}/dist/windows/installer.nsi.in
               ${CMAKE_BINARY_DIR}/package/installer.nsi @ONLY)

add_custom_command(
  OUTPUT ${EXE}
  COMMAND ${CMAKE_STRIP} -o ${EXE} $<TARGET_FILE:vornfltk>
  DEPENDS vornfltk
  COMMENT "Stripping vornfltk.exe for the packages"
  VERBATIM)

add_custom_command(
  OUTPUT ${PORTABLE_ZIP}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${PORTABLE_DIR}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PORTABLE_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy ${EXE} ${CMAKE_BINARY_DIR}/package/LICENSE.txt
          ${CMAKE_BINARY_DIR}/package/README.txt ${PORTABLE_DIR}
  COMMAND ${CMAKE_COMMAND} -E rm -f ${PORTABLE_ZIP}
  COMMAND ${CMAKE_COMMAND} -E tar cf ${PORTABLE_ZIP} --format=zip ${PACKAGE_BASENAME}
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/package
  DEPENDS ${EXE} ${CMAKE_BINARY_DIR}/package/LICENSE.txt ${CMAKE_BINARY_DIR}/package/README.txt
  COMMENT "Packing ${PACKAGE_BASENAME}.zip"
  VERBATIM)

add_custom_command(
  OUTPUT ${INSTALLER}
  COMMAND ${MAKENSIS} -V2 -NOCD ${CMAKE_BINARY_DIR}/package/installer.nsi
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/package
  DEPENDS ${EXE} ${CMAKE_BINARY_DIR}/package/installer.nsi ${CMAKE_SOURCE_DIR}/LICENSE
          ${CMAKE_SOURCE_DIR}/res/vornfltk.ico
  COMMENT "Building the installer ${PACKAGE_BASENAME}-setup.exe"
  VERBATIM)

add_custom_target(windows_packages ALL DEPENDS ${PORTABLE_ZIP} ${INSTALLER})
