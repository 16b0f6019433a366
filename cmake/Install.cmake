# What `cmake --install` puts under the prefix and how `make package` turns it
# into a Debian package. The desktop entry, the icon and the AppStream file all
# carry one reverse-DNS id, which is how menus and software centres tie them
# together.
include(GNUInstallDirs)
# Debian's modes for what a package holds, whatever umask the build runs
# under: a group-writable umask (002, as many desktops set) would otherwise
# make every directory 0775, which lintian warns of.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(VORNFLTK_APP_ID org.vornfltk.websafe)
# AppStream takes screenshots only as web addresses. A package names one only
# when its packager gives the address where docs/screenshot.png is published;
# without it the metadata has no screenshot rather than one that leads nowhere.
set(VORNFLTK_SCREENSHOT_URL "" CACHE STRING
    "Web address of docs/screenshot.png for the AppStream metadata (empty: no screenshot)")
set(VORNFLTK_SCREENSHOTS "")
if(VORNFLTK_SCREENSHOT_URL)
  string(CONCAT VORNFLTK_SCREENSHOTS
         "  <screenshots>\n"
         "    <screenshot type=\"default\">\n"
         "      <caption>C code converted and ready to paste</caption>\n"
         "      <image>${VORNFLTK_SCREENSHOT_URL}</image>\n"
         "    </screenshot>\n"
         "  </screenshots>")
endif()

# The project's homepage, which software centres link to, the same way: the
# address its packager gives, and no web address at all without one.
set(VORNFLTK_HOMEPAGE_URL "" CACHE STRING
    "Web address of the project's homepage for the AppStream metadata (empty: none)")
set(VORNFLTK_HOMEPAGE "")
if(VORNFLTK_HOMEPAGE_URL)
  set(VORNFLTK_HOMEPAGE "  <url type=\"homepage\">${VORNFLTK_HOMEPAGE_URL}</url>")
endif()

# Resolving every symbol at start lets the loader make the whole GOT
# read-only, as Debian builds its own packages.
target_link_options(vornfltk PRIVATE -Wl,-z,relro,-z,now)
install(TARGETS vornfltk RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES ${CMAKE_SOURCE_DIR}/dist/${VORNFLTK_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

foreach(size 16 24 32 48 256)
  install(FILES ${CMAKE_SOURCE_DIR}/res/icon-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${VORNFLTK_APP_ID}.png)
endforeach()

configure_file(${CMAKE_SOURCE_DIR}/dist/${VORNFLTK_APP_ID}.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/dist/${VORNFLTK_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/dist/${VORNFLTK_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Debian's places for every package's licence, history and manual page, the
# last two compressed; -n keeps the build time out of the archive so that
# rebuilds give the same bytes.
foreach(name changelog vornfltk.1)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/dist/${name}.gz
    COMMAND gzip -9n -c ${CMAKE_SOURCE_DIR}/dist/${name} > ${CMAKE_BINARY_DIR}/dist/${name}.gz
    DEPENDS ${CMAKE_SOURCE_DIR}/dist/${name}
    COMMENT "Compressing dist/${name}")
endforeach()
add_custom_target(vornfltk_docs ALL
                  DEPENDS ${CMAKE_BINARY_DIR}/dist/changelog.gz ${CMAKE_BINARY_DIR}/dist/vornfltk.1.gz)
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)
install(FILES ${CMAKE_BINARY_DIR}/dist/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_BINARY_DIR}/dist/vornfltk.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vornfltk)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "vornfltk dev <dev@vornfltk.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "turn source code into an HTML fragment for Highlight.js")
# CPack puts the summary on the first line and indents each of these by one.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "A one-window desktop tool for people who publish source code on web pages
coloured by Highlight.js. Paste code into the editor, pick its language and
press Convert: the tool escapes the characters that HTML would read as
markup, wraps the code in a pre and a code element whose class names the
language, shows the result and puts it on the clipboard.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Tahoma is asked for by name; without it fontconfig falls back to DejaVu.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-dejavu-core)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
