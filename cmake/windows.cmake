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
# Its first words say what is installed already, if anything (ostrel_welcome
# below).
string(CONCAT welcome
  "$ostrel_lead Copyright 2026 ${OSTREL_DEVELOPER}. All rights reserved. No "
  "licence to copy, change or distribute this program has been granted "
  "yet. $_CLICK")
string(CONCAT what
  "Ostrel shows where the primes fall among the numbers 0 to "
  "${OSTREL_LASTNUMBER}.")
string(APPEND CPACK_NSIS_DEFINES
  "\n!define MUI_WELCOMEPAGE_TEXT \"${welcome}\""
  "\n!define MUI_WELCOMEFINISHPAGE_BITMAP_STRETCH NoStretchNoCrop"
  "\n!define OSTREL_VERSION \"${PROJECT_VERSION}\""
  "\n!define OSTREL_WHAT \"${what}\"")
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
# Installed again, Ostrel is upgraded in place, as Windows programs are:
# the installer says on its first page what it found, and offers the same
# folder (InstallDirRegKey, from the uninstaller's path in HKLM, where the
# installer, run as administrator, registers it); /D chooses another, for a
# silent install as well. The earlier installation,
# wherever it is, is removed first, by its own uninstaller run in place,
# which cannot delete itself there, so that it and the folders it made go
# afterwards. Then the installer notes the outermost of the folders that it
# makes for $INSTDIR (none when $INSTDIR is there), and the uninstaller
# removes them again, each while empty: RMDir removes no folder that holds
# anything. A section defined here runs before CPack's own.
string(APPEND CPACK_NSIS_DEFINES "\n" [=[
!include FileFunc.nsh
!define OSTREL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Ostrel"
InstallDirRegKey HKLM "${OSTREL_KEY}" "UninstallString"
Var ostrel_lead
Var ostrel_made

; $R0: the earlier installation's folder, or empty; $R1: the outermost
; folder its installer made, or empty.
Function ostrel_earlier
  ReadRegStr $R0 SHCTX "${OSTREL_KEY}" "UninstallString"
  ReadRegStr $R1 SHCTX "${OSTREL_KEY}" "OutermostFolderMade"
  StrCmp $R0 "" ostrel_none
  StrLen $0 '\Uninstall.exe"'
  IntOp $0 0 - $0
  StrCpy $R0 $R0 $0 1
ostrel_none:
FunctionEnd

Function ostrel_welcome
  StrCpy $ostrel_lead "This installs Ostrel ${OSTREL_VERSION}. ${OSTREL_WHAT}"
  Call ostrel_earlier
  StrCmp $R0 "" ostrel_new
  ReadRegStr $0 SHCTX "${OSTREL_KEY}" "DisplayVersion"
  StrCpy $ostrel_lead "Ostrel $0 is already installed, in $R0. This upgrades it to Ostrel ${OSTREL_VERSION} there, in place. ${OSTREL_WHAT}"
ostrel_new:
FunctionEnd
!define MUI_WELCOMEFINISHPAGE_CUSTOMFUNCTION_INIT ostrel_welcome

; Removes the installation's folder $R0 and the folders above it up to $R1,
; the outermost that its installer made, each while it is empty. (A folder's
; parent is taken from its path: GetFullPathName gives none for a path that
; is not there.)
!macro ostrel_remove_folders un
Function ${un}ostrel_remove_folders
  IfFileExists "$R0\*.*" 0 ostrel_gone
  ClearErrors
  RMDir $R0
  IfErrors ostrel_done
ostrel_gone:
  StrCmp $R1 "" ostrel_done
  ; Only a folder that holds the installation's.
  StrLen $1 $R1
  StrCpy $2 $R0 $1
  StrCmp $2 $R1 0 ostrel_done
  StrCpy $2 $R0 1 $1
  StrCmp $2 "" ostrel_up
  StrCmp $2 "\" 0 ostrel_done
ostrel_up:
  StrCpy $0 $R0
ostrel_next:
  StrCmp $0 $R1 ostrel_done
  ${GetParent} $0 $0
  ClearErrors
  RMDir $0
  IfErrors ostrel_done
  Goto ostrel_next
ostrel_done:
FunctionEnd
!macroend
!insertmacro ostrel_remove_folders ""
!insertmacro ostrel_remove_folders "un."

Section "-Earlier installation and new folders"
  Call ostrel_earlier
  StrCmp $R0 "" ostrel_made
  ExecWait '"$R0\Uninstall.exe" /S _?=$R0'
  Delete "$R0\Uninstall.exe"
  Call ostrel_remove_folders
ostrel_made:
  StrCpy $ostrel_made ""
  StrCpy $0 $INSTDIR
ostrel_missing:
  IfFileExists "$0\*.*" ostrel_there
  StrCpy $ostrel_made $0
  ${GetParent} $0 $0
  StrCmp $0 "" ostrel_there ostrel_missing
ostrel_there:
SectionEnd

Function un.onUninstSuccess
  StrCpy $R0 $INSTDIR
  StrCpy $R1 $ostrel_made
  Call un.ostrel_remove_folders
FunctionEnd]=])
# Among the installed programs: the folder, the values that Windows reads
# as numbers as DWORDs (CPack writes them as text), and the size, in KiB.
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS [=[
  StrCmp $ostrel_made "" +2
  WriteRegStr SHCTX "${OSTREL_KEY}" "OutermostFolderMade" $ostrel_made
  WriteRegStr SHCTX "${OSTREL_KEY}" "InstallLocation" $INSTDIR
  WriteRegDWORD SHCTX "${OSTREL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${OSTREL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD SHCTX "${OSTREL_KEY}" "EstimatedSize" $0]=])
# What SDL's start-up code may have written beside the program: the
# uninstaller leaves nothing behind. The folders made are read before the
# entry goes.
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS [=[
  Delete "$INSTDIR\stdout.txt"
  Delete "$INSTDIR\stderr.txt"
  ReadRegStr $ostrel_made SHCTX "${OSTREL_KEY}" "OutermostFolderMade"]=])
include(CPack)
