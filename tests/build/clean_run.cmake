# The end-to-end tests leave nothing behind. They run with HOME an empty
# folder of the build's and TMPDIR a folder of /tmp named after the build;
# MODE=start makes both afresh and notes the X servers' locks in /tmp, and
# MODE=check, once the tests have ended, fails naming whatever was written
# into HOME, left in TMPDIR (but Wine's own folder there, once empty: Wine
# keeps its servers' folders in it) or left by an X server in /tmp, and then
# removes TMPDIR.
#   cmake -DMODE=start|check -DHOME=<folder> -DTMP=<folder>
#         -DLOCKS=<file the start notes the locks in> -P clean_run.cmake
cmake_minimum_required(VERSION 3.21)
file(GLOB locks LIST_DIRECTORIES false /tmp/.X*-lock)
if(MODE STREQUAL "start")
  file(REMOVE_RECURSE "${HOME}" "${TMP}")
  file(MAKE_DIRECTORY "${HOME}" "${TMP}")
  file(WRITE "${LOCKS}" "${locks}")
  return()
endif()

set(left)
file(GLOB_RECURSE written LIST_DIRECTORIES true RELATIVE "${HOME}" "${HOME}/*")
# But Mesa's shader cache: Debian 13's Mesa keeps one in ~/.cache for its
# software OpenGL, which SDL2 draws with on the debian13 runtime; that is
# Mesa's own file, as any OpenGL program's.
list(FILTER written EXCLUDE REGEX "^\\.cache(/mesa_shader_cache(_db)?(/.*)?)?$")
list(TRANSFORM written PREPEND "${HOME}/")
file(GLOB_RECURSE kept LIST_DIRECTORIES true RELATIVE "${TMP}" "${TMP}/*")
list(FILTER kept EXCLUDE REGEX "^wine-[^/]+$")
list(TRANSFORM kept PREPEND "${TMP}/")
list(APPEND left ${written} ${kept})
# A new lock whose server has gone, as a server killed leaves it.
file(READ "${LOCKS}" before)
foreach(lock IN LISTS locks)
  if(NOT lock IN_LIST before AND EXISTS "${lock}")
    file(READ "${lock}" pid)
    string(STRIP "${pid}" pid)
    if(NOT EXISTS "/proc/${pid}")
      list(APPEND left "${lock}")
    endif()
  endif()
endforeach()
file(REMOVE_RECURSE "${TMP}")
if(left)
  list(JOIN left "\n  " left)
  message(FATAL_ERROR "the tests left behind:\n  ${left}")
endif()
message(STATUS "nothing written into ${HOME}, nothing left in ${TMP} nor by "
               "an X server in /tmp")
