# Checks the version resource of a Windows program, what Explorer's
# Properties show: the version in its numbers and its words, the product,
# the publisher, the copyright and the description given.
#   cmake -DWINDRES=<mingw windres> -DEXE=<.exe> -DVERSION=<x.y.z>
#         -DDESCRIPTION=<its description> -DCOMPANY=<publisher>
#         -P windows_version_check.cmake
cmake_minimum_required(VERSION 3.18)
execute_process(COMMAND ${WINDRES} -i ${EXE} -O rc OUTPUT_VARIABLE rc_text
                ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${WINDRES} cannot read ${EXE}: ${err}")
endif()
if(NOT rc_text MATCHES "VERSIONINFO(\n.*\nEND\n)")
  message(FATAL_ERROR "${EXE}: no version resource")
endif()
set(info "${CMAKE_MATCH_1}")
string(REPLACE "." ", " numbers "${VERSION}, 0")
set(failed "")
foreach(field FILEVERSION PRODUCTVERSION)
  if(NOT info MATCHES "\n ${field} ${numbers}\n")
    string(APPEND failed "  ${field} is not ${numbers}\n")
  endif()
endforeach()
foreach(value "ProductName=Ostrel" "ProductVersion=${VERSION}"
              "FileVersion=${VERSION}" "CompanyName=${COMPANY}"
              "FileDescription=${DESCRIPTION}"
              "LegalCopyright=Copyright 2026 ${COMPANY}")
  string(REGEX REPLACE "=.*" "" name "${value}")
  string(REGEX REPLACE "^[^=]*=" "" wanted "${value}")
  if(NOT info MATCHES "VALUE \"${name}\", \"([^\"]*)\"")
    string(APPEND failed "  no ${name}\n")
  elseif(NOT CMAKE_MATCH_1 STREQUAL wanted)
    string(APPEND failed "  ${name} is '${CMAKE_MATCH_1}', not '${wanted}'\n")
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "${EXE}'s version resource:\n${failed}")
endif()
message(STATUS "${EXE}: version ${VERSION}, ${DESCRIPTION}")
