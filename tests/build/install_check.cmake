# Installs a build into a fresh prefix and checks what a Linux desktop user
# gets: program, menu entry, icon, software-centre entry, manual page.
#   cmake -DBUILD=<build> -DPREFIX=<prefix> -DVALIDATE=<desktop-file-validate>
#         -DAPPSTREAMCLI=<appstreamcli> -DGROFF=<groff> -DGZIP=<gzip>
#         -DAPP_ID=<id> -DRENDERED=<ON when PNG icons are made>
#         -P install_check.cmake
cmake_minimum_required(VERSION 3.18)
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD}" --prefix "${PREFIX}"
  OUTPUT_QUIET RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed")
endif()

set(icons share/icons/hicolor)
set(expected bin/ostrel share/applications/ostrel.desktop
  share/man/man1/ostrel.1.gz share/metainfo/${APP_ID}.metainfo.xml
  ${icons}/scalable/apps/ostrel.svg share/doc/ostrel/copyright
  share/doc/ostrel/changelog.gz share/doc/ostrel/README.md)
if(RENDERED)
  foreach(size 16 22 24 32 48 64 128 256)
    list(APPEND expected ${icons}/${size}x${size}/apps/ostrel.png)
  endforeach()
endif()
foreach(f IN LISTS expected)
  if(NOT EXISTS "${PREFIX}/${f}")
    message(FATAL_ERROR "not installed: ${PREFIX}/${f}")
  endif()
endforeach()

set(entry "${PREFIX}/share/applications/ostrel.desktop")
execute_process(COMMAND "${VALIDATE}" "${entry}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out STREQUAL "")
  message(FATAL_ERROR "desktop-file-validate: ${out}")
endif()
file(STRINGS "${entry}" lines)
foreach(want "Icon=ostrel" "StartupWMClass=ostrel")
  if(NOT want IN_LIST lines)
    message(FATAL_ERROR "the desktop entry lacks ${want}")
  endif()
endforeach()

# No error, warning or info; pedantic notes aside.
execute_process(COMMAND "${APPSTREAMCLI}" validate --no-net --explain
          "${PREFIX}/share/metainfo/${APP_ID}.metainfo.xml"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0 OR out MATCHES "(^|\n)[EWI]: ")
  message(FATAL_ERROR "appstreamcli validate: ${out}")
endif()

# All of groff's warnings, as man would show the page.
execute_process(COMMAND "${GZIP}" -dc "${PREFIX}/share/man/man1/ostrel.1.gz"
  OUTPUT_FILE "${PREFIX}/ostrel.1" RESULT_VARIABLE rc)
execute_process(COMMAND "${GROFF}" -man -ww -z -Tutf8 "${PREFIX}/ostrel.1"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
  message(FATAL_ERROR "the manual page does not render cleanly: ${err}")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/error_path.cmake)
ostrel_expect_error_path("${PREFIX}/bin/ostrel")

# The README's removal: the files the install listed, then the one folder
# of Ostrel's own. Nothing of it may stay behind.
file(REMOVE "${PREFIX}/ostrel.1")
execute_process(
  COMMAND sh -c "xargs -d '\\n' rm -f < \"$1\" && rmdir \"$2\""
          sh "${BUILD}/install_manifest.txt" "${PREFIX}/share/doc/ostrel"
  RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the README's removal failed: ${err}")
endif()
file(GLOB_RECURSE left LIST_DIRECTORIES true RELATIVE "${PREFIX}"
     "${PREFIX}/*")
list(FILTER left INCLUDE REGEX "ostrel")
file(GLOB_RECURSE files RELATIVE "${PREFIX}" "${PREFIX}/*")
list(APPEND left ${files})
if(left)
  list(REMOVE_DUPLICATES left)
  list(JOIN left "\n  " left)
  message(FATAL_ERROR "left behind in ${PREFIX} by the README's "
                      "removal:\n  ${left}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
message(STATUS "installed program, desktop entry, icon, metainfo and manual "
               "page are sound, and the removal leaves none of them behind")
