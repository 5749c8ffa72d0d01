# Builds the release packages from one tree in a folder of their own and
# checks them as a distribution would, without installing anything on this
# machine: the linters, the file list, the unpacked program's error path,
# and the .deb installed into a root of its own with a package database of
# its own.
#   cmake -DSOURCE=<tree> -DWORK=<scratch folder> -DGENERATOR=DEB|RPM
#         -DLINTER=<lintian|rpmlint> [-DHARDENING_CHECK=<hardening-check>]
#         -DAPP_ID=<id> -DRENDERED=<ON when PNG icons are made>
#         -P package_check.cmake
cmake_minimum_required(VERSION 3.18)
file(REMOVE_RECURSE "${WORK}")
set(build "${WORK}/build")

include(${CMAKE_CURRENT_LIST_DIR}/package_common.cmake)

file(MAKE_DIRECTORY "${WORK}")
# rpm keeps a package database and rpmlint's spell checker its word lists
# under HOME; here they go into this check's own folder, not the user's.
set(ENV{HOME} "${WORK}/home")
file(MAKE_DIRECTORY "$ENV{HOME}")
run("configuring" ${CMAKE_COMMAND} -S "${SOURCE}" -B "${build}"
    -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF)
run("building" ${CMAKE_COMMAND} --build "${build}")
run("cpack -G ${GENERATOR}" ${CMAKE_COMMAND} -E chdir "${build}"
    cpack -G ${GENERATOR})
file(GLOB package "${build}/*.deb" "${build}/*.rpm")
list(LENGTH package count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "cpack -G ${GENERATOR} made ${count} packages: ${package}")
endif()
file(STRINGS "${SOURCE}/CMakeLists.txt" project REGEX "^project\\(")
string(REGEX MATCH "VERSION ([0-9.]+)" _ "${project}")
set(version "${CMAKE_MATCH_1}")
get_filename_component(name "${package}" NAME)
message(STATUS "package: ${name}")

set(root "${WORK}/root")
file(MAKE_DIRECTORY "${root}")
if(GENERATOR STREQUAL "DEB")
  if(NOT name STREQUAL "ostrel_${version}_amd64.deb")
    message(FATAL_ERROR "the package is ${name}, not ostrel_${version}_amd64.deb")
  endif()
  run("reading the control fields" dpkg-deb -f "${package}" Depends Section)
  if(NOT out MATCHES "Depends: [^\n]*libsdl1\\.2debian" OR
     NOT out MATCHES "Depends: [^\n]*libsdl-gfx1\\.2" OR
     NOT out MATCHES "Section: math")
    message(FATAL_ERROR "control fields: ${out}")
  endif()
  ostrel_expect_lintian_clean("${LINTER}" "${package}")
  run("unpacking" dpkg-deb -x "${package}" "${root}")
  # Built as hardened as a distribution's own: every line of the report
  # "yes". The start files of the C library are linked in too, so the
  # control-flow mark can only be there where they carry it (Debian 12's do
  # not; there, our own code must still begin its functions with endbr64,
  # as the build's binary shows before the package strips its symbols).
  execute_process(COMMAND ${HARDENING_CHECK} "${root}/usr/bin/ostrel"
                  OUTPUT_VARIABLE report ERROR_VARIABLE report)
  message(STATUS "hardening-check:\n${report}")
  execute_process(COMMAND c++ -print-file-name=Scrt1.o
                  OUTPUT_VARIABLE start OUTPUT_STRIP_TRAILING_WHITESPACE)
  execute_process(COMMAND readelf -n "${start}" OUTPUT_VARIABLE notes)
  string(REGEX MATCHALL "[^\n]*: no[,\n][^\n]*" refused "${report}\n")
  foreach(line IN LISTS refused)
    if(line MATCHES "Control flow integrity" AND NOT notes MATCHES "IBT")
      execute_process(COMMAND objdump -d --no-show-raw-insn "${build}/ostrel"
                      OUTPUT_VARIABLE code)
      if(NOT code MATCHES "<main>:\n[^\n]*endbr64")
        message(FATAL_ERROR "the program's code is not built for "
                            "control-flow protection")
      endif()
      message(STATUS "control-flow mark left out by ${start}, which has "
                     "none; the program's own code has it")
    else()
      message(FATAL_ERROR "hardening-check: ${line}")
    endif()
  endforeach()
else()
  if(NOT name MATCHES "^ostrel-${version}-1\\.x86_64\\.rpm$")
    message(FATAL_ERROR "the package is ${name}")
  endif()
  run("rpm's requirements" rpm -qpR "${package}")
  if(NOT out MATCHES "libSDL-1\\.2\\.so\\.0" OR NOT out MATCHES "libSDL_gfx")
    message(FATAL_ERROR "requirements: ${out}")
  endif()
  run("rpm's group" rpm -qp --queryformat "%{GROUP}" "${package}")
  if(NOT out STREQUAL "Productivity/Scientific/Math")
    message(FATAL_ERROR "group: ${out}")
  endif()
  run("rpmlint" ${LINTER} -c "${SOURCE}/data/rpmlint.toml" "${package}")
  if(NOT out MATCHES " 0 errors")
    message(FATAL_ERROR "rpmlint:\n${out}")
  endif()
  message(STATUS "rpmlint: ${out}")
  run("unpacking" sh -c "rpm2cpio '${package}' | (cd '${root}' && cpio -idm --quiet)")
endif()

ostrel_expect_packaged_files("${root}" "${APP_ID}" "${RENDERED}")

include(${CMAKE_CURRENT_LIST_DIR}/error_path.cmake)
ostrel_expect_error_path("${root}/usr/bin/ostrel")

if(GENERATOR STREQUAL "DEB")
  # A root of its own, with an empty package database of its own: the
  # machine's is not touched, and the dependencies are the machine's.
  set(target "${WORK}/target")
  file(MAKE_DIRECTORY "${target}/var/lib/dpkg/info" "${target}/var/lib/dpkg/updates"
       "${target}/var/log")
  file(WRITE "${target}/var/lib/dpkg/status" "")
  file(WRITE "${target}/var/lib/dpkg/available" "")
  run("dpkg --root" dpkg --root=${target} --log=${target}/var/log/dpkg.log
      --force-depends --force-script-chrootless -i "${package}")
  run("dpkg --root -s" dpkg --root=${target} -s ostrel)
  if(NOT out MATCHES "Status: install ok installed")
    message(FATAL_ERROR "not installed in ${target}: ${out}")
  endif()
  ostrel_expect_error_path("${target}/usr/bin/ostrel")
endif()
# The unpacked program stays, for the packed program's run (packed_test).
file(REMOVE_RECURSE "${build}" "${WORK}/target")
message(STATUS "${name}: sound")
