# Configures the page with an Emscripten taken for another version, and with
# the one at hand as it is, and expects one line saying that the version is
# not the tested one in the first case alone.
#   cmake -DSOURCE=<tree> -DWORK=<scratch folder> -DEMCMAKE=<emcmake>
#         -DSDL_GFX=<SDL_gfx's source> -P emscripten_version.cmake
set(failed FALSE)
foreach(version 2.0.0 "")
  file(REMOVE_RECURSE "${WORK}")
  set(claim)
  if(version)
    set(claim -DEMSCRIPTEN_VERSION=${version})
  endif()
  execute_process(
    COMMAND ${EMCMAKE} ${CMAKE_COMMAND} -S "${SOURCE}" -B "${WORK}"
            -DCMAKE_BUILD_TYPE=Release -DOSTREL_SDL_GFX_SOURCE=${SDL_GFX}
            ${claim}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REGEX MATCHALL "[^\n]*is not [0-9.]+, the version the page is tested with[^\n]*"
         said "${err}")
  list(LENGTH said lines)
  if(NOT rc EQUAL 0)
    message(SEND_ERROR "Emscripten ${version}: the configuration failed: ${err}")
    set(failed TRUE)
  elseif(version AND NOT (lines EQUAL 1 AND said MATCHES "Emscripten ${version} is not"))
    message(SEND_ERROR "Emscripten taken for ${version}: not said in one line: ${err}")
    set(failed TRUE)
  elseif(NOT version AND NOT lines EQUAL 0)
    message(SEND_ERROR "the tested Emscripten: said to be another: ${said}")
    set(failed TRUE)
  elseif(version)
    message(STATUS "Emscripten taken for ${version}: ${said}")
  else()
    message(STATUS "the Emscripten at hand: nothing said")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK}")
if(failed)
  message(FATAL_ERROR "the Emscripten version is not told as it should be")
endif()
