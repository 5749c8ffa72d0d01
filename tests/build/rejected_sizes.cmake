# Configures the project with board sizes that can't work and expects each
# to stop with a message that names what is wrong.
#   cmake -DSOURCE=<tree> -DWORK=<scratch folder> -P rejected_sizes.cmake
set(counts 0 20 -3 20 410 20 99999)
set(sizes 40 1 40 big 40 20000 2)
set(messages
  "OSTREL_SQUARECOUNT must be at least 1"
  "OSTREL_SQUARESIZE must be at least 2"
  "OSTREL_SQUARECOUNT must be a whole number"
  "OSTREL_SQUARESIZE must be a whole number"
  "at most 16384 can be opened"
  "larger than 16384 pixels"
  "larger than 16384 pixels")
set(failed FALSE)
foreach(count size expected IN ZIP_LISTS counts sizes messages)
  file(REMOVE_RECURSE "${WORK}")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S "${SOURCE}" -B "${WORK}" -DBUILD_TESTING=OFF
            -DOSTREL_SQUARECOUNT=${count} -DOSTREL_SQUARESIZE=${size}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REGEX REPLACE "[ \n]+" " " err "${err}")
  if(rc EQUAL 0)
    message(SEND_ERROR "${count} x ${size}: configured, but must be refused")
    set(failed TRUE)
  elseif(NOT err MATCHES "${expected}")
    message(SEND_ERROR "${count} x ${size}: refused without saying "
                       "'${expected}': ${err}")
    set(failed TRUE)
  else()
    message(STATUS "${count} x ${size}: refused: ${expected}")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK}")
if(failed)
  message(FATAL_ERROR "a board size that can't work was not refused clearly")
endif()
