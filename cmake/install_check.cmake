# Installs a build into a fresh prefix and checks what a Linux user gets.
#   cmake -DBUILD=<build> -DPREFIX=<prefix> -DVALIDATE=<desktop-file-validate>
#         -DGROFF=<groff> -P install_check.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD}" --prefix "${PREFIX}"
  OUTPUT_QUIET RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed")
endif()

foreach(f bin/ostrel share/applications/ostrel.desktop share/man/man6/ostrel.6)
  if(NOT EXISTS "${PREFIX}/${f}")
    message(FATAL_ERROR "not installed: ${PREFIX}/${f}")
  endif()
endforeach()

execute_process(COMMAND "${VALIDATE}" "${PREFIX}/share/applications/ostrel.desktop"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out STREQUAL "")
  message(FATAL_ERROR "desktop-file-validate: ${out}")
endif()

# All of groff's warnings, as man -l would show the page.
execute_process(COMMAND "${GROFF}" -man -ww -z -Tutf8 "${PREFIX}/share/man/man6/ostrel.6"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
  message(FATAL_ERROR "the manual page does not render cleanly: ${err}")
endif()

# Without a display the installed program takes its error path, whatever
# driver SDL falls back to.
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
          --unset=SDL_VIDEODRIVER "${PREFIX}/bin/ostrel"
  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
# A terminal driver's set-up and restore sequences may come before on the
# standard output, and a library's own lines on the standard error; the
# error line is the last.
if(NOT rc EQUAL 1 OR NOT err MATCHES "(^|\n)Error while opening the SDL window!\n$")
  message(FATAL_ERROR "installed ostrel without a display: status ${rc}, "
                      "stderr '${err}'")
endif()
file(REMOVE_RECURSE "${PREFIX}")
message(STATUS "installed program, desktop entry and manual page are sound")
