# FetchContent's patch step for a library's source, run in its unpacked
# folder once the archive's checksum is checked (third_party.cmake):
#   cmake -DPATCH_PROGRAM=<GNU patch> -P apply_patches.cmake FILE.patch...
# Each patch goes in whole, without fuzz, or stops the build. The step runs
# again when a build over a git checkout is configured anew: a patch that is
# in already is left as it is.
cmake_minimum_required(VERSION 3.21)
# The patches are the arguments after the script's name.
set(patches)
set(at)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE ${last})
  if(at STREQUAL "patches")
    list(APPEND patches "${CMAKE_ARGV${i}}")
  elseif(at STREQUAL "script")
    set(at patches)
  elseif(CMAKE_ARGV${i} STREQUAL "-P")
    set(at script)
  endif()
endforeach()
foreach(patch IN LISTS patches)
  execute_process(COMMAND ${PATCH_PROGRAM} -p1 -R -F0 -s -f --dry-run
                  INPUT_FILE ${patch} RESULT_VARIABLE in OUTPUT_QUIET
                  ERROR_QUIET)
  if(in EQUAL 0)
    continue()
  endif()
  execute_process(COMMAND ${PATCH_PROGRAM} -p1 -F0 -s -f
                          --no-backup-if-mismatch --reject-file=-
                  INPUT_FILE ${patch} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${patch} does not apply here; is this the library "
                        "at its pinned commit?")
  endif()
endforeach()
