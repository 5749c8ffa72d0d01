# Cross-building for one of Debian's architectures (OSTREL_DEB_ARCH, which
# the presets of CMakePresets.json name) with Debian's cross compiler,
# against the sysroot that scripts/deb unpacks Debian's packages of it into
# (OSTREL_SYSROOT), and qemu-user to run what is built for the tests:
#   cmake --preset ARCH, after scripts/deb ARCH has made build-ARCH/sysroot.
# Each architecture's processor (as uname -m names it), its compiler's
# prefix, its folder of libraries (the multiarch triplet) and its qemu-user
# ("-": i386 runs natively).
set(OSTREL_DEB_ARCHES arm64 armhf armel i386 ppc64el s390x mips64el riscv64)
set(arm64 aarch64 aarch64-linux-gnu aarch64-linux-gnu qemu-aarch64-static)
set(armhf armv7l arm-linux-gnueabihf arm-linux-gnueabihf qemu-arm-static)
set(armel armv5tel arm-linux-gnueabi arm-linux-gnueabi qemu-arm-static)
set(i386 i686 i686-linux-gnu i386-linux-gnu -)
set(ppc64el ppc64le powerpc64le-linux-gnu powerpc64le-linux-gnu
    qemu-ppc64le-static)
set(s390x s390x s390x-linux-gnu s390x-linux-gnu qemu-s390x-static)
set(mips64el mips64 mips64el-linux-gnuabi64 mips64el-linux-gnuabi64
    qemu-mips64el-static)
set(riscv64 riscv64 riscv64-linux-gnu riscv64-linux-gnu qemu-riscv64-static)
# Debian 12's classic SDL 1.2 on ppc64el blends per-pixel alpha (SDL_gfx's
# glyphs) with AltiVec code whose byte permutations are a big-endian POWER's
# (SDL_blit_A.c, calc_swizzle32): white text comes out yellow.
# The .deb there needs sdl12-compat (libsdl1.2-compat-shim, which Debian
# 13's libsdl1.2debian provides), and its tests run on that alone.
set(OSTREL_SDL12_COMPAT_ONLY OFF)
if(OSTREL_DEB_ARCH STREQUAL "ppc64el")
  set(OSTREL_SDL12_COMPAT_ONLY ON)
endif()
if(NOT OSTREL_DEB_ARCH IN_LIST OSTREL_DEB_ARCHES)
  message(FATAL_ERROR "OSTREL_DEB_ARCH is '${OSTREL_DEB_ARCH}', not one of "
                      "${OSTREL_DEB_ARCHES}")
endif()
list(GET ${OSTREL_DEB_ARCH} 0 CMAKE_SYSTEM_PROCESSOR)
list(GET ${OSTREL_DEB_ARCH} 1 OSTREL_CROSS_PREFIX)
list(GET ${OSTREL_DEB_ARCH} 2 OSTREL_CROSS_TRIPLET)
list(GET ${OSTREL_DEB_ARCH} 3 OSTREL_QEMU)
set(CMAKE_SYSTEM_NAME Linux)
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES OSTREL_SYSROOT OSTREL_DEB_ARCH)
if(NOT OSTREL_SYSROOT OR NOT EXISTS "${OSTREL_SYSROOT}/usr/include/SDL/SDL.h")
  message(FATAL_ERROR "no ${OSTREL_DEB_ARCH} sysroot in '${OSTREL_SYSROOT}': "
                      "scripts/deb ${OSTREL_DEB_ARCH} makes it")
endif()

find_program(OSTREL_CROSS_CXX ${OSTREL_CROSS_PREFIX}-g++
  DOC "Debian's cross compiler (crossbuild-essential-${OSTREL_DEB_ARCH})")
if(NOT OSTREL_CROSS_CXX)
  message(FATAL_ERROR "no ${OSTREL_CROSS_PREFIX}-g++; install it (Debian: "
                      "crossbuild-essential-${OSTREL_DEB_ARCH})")
endif()
set(CMAKE_CXX_COMPILER ${OSTREL_CROSS_CXX})
set(CMAKE_LIBRARY_ARCHITECTURE ${OSTREL_CROSS_TRIPLET})

# The compiler keeps its own C library (/usr/${OSTREL_CROSS_PREFIX}) and
# takes everything else from the sysroot.
set(CMAKE_SYSROOT ${OSTREL_SYSROOT})
set(CMAKE_FIND_ROOT_PATH ${OSTREL_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# A sysroot of a newer Debian than the compiler's (riscv64's, Debian 13's)
# holds its own C library's development files, which scripts/deb adds: its
# libraries need that C library's newer symbols, so the link takes it, and
# not the compiler's, which comes later.
if(EXISTS "${OSTREL_SYSROOT}/usr/lib/${OSTREL_CROSS_TRIPLET}/libc.so")
  foreach(kind EXE SHARED MODULE)
    set(CMAKE_${kind}_LINKER_FLAGS_INIT
        "-L${OSTREL_SYSROOT}/usr/lib/${OSTREL_CROSS_TRIPLET}")
  endforeach()
endif()
set(ENV{PKG_CONFIG_SYSROOT_DIR} ${OSTREL_SYSROOT})
set(ENV{PKG_CONFIG_LIBDIR}
    "${OSTREL_SYSROOT}/usr/lib/${OSTREL_CROSS_TRIPLET}/pkgconfig:${OSTREL_SYSROOT}/usr/share/pkgconfig")

# The tests and their discovery run under the static qemu; the programs
# that they start in turn reach it through binfmt_misc, and find their
# libraries in the sysroot through QEMU_LD_PREFIX, which they inherit. This
# machine runs i386 programs itself, with its own i386 loader (libc6-i386),
# which takes the sysroot's libraries from LD_LIBRARY_PATH (libpulse's
# RUNPATH folder too, which it names by its absolute path); appended to, so
# that a test's own folder (the compat runtime's) comes first.
if(OSTREL_QEMU STREQUAL "-")
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_COMMAND} -E env)
  foreach(dir lib/${OSTREL_CROSS_TRIPLET} usr/lib/${OSTREL_CROSS_TRIPLET}
              usr/lib/${OSTREL_CROSS_TRIPLET}/pulseaudio)
    list(APPEND CMAKE_CROSSCOMPILING_EMULATOR
         --modify LD_LIBRARY_PATH=path_list_append:${OSTREL_SYSROOT}/${dir})
  endforeach()
else()
  find_program(OSTREL_QEMU_PROGRAM ${OSTREL_QEMU}
    DOC "qemu-user, for the tests (Debian: qemu-user-static)")
  if(OSTREL_QEMU_PROGRAM)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_COMMAND} -E env
        QEMU_LD_PREFIX=${OSTREL_SYSROOT} ${OSTREL_QEMU_PROGRAM})
  endif()
endif()
