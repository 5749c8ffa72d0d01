# What the ARM toolchain files (arm64.cmake, armhf.cmake) share: Debian's
# cross compiler for OSTREL_CROSS_TRIPLET, the sysroot that scripts/arm
# unpacks Debian's OSTREL_DEB_ARCH packages into (OSTREL_SYSROOT, which the
# presets name), and qemu-user to run what is built for the tests.
set(CMAKE_SYSTEM_NAME Linux)
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES OSTREL_SYSROOT)
if(NOT OSTREL_SYSROOT OR NOT EXISTS "${OSTREL_SYSROOT}/usr/include/SDL/SDL.h")
  message(FATAL_ERROR "no ${OSTREL_DEB_ARCH} sysroot in '${OSTREL_SYSROOT}': "
                      "scripts/arm ${OSTREL_DEB_ARCH} makes it")
endif()

find_program(OSTREL_CROSS_CXX ${OSTREL_CROSS_TRIPLET}-g++
  DOC "Debian's cross compiler (crossbuild-essential-${OSTREL_DEB_ARCH})")
if(NOT OSTREL_CROSS_CXX)
  message(FATAL_ERROR "no ${OSTREL_CROSS_TRIPLET}-g++; install it (Debian: "
                      "crossbuild-essential-${OSTREL_DEB_ARCH})")
endif()
set(CMAKE_CXX_COMPILER ${OSTREL_CROSS_CXX})
set(CMAKE_LIBRARY_ARCHITECTURE ${OSTREL_CROSS_TRIPLET})

# The compiler keeps its own C library (/usr/${OSTREL_CROSS_TRIPLET}) and
# takes everything else from the sysroot.
set(CMAKE_SYSROOT ${OSTREL_SYSROOT})
set(CMAKE_FIND_ROOT_PATH ${OSTREL_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_SYSROOT_DIR} ${OSTREL_SYSROOT})
set(ENV{PKG_CONFIG_LIBDIR}
    "${OSTREL_SYSROOT}/usr/lib/${OSTREL_CROSS_TRIPLET}/pkgconfig:${OSTREL_SYSROOT}/usr/share/pkgconfig")

# The tests and their discovery run under the static qemu; the ARM programs
# that they start in turn reach it through binfmt_misc, and find their
# libraries in the sysroot through QEMU_LD_PREFIX, which they inherit.
find_program(OSTREL_QEMU_PROGRAM ${OSTREL_QEMU}
  DOC "qemu-user, for the tests (Debian: qemu-user-static)")
if(OSTREL_QEMU_PROGRAM)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_COMMAND} -E env
      QEMU_LD_PREFIX=${OSTREL_SYSROOT} ${OSTREL_QEMU_PROGRAM})
endif()
