# The Windows program as a user gets it: ostrel.exe with its icon, version
# and manifest, SDL.dll beside it, the README and the libraries' licences;
# packed as a ZIP and as an NSIS installer with a Start menu entry, an
# uninstaller and an entry among the installed programs:
#   cmake --preset windows && cmake --build --preset windows
#   cd build-windows && cpack            (or scripts/windows)
include(${CMAKE_CURRENT_LIST_DIR}/about.cmake)
enable_language(RC)

# The icon at the sizes Windows asks for, from the one drawing.
find_program(OSTREL_RSVG_CONVERT rsvg-convert REQUIRED
  DOC "librsvg's renderer, for the icon (Debian: librsvg2-bin)")
find_program(OSTREL_ICOTOOL icotool REQUIRED
  DOC "icoutils' icon packer (Debian: icoutils)")
set(renderings)
foreach(size 16 24 32 48 64 256)
  set(png ${PROJECT_BINARY_DIR}/icon/ostrel-${size}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/icon
    COMMAND ${OSTREL_RSVG_CONVERT} -w ${size} -h ${size} -o ${png}
            ${PROJECT_SOURCE_DIR}/data/ostrel.svg
    DEPENDS ${PROJECT_SOURCE_DIR}/data/ostrel.svg
    COMMENT "Rendering the icon at ${size} pixels")
  list(APPEND renderings ${png})
endforeach()
set(OSTREL_ICON ${PROJECT_BINARY_DIR}/icon/ostrel.ico)
# The largest kept as PNG inside the icon, as Windows reads it.
add_custom_command(OUTPUT ${OSTREL_ICON}
  COMMAND ${OSTREL_ICOTOOL} -c -o ${OSTREL_ICON} ${renderings}
  DEPENDS ${renderings}
  COMMENT "Packing the icon")
set(OSTREL_MANIFEST ${PROJECT_SOURCE_DIR}/data/windows/ostrel.manifest)
configure_file(data/windows/ostrel.rc.in ostrel.rc @ONLY)
target_sources(ostrel PRIVATE ${PROJECT_BINARY_DIR}/ostrel.rc)
set_source_files_properties(${PROJECT_BINARY_DIR}/ostrel.rc PROPERTIES
  OBJECT_DEPENDS "${OSTREL_ICON};${OSTREL_MANIFEST}")

# Runnable from the build tree as from the package.
add_custom_command(TARGET ostrel POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${OSTREL_SDL_DLL}
          $<TARGET_FILE_DIR:ostrel>)

install(TARGETS ostrel RUNTIME DESTINATION .)
install(FILES ${OSTREL_SDL_DLL} DESTINATION .)
install(FILES README.md DESTINATION .)
install(FILES data/copyright DESTINATION . RENAME COPYRIGHT.txt)
install(FILES ${OSTREL_SDL_LICENSE} DESTINATION licenses
  RENAME SDL-LGPL-2.1.txt)
install(FILES ${ostrel_sdl_gfx_dir}/LICENSE DESTINATION licenses
  RENAME SDL_gfx-zlib.txt)

set(CPACK_GENERATOR ZIP NSIS)
set(CPACK_PACKAGE_NAME ostrel)
set(CPACK_PACKAGE_VENDOR "${OSTREL_DEVELOPER}")
set(CPACK_PACKAGE_HOMEPAGE_URL "${OSTREL_HOMEPAGE}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Ostrel: ${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_INSTALL_DIRECTORY Ostrel)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Ostrel)
set(CPACK_STRIP_FILES ON)

# The Start menu entry: Ostrel, starting ostrel.exe, with its icon.
set(CPACK_PACKAGE_EXECUTABLES ostrel Ostrel)
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
# A 64-bit installer for a 64-bit program: it installs into the 64-bit
# Program Files and registers in the 64-bit registry, and runs where
# Windows (or Wine) runs no 32-bit programs.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_DISPLAY_NAME Ostrel)
set(CPACK_NSIS_PACKAGE_NAME Ostrel)
set(CPACK_NSIS_INSTALLED_ICON_NAME ostrel.exe)
set(CPACK_NSIS_MUI_ICON ${OSTREL_ICON})
set(CPACK_NSIS_MUI_UNIICON ${OSTREL_ICON})
set(CPACK_NSIS_URL_INFO_ABOUT "${OSTREL_HOMEPAGE}")
set(CPACK_NSIS_CONTACT "${OSTREL_MAINTAINER}")
include(CPack)
