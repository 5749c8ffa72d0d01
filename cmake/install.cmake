# What an install gives a Linux desktop: the program, its menu entry, icon,
# software-centre entry, manual page and copyright.
include(GNUInstallDirs)

include(${CMAKE_CURRENT_LIST_DIR}/about.cmake)

install(TARGETS ostrel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES data/ostrel.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

configure_file(data/ostrel.metainfo.xml.in
  ${OSTREL_APP_ID}.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/${OSTREL_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The manual page compressed as distributions ship it, without a name or a
# time stamp in the archive so that two builds are alike.
find_program(OSTREL_GZIP gzip REQUIRED)
configure_file(data/ostrel.1.in ostrel.1 @ONLY)
add_custom_command(OUTPUT ostrel.1.gz
  COMMAND ${OSTREL_GZIP} -9nc ostrel.1 > ostrel.1.gz
  DEPENDS ${PROJECT_BINARY_DIR}/ostrel.1
  COMMENT "Compressing the manual page")
add_custom_target(ostrel_manual ALL DEPENDS ostrel.1.gz)
install(FILES ${PROJECT_BINARY_DIR}/ostrel.1.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

install(FILES data/copyright README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
configure_file(data/changelog.in changelog @ONLY)
add_custom_command(OUTPUT changelog.gz
  COMMAND ${OSTREL_GZIP} -9nc changelog > changelog.gz
  DEPENDS ${PROJECT_BINARY_DIR}/changelog
  COMMENT "Compressing the change log")
add_custom_target(ostrel_changelog ALL DEPENDS changelog.gz)
install(FILES ${PROJECT_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The icon: the drawing itself, and renderings at the usual sizes where
# librsvg's renderer is there to make them.
set(icons ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES data/ostrel.svg DESTINATION ${icons}/scalable/apps)
find_program(OSTREL_RSVG_CONVERT rsvg-convert
  DOC "librsvg's renderer, for the icon (Debian: librsvg2-bin)")
if(OSTREL_RSVG_CONVERT)
  set(renderings)
  foreach(size 16 22 24 32 48 64 128 256)
    set(png icons/${size}x${size}/ostrel.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory icons/${size}x${size}
      COMMAND ${OSTREL_RSVG_CONVERT} -w ${size} -h ${size}
              -o ${png} ${PROJECT_SOURCE_DIR}/data/ostrel.svg
      DEPENDS ${PROJECT_SOURCE_DIR}/data/ostrel.svg
      COMMENT "Rendering the icon at ${size} pixels")
    list(APPEND renderings ${png})
    install(FILES ${PROJECT_BINARY_DIR}/${png}
      DESTINATION ${icons}/${size}x${size}/apps)
  endforeach()
  add_custom_target(ostrel_icons ALL DEPENDS ${renderings})
else()
  message(STATUS "rsvg-convert not found: only the scalable icon is "
                 "installed (Debian: librsvg2-bin)")
endif()
