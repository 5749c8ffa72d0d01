# Builds the program with the flags a distribution's package build gives,
# warnings as errors, and checks that each compiler call defines
# _FORTIFY_SOURCE once, at the level those flags chose, or at ours where
# they chose none.
#   cmake -DSOURCE=<tree> -DWORK=<scratch folder> -DCXX=<compiler>
#         -P fortify_check.cmake
cmake_policy(SET CMP0007 NEW)

# Each case: a name, the CXXFLAGS given (| for a space), and the definition
# every compiler call must carry, or "none".
set(cases
  "ubuntu-fedora|-D_FORTIFY_SOURCE=3|_FORTIFY_SOURCE=3"
  # Debian 12's dpkg-buildflags: CXXFLAGS, then CPPFLAGS as debhelper adds
  # them for CMake.
  "debian|-g -O2 -fstack-protector-strong -Wformat -Werror=format-security -Wdate-time -D_FORTIFY_SOURCE=2|_FORTIFY_SOURCE=2"
  "undefined-by-the-user|-U_FORTIFY_SOURCE|none"
  "none-given||_FORTIFY_SOURCE=2")

foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 1 flags)
  list(GET fields 2 wanted)
  set(dir "${WORK}/${name}")
  file(REMOVE_RECURSE "${dir}")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env "CXXFLAGS=${flags}"
            ${CMAKE_COMMAND} -S "${SOURCE}" -B "${dir}"
            -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_BUILD_TYPE=Release
            -DOSTREL_WERROR=ON -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${name}: configuring with CXXFLAGS='${flags}' "
                        "failed:\n${out}")
  endif()
  execute_process(
    COMMAND ${CMAKE_COMMAND} --build "${dir}" --target ostrel --parallel
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0 OR out MATCHES "warning|redefined")
    message(FATAL_ERROR "${name}: building with CXXFLAGS='${flags}' and "
                        "OSTREL_WERROR was not clean:\n${out}")
  endif()
  file(STRINGS "${dir}/compile_commands.json" calls REGEX "\"command\":")
  list(LENGTH calls count)
  if(count EQUAL 0)
    message(FATAL_ERROR "${name}: no compiler call in ${dir}")
  endif()
  foreach(call IN LISTS calls)
    string(REGEX MATCHALL "-D *_FORTIFY_SOURCE(=[0-9]*)?" defined "${call}")
    string(REPLACE "-D" "" defined "${defined}")
    string(REPLACE " " "" defined "${defined}")
    if(wanted STREQUAL "none")
      set(expected "")
    else()
      set(expected "${wanted}")
    endif()
    if(NOT "${defined}" STREQUAL "${expected}")
      message(FATAL_ERROR "${name}: with CXXFLAGS='${flags}' a compiler call "
                          "defines '${defined}', not '${expected}':\n${call}")
    endif()
  endforeach()
  message(STATUS "${name}: ${count} compiler calls, warning-free, each "
                 "with _FORTIFY_SOURCE: ${wanted}")
endforeach()
file(REMOVE_RECURSE "${WORK}")
