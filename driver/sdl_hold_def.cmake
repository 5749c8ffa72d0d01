# Writes the module definition of the SDL.dll stand-in (sdl_hold_windows.c):
# every function that the real SDL.dll exports, forwarded to SDL_real.dll,
# but SDL_PumpEvents and SDL_WaitEvent, which the stand-in defines.
#   cmake -DOBJDUMP=<mingw objdump> -DDLL=<SDL.dll> -DOUT=<.def> -P sdl_hold_def.cmake
execute_process(COMMAND ${OBJDUMP} -p ${DLL} OUTPUT_VARIABLE dump
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} cannot read ${DLL}")
endif()
# The names follow "[Ordinal/Name Pointer] Table", one a line: "[   n] SDL_Name".
string(FIND "${dump}" "[Ordinal/Name Pointer] Table" at)
if(at LESS 0)
  message(FATAL_ERROR "${DLL} has no export names")
endif()
string(SUBSTRING "${dump}" ${at} -1 dump)
string(REGEX MATCHALL "\n\t\\[ *[0-9]+\\] [A-Za-z_][A-Za-z0-9_]*" lines "${dump}")
set(def "LIBRARY SDL.dll\nEXPORTS\n")
set(count 0)
foreach(line IN LISTS lines)
  string(REGEX REPLACE ".* " "" name "${line}")
  if(name STREQUAL "SDL_PumpEvents" OR name STREQUAL "SDL_WaitEvent")
    string(APPEND def "  ${name}\n")
  else()
    string(APPEND def "  ${name} = SDL_real.${name}\n")
  endif()
  math(EXPR count "${count} + 1")
endforeach()
if(count LESS 100 OR NOT def MATCHES "  SDL_PumpEvents\n" OR
   NOT def MATCHES "  SDL_WaitEvent\n")
  message(FATAL_ERROR "found ${count} exports in ${DLL}, without "
                      "SDL_PumpEvents or SDL_WaitEvent")
endif()
file(WRITE ${OUT} "${def}")
