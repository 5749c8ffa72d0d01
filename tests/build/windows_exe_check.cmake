# Checks the Windows program as built: hardened as far as the PE toolchain
# goes (ASLR with high-entropy addresses, DEP, the stack protector linked
# in), standing alone beside SDL.dll (no C++, GCC or stack-protector runtime
# DLL to ship), and carrying its icon, version resource and manifest. Given
# SDL.dll, the same of the library, which imports only Windows' own DLLs.
#   cmake -DOBJDUMP=<mingw objdump> -DNM=<mingw nm> -DEXE=<ostrel.exe or SDL.dll>
#         -P windows_exe_check.cmake
cmake_minimum_required(VERSION 3.18)
execute_process(COMMAND ${OBJDUMP} -p ${EXE} OUTPUT_VARIABLE dump
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} cannot read ${EXE}")
endif()
set(failed "")
foreach(flag HIGH_ENTROPY_VA DYNAMIC_BASE NX_COMPAT)
  if(NOT dump MATCHES "\n\t+${flag}\n")
    string(APPEND failed "  not ${flag}\n")
  endif()
endforeach()

string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${dump}")
set(system ADVAPI32.dll GDI32.dll KERNEL32.dll msvcrt.dll USER32.dll)
get_filename_component(name ${EXE} NAME)
if(name STREQUAL "SDL.dll")
  set(shipped "")
  list(APPEND system WINMM.dll)
else()
  set(shipped SDL.dll)
endif()
foreach(import IN LISTS imports)
  string(REPLACE "DLL Name: " "" dll "${import}")
  if(NOT dll IN_LIST shipped AND NOT dll IN_LIST system)
    string(APPEND failed "  imports ${dll}, which is not shipped\n")
  endif()
endforeach()
if(shipped AND NOT imports MATCHES "SDL.dll")
  string(APPEND failed "  does not import SDL.dll\n")
endif()

# Resource types in the type table: 14 an icon group, 16 the version, 24
# the manifest.
set(resources "0x00000e=icon" "0x000010=version resource"
              "0x000018=manifest")
if(NOT shipped)
  set(resources "0x000010=version resource")
endif()
foreach(type IN LISTS resources)
  string(REGEX REPLACE "=.*" "" id "${type}")
  string(REGEX REPLACE ".*=" "" what "${type}")
  if(NOT dump MATCHES "\n[0-9a-f]+   Entry: ID: ${id},")
    string(APPEND failed "  no ${what}\n")
  endif()
endforeach()

execute_process(COMMAND ${NM} ${EXE} OUTPUT_VARIABLE symbols
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT symbols MATCHES " T __stack_chk_fail\n")
  string(APPEND failed "  no stack protector linked in\n")
endif()

if(failed)
  message(FATAL_ERROR "${EXE}:\n${failed}")
endif()
message(STATUS "${EXE}: hardened, imports only what is shipped, with its "
               "resources")
