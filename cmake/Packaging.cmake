# Installation with the GNU folders, and the Debian package built from it by
# CPack (`make package`).
include(GNUInstallDirs)

install(TARGETS galilean RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The modules (the front ends, the picture writer), where the executable looks for them.
if(GALILEAN_MODULES)
  install(TARGETS ${GALILEAN_MODULES} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/galilean)
endif()

# The manual page and the changelog go in compressed, as Debian's policy asks.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(GALILEAN_MANPAGE ${CMAKE_BINARY_DIR}/galilean.1)
# The manual page's header names the version.
set(VERSION ${PROJECT_VERSION})
configure_file(${PROJECT_SOURCE_DIR}/docs/galilean.1 ${GALILEAN_MANPAGE} @ONLY)
set(GALILEAN_COMPRESSED)
foreach(source galilean.1 changelog)
  if(source STREQUAL "changelog")
    set(input ${PROJECT_SOURCE_DIR}/data/changelog)
  else()
    set(input ${CMAKE_BINARY_DIR}/${source})
  endif()
  if(source STREQUAL "changelog")
    set(output ${CMAKE_BINARY_DIR}/changelog.Debian.gz)
  else()
    set(output ${CMAKE_BINARY_DIR}/${source}.gz)
  endif()
  add_custom_command(OUTPUT ${output}
    COMMAND ${GZIP_PROGRAM} -9nc ${input} > ${output}
    DEPENDS ${input} VERBATIM)
  list(APPEND GALILEAN_COMPRESSED ${output})
endforeach()
add_custom_target(compressed_docs ALL DEPENDS ${GALILEAN_COMPRESSED})

install(FILES ${CMAKE_BINARY_DIR}/galilean.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/data/galilean.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/data/icons/galilean.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/data/icons/galilean-48.png
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps RENAME galilean.png)
install(FILES ${PROJECT_SOURCE_DIR}/data/completion/galilean
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES
    ${PROJECT_SOURCE_DIR}/README.md
    ${PROJECT_SOURCE_DIR}/data/copyright
    ${CMAKE_BINARY_DIR}/changelog.Debian.gz
    ${PROJECT_SOURCE_DIR}/src/console/FONT-LICENSE
    ${PROJECT_SOURCE_DIR}/src/modern/L12-ORIGIN
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The README's pages, where its links find them.
file(GLOB GALILEAN_DOC_PAGES ${PROJECT_SOURCE_DIR}/docs/*.md ${PROJECT_SOURCE_DIR}/docs/*.png)
install(FILES ${GALILEAN_DOC_PAGES} DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME galilean)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "galilean developers <galilean@users.noreply.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "phenomena of Jupiter's Galilean satellites")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"predicts the transits, shadow transits, occultations and eclipses of
Io, Europa, Ganymede and Callisto. Without arguments it is an interactive
program re-created from a PC program of the 1980s: it steps simulated time,
animates the planet and its moons, and logs every change of phenomenon to a
printer file. Subcommands list the events of a span to the second for an
observer's site and time zone (text, CSV, JSON, iCalendar) and draw the
month's chart of the moons and the view at an instant (SVG, PDF, PNG).")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://galilean.invalid/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_FILE_NAME "${CPACK_PACKAGE_NAME}_${PROJECT_VERSION}-1_amd64")
include(CPack)
