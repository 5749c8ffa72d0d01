# Packs a cross build's .deb into a folder of its own and checks it as a
# distribution of that architecture would: its name and Architecture, the
# Depends that dpkg-shlibdeps worked out from that architecture's libraries,
# lintian, the file list, the hardening of the program it holds; and leaves
# the program unpacked in WORK/root, where the packed program's run
# (packed_test) starts it.
#   cmake -DBUILD=<the cross build> -DWORK=<scratch folder> -DARCH=<arch>
#         -DSDL12_COMPAT_ONLY=<ON where it must have sdl12-compat>
#         -DLINTER=<lintian> -DHARDENING_CHECK=<hardening-check>
#         -DOBJDUMP=<the architecture's objdump> -DAPP_ID=<id>
#         -DRENDERED=<ON when PNG icons are made> -P cross_package_check.cmake
cmake_minimum_required(VERSION 3.18)
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

include(${CMAKE_CURRENT_LIST_DIR}/package_common.cmake)

run("cpack -G DEB" cpack -G DEB --config "${BUILD}/CPackConfig.cmake"
    -B "${WORK}")
file(GLOB package "${WORK}/*.deb")
list(LENGTH package count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "cpack -G DEB made ${count} packages: ${package}")
endif()
get_filename_component(name "${package}" NAME)
if(NOT name MATCHES "^ostrel_[0-9.]+_${ARCH}\\.deb$")
  message(FATAL_ERROR "the package is ${name}, not one of ${ARCH}")
endif()
run("reading the control fields" dpkg-deb -f "${package}" Architecture
    Depends)
message(STATUS "${name}:\n${out}")
# Each library the program links, at the version its symbols need (the
# libraries' symbols files of ${ARCH}).
if(NOT out MATCHES "Architecture: ${ARCH}\n")
  message(FATAL_ERROR "not a package of ${ARCH}:\n${out}")
endif()
# Where the classic SDL 1.2 draws wrong, sdl12-compat too, unversioned: the
# shim's Debian 12 package, and Debian 13's libsdl1.2debian, provide it.
set(dependencies "libc6 \\(>= [0-9.]+\\)" "libsdl1\\.2debian \\(>= [0-9.]+\\)"
    "libsdl-gfx1\\.2-5 \\(>= [0-9.]+\\)")
if(SDL12_COMPAT_ONLY)
  list(APPEND dependencies "libsdl1\\.2-compat-shim")
endif()
foreach(dependency IN LISTS dependencies)
  if(NOT out MATCHES "Depends: ([^\n]*, )?${dependency}(,|\n)")
    message(FATAL_ERROR "Depends names no ${dependency}:\n${out}")
  endif()
endforeach()

if(LINTER)
  ostrel_expect_lintian_clean("${LINTER}" "${package}")
endif()

set(root "${WORK}/root")
run("unpacking" dpkg-deb -x "${package}" "${root}")
ostrel_expect_packaged_files("${root}" "${APP_ID}" "${RENDERED}")

# hardening-check knows x86's marks only: its stack clash and control-flow
# lines are looked at here in the build's flags and the program's code.
if(HARDENING_CHECK)
  execute_process(COMMAND ${HARDENING_CHECK} "${root}/usr/bin/ostrel"
                  OUTPUT_VARIABLE report ERROR_VARIABLE report)
  message(STATUS "hardening-check:\n${report}")
  foreach(line "Position Independent Executable" "Stack protected"
          "Fortify Source functions" "Read-only relocations"
          "Immediate binding")
    if(NOT report MATCHES "${line}: yes")
      message(FATAL_ERROR "hardening-check: not \"${line}: yes\"")
    endif()
  endforeach()
endif()
if(NOT EXISTS "${BUILD}/compile_commands.json")
  message(FATAL_ERROR "no compile_commands.json in ${BUILD} to read the "
                      "flags from: configure with "
                      "-DCMAKE_EXPORT_COMPILE_COMMANDS=ON (the presets do)")
endif()
file(READ "${BUILD}/compile_commands.json" commands)
string(REGEX MATCH "\"command\": \"[^\"]*/src/main\\.cpp\"" main "${commands}")
set(flags -fstack-protector-strong -fstack-clash-protection)
if(ARCH STREQUAL "arm64")
  list(APPEND flags -mbranch-protection=standard)
endif()
foreach(flag IN LISTS flags)
  if(NOT main MATCHES " ${flag} ")
    message(FATAL_ERROR "src/main.cpp is compiled without ${flag}: ${main}")
  endif()
endforeach()
if(ARCH STREQUAL "arm64")
  # main calls out, so it signs its return address as it begins (in the
  # build's program: the package's is stripped of the names).
  run("disassembling" ${OBJDUMP} -d --no-show-raw-insn "${BUILD}/ostrel")
  if(NOT out MATCHES "<main>:\n[^\n]*(paciasp|bti)")
    message(FATAL_ERROR "main does not begin with paciasp or bti")
  endif()
endif()

include(${CMAKE_CURRENT_LIST_DIR}/error_path.cmake)
ostrel_expect_error_path("${root}/usr/bin/ostrel")
message(STATUS "${name}: sound")
