# ostrel_expect_error_path(PROGRAM): without a display the program takes its
# error path, whatever driver SDL falls back to. A terminal driver's set-up
# and restore sequences may come before on the standard output, and a
# library's own lines on the standard error; the error line is the last.
function(ostrel_expect_error_path program)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
            --unset=SDL_VIDEODRIVER "${program}"
    RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
  if(NOT rc EQUAL 1 OR
     NOT err MATCHES "(^|\n)Error while opening the SDL window!\n$")
    message(FATAL_ERROR "${program} without a display: status ${rc}, "
                        "stderr '${err}'")
  endif()
endfunction()
