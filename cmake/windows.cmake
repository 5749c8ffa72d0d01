# The Windows program as a user gets it: ostrel.exe with its icon, version
# and manifest, SDL.dll beside it, a README for Windows and the libraries'
# licences; packed as a ZIP and as an NSIS installer with a Start menu
# entry, an uninstaller and an entry among the installed programs:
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
  COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_RUNTIME_DLLS:ostrel>
          $<TARGET_FILE_DIR:ostrel>
  COMMAND_EXPAND_LISTS)

# Text files as Windows has them, lines ending in CR LF, so that every
# Notepad shows them as written.
configure_file(data/windows/README.txt.in README.txt @ONLY NEWLINE_STYLE CRLF)
foreach(licence "${OSTREL_SDL_LICENSE};SDL-LGPL-2.1.txt"
                "${ostrel_sdl_gfx_dir}/LICENSE;SDL_gfx-zlib.txt")
  list(GET licence 0 from)
  list(GET licence 1 name)
  file(READ ${from} text)
  string(STRIP "${text}" text)
  string(REGEX REPLACE "\r?\n" "\r\n" text "${text}\n")
  file(WRITE ${PROJECT_BINARY_DIR}/licenses/${name} "${text}")
endforeach()

install(TARGETS ostrel RUNTIME DESTINATION .)
install(FILES $<TARGET_RUNTIME_DLLS:ostrel> ${PROJECT_BINARY_DIR}/README.txt
  DESTINATION .)
install(DIRECTORY ${PROJECT_BINARY_DIR}/licenses DESTINATION .)

# The installer's pictures, from the icon's drawing, on the pages' white:
# the header's beside each page's title, and the welcome and finish pages',
# which are shown at their own size, crisp, rather than stretched to the
# size that the system's font gives the page.
find_program(OSTREL_PNGTOPNM pngtopnm REQUIRED
  DOC "netpbm's PNG reader, for the installer's pictures (Debian: netpbm)")
find_program(OSTREL_PPMTOBMP ppmtobmp REQUIRED
  DOC "netpbm's BMP writer, for the installer's pictures (Debian: netpbm)")
set(pictures)
foreach(picture "header;150;57;48" "welcome;164;314;128")
  list(GET picture 0 name)
  list(GET picture 1 width)
  list(GET picture 2 height)
  list(GET picture 3 size)
  math(EXPR left "(${width} - ${size}) / 2")
  math(EXPR top "(${height} - ${size}) / 2")
  set(png ${PROJECT_BINARY_DIR}/icon/installer-${name}.png)
  set(bmp ${PROJECT_BINARY_DIR}/icon/installer-${name}.bmp)
  add_custom_command(OUTPUT ${bmp}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/icon
    COMMAND ${OSTREL_RSVG_CONVERT} -w ${size} -h ${size} -b white
            --page-width ${width} --page-height ${height}
            --left ${left} --top ${top} -o ${png}
            ${PROJECT_SOURCE_DIR}/data/ostrel.svg
    COMMAND ${CMAKE_COMMAND} -DPNGTOPNM=${OSTREL_PNGTOPNM}
            -DPPMTOBMP=${OSTREL_PPMTOBMP} -DPNG=${png} -DBMP=${bmp}
            -P ${PROJECT_SOURCE_DIR}/tools/installer_picture.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/data/ostrel.svg
            ${PROJECT_SOURCE_DIR}/tools/installer_picture.cmake
    COMMENT "Drawing the installer's ${name} picture"
    VERBATIM)
  list(APPEND pictures ${bmp})
  set(OSTREL_INSTALLER_${name} ${bmp})
endforeach()
# Made by the build, before CPack reads them.
add_custom_target(ostrel_installer_pictures ALL DEPENDS ${pictures})

set(CPACK_GENERATOR ZIP NSIS)
# The values below reach the installer's script as they are written here.
set(CPACK_VERBATIM_VARIABLES ON)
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
# Nothing is licensed yet, so there is no licence to agree to: no licence
# page. The welcome page says what the terms are before anything is
# installed, in the words of data/copyright, and README.txt says it again.
set(CPACK_NSIS_IGNORE_LICENSE_PAGE ON)
# One paragraph: the page's label takes no line breaks from a definition.
string(CONCAT welcome
  "This installs Ostrel ${PROJECT_VERSION}, which shows where the primes "
  "fall among the numbers 0 to ${OSTREL_LASTNUMBER}. Copyright 2026 "
  "${OSTREL_DEVELOPER}. All rights reserved. No licence to copy, change or "
  "distribute this program has been granted yet. $_CLICK")
string(APPEND CPACK_NSIS_DEFINES
  "\n!define MUI_WELCOMEPAGE_TEXT \"${welcome}\""
  "\n!define MUI_WELCOMEFINISHPAGE_BITMAP_STRETCH NoStretchNoCrop")
# The installer's own version resource, which Explorer's Properties show as
# it shows ostrel.exe's (data/windows/ostrel.rc.in).
string(APPEND CPACK_NSIS_DEFINES
  "\nVIProductVersion ${PROJECT_VERSION}.0"
  "\nVIFileVersion ${PROJECT_VERSION}.0")
foreach(key "ProductName=Ostrel" "ProductVersion=${PROJECT_VERSION}"
            "FileVersion=${PROJECT_VERSION}"
            "FileDescription=Ostrel ${PROJECT_VERSION} Setup"
            "CompanyName=${OSTREL_DEVELOPER}"
            "LegalCopyright=Copyright 2026 ${OSTREL_DEVELOPER}")
  string(REGEX REPLACE "=.*" "" name "${key}")
  string(REGEX REPLACE "^[^=]*=" "" value "${key}")
  string(APPEND CPACK_NSIS_DEFINES
    "\nVIAddVersionKey \"${name}\" \"${value}\"")
endforeach()
# The line under every page names the program, not the installer's maker.
# (CPACK_NSIS_BRANDING_TEXT always adds /TRIM, which makensis takes on
# Windows alone.)
string(APPEND CPACK_NSIS_DEFINES
  "\nBrandingText \"Ostrel ${PROJECT_VERSION}\"")
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_DISPLAY_NAME Ostrel)
set(CPACK_NSIS_PACKAGE_NAME Ostrel)
set(CPACK_NSIS_INSTALLED_ICON_NAME ostrel.exe)
set(CPACK_NSIS_MUI_ICON ${OSTREL_ICON})
set(CPACK_NSIS_MUI_UNIICON ${OSTREL_ICON})
set(CPACK_NSIS_MUI_HEADERIMAGE ${OSTREL_INSTALLER_header})
# CPack's uninstaller has pages of confirmation and progress alone, no
# welcome or finish page that would show a picture of its own.
set(CPACK_NSIS_MUI_WELCOMEFINISHPAGE_BITMAP ${OSTREL_INSTALLER_welcome})
# The finish page's box, ticked: start Ostrel now.
set(CPACK_NSIS_MUI_FINISHPAGE_RUN ostrel.exe)
set(CPACK_NSIS_URL_INFO_ABOUT "${OSTREL_HOMEPAGE}")
set(CPACK_NSIS_CONTACT "${OSTREL_MAINTAINER}")
# What SDL's start-up code may have written beside the program: the
# uninstaller leaves nothing behind.
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS [=[
  Delete "$INSTDIR\stdout.txt"
  Delete "$INSTDIR\stderr.txt"]=])
# One installation at a time: an earlier one, wherever it is, is removed
# first, by its uninstaller run in place, which cannot delete itself there,
# so that it and its folder go afterwards. The uninstaller's string is the
# quoted path of Uninstall.exe, whose folder is what lies between the
# opening quote and the file's name.
set(CPACK_NSIS_EXTRA_PREINSTALL_COMMANDS [=[
  ReadRegStr $0 SHCTX "Software\Microsoft\Windows\CurrentVersion\Uninstall\Ostrel" "UninstallString"
  StrCmp $0 "" ostrel_no_earlier
  StrLen $2 '\Uninstall.exe"'
  IntOp $2 0 - $2
  StrCpy $1 $0 $2 1
  ExecWait '$0 /S _?=$1'
  Delete "$1\Uninstall.exe"
  RMDir "$1"
  SetOutPath "$INSTDIR"
ostrel_no_earlier:]=])
include(CPack)
