# Configures the project's dev preset as a contributor who has only the
# build packages, GoogleTest and the X11, XTest and libpng development files
# would: every program folder is hidden from CMake's search, and only the
# build's own tools are named, as the calling build found them. The
# configuration must go through, leaving the checks out and naming them
# once; the ci preset, which requires every checker, must stop and name
# what is missing. The dev preset configured over the ci preset's folder
# (both are build/) leaves out the page's and the Windows program's tests
# that ci names.
#   cmake -DSOURCE=<tree> -DWORK=<scratch folder> -DGENERATOR=<generator>
#         -DMAKE_PROGRAM=<make> -DAR=<ar> -DRANLIB=<ranlib> -DCXX=<compiler>
#         -DPKG_CONFIG=<pkg-config> -DGZIP=<gzip>
#         -DRSVG_CONVERT=<rsvg-convert> -P without_checkers.cmake
# A list on the command line would be split; an initial cache keeps it.
set(init "${WORK}-init.cmake")
file(WRITE "${init}" "set(CMAKE_IGNORE_PATH /usr/local/sbin /usr/local/bin "
                     "/usr/sbin /usr/bin /sbin /bin CACHE STRING \"\")\n")
set(tools -C "${init}" -G "${GENERATOR}" -DCMAKE_CXX_COMPILER=${CXX}
  -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM} -DCMAKE_AR=${AR}
  -DCMAKE_RANLIB=${RANLIB} -DPKG_CONFIG_EXECUTABLE=${PKG_CONFIG}
  -DOSTREL_GZIP=${GZIP} -DOSTREL_RSVG_CONVERT=${RSVG_CONVERT})

# configure(PRESET RESULT OUTPUT [KEEP]): in a fresh folder, or with KEEP
# over what is there.
function(configure preset result output)
  if(NOT ARGV3 STREQUAL "KEEP")
    file(REMOVE_RECURSE "${WORK}")
  endif()
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S "${SOURCE}" --preset ${preset} -B "${WORK}"
            ${tools}
    WORKING_DIRECTORY "${SOURCE}"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  set(${result} ${rc} PARENT_SCOPE)
  set(${output} "${out}" PARENT_SCOPE)
endfunction()

configure(dev rc out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "configuring the dev preset without the checkers "
                      "failed:\n${out}")
endif()
string(REGEX MATCHALL "Checks left out[^\n]*" said "${out}")
list(LENGTH said lines)
if(NOT lines EQUAL 1)
  message(FATAL_ERROR "one line names the checks left out, not ${lines}:\n"
                      "${out}")
endif()
foreach(check static.clang_tidy static.cppcheck install.prefix package.deb
        package.rpm "the memcheck run" "the exposure cases under twm")
  if(NOT said MATCHES "${check}")
    message(FATAL_ERROR "the line does not name ${check}: ${said}")
  endif()
endforeach()
foreach(package clang-tidy cppcheck valgrind lintian rpm devscripts twm)
  if(NOT said MATCHES "apt-get install [^\n]*${package}")
    message(FATAL_ERROR "the line does not name the package ${package}: "
                        "${said}")
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_CTEST_COMMAND} --test-dir "${WORK}" -N
                OUTPUT_VARIABLE listed)
if(listed MATCHES "static\\.|install\\.prefix|package\\.")
  message(FATAL_ERROR "checks whose programs are missing are listed:\n"
                      "${listed}")
endif()
message(STATUS "${said}")

# The builds for Windows and the web, whose tests the ci preset loads, are
# other builds' business; here it is the checkers alone.
list(APPEND tools -DOSTREL_WINDOWS_BUILD= -DOSTREL_WEB_BUILD_DIR=)
configure(ci rc out)
if(rc EQUAL 0 OR NOT out MATCHES "OSTREL_REQUIRE_CHECKS: missing checkers")
  message(FATAL_ERROR "configuring the ci preset without the checkers did "
                      "not stop:\n${out}")
endif()

# What ci names stays out of dev in the same folder: ci stops here on a
# missing program, with its settings written to the cache all the same.
configure(ci rc out)
configure(dev rc out KEEP)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "configuring the dev preset over the ci preset's "
                      "folder failed:\n${out}")
endif()
foreach(setting OSTREL_WEB_BUILD_DIR OSTREL_WEB_DEBUG_BUILD_DIR
        OSTREL_WINDOWS_BUILD)
  file(STRINGS "${WORK}/CMakeCache.txt" cached REGEX "^${setting}:")
  if(NOT cached MATCHES ":[A-Z]+=$")
    message(FATAL_ERROR "the dev preset keeps the ci preset's ${cached}")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK}" "${init}")
message(STATUS "without the checkers: the dev preset configured, the ci "
               "preset refused; dev after ci names no page or Windows build")
