# Debian and RPM packages of what cmake --install puts under the prefix:
#   cmake -S . -B build-package -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
#   cmake --build build-package && cd build-package && cpack -G DEB (or RPM)
set(CPACK_PACKAGE_NAME ostrel)
set(CPACK_PACKAGE_VENDOR "${OSTREL_DEVELOPER}")
set(CPACK_PACKAGE_CONTACT "${OSTREL_MAINTAINER}")
set(CPACK_PACKAGE_HOMEPAGE_URL "${OSTREL_HOMEPAGE}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "board of where the primes fall among 0 to ${OSTREL_LASTNUMBER}")
set(CPACK_PACKAGE_DESCRIPTION
  "Ostrel draws a board of ${OSTREL_SQUARECOUNT} by ${OSTREL_SQUARECOUNT} cells, one after another, for
the numbers 0 to ${OSTREL_LASTNUMBER}. Each cell stands for a decade of ten numbers;
for each of its numbers ending in 1, 3, 7 or 9 that is prime, a white line
runs from the cell's centre to one of its corners.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_IGNORE_FILES "/build[^/]*/" "/\\\\.git/")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Worked out from the binary's shared libraries by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# A cross build (cmake/debian_cross.cmake) packs for its architecture, with
# dependencies worked out from that architecture's libraries in the sysroot:
# dpkg-shlibdeps looks for them there, and for their packages, shlibs and
# symbols in the sysroot's package database, which scripts/arm writes.
if(OSTREL_DEB_ARCH)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${OSTREL_DEB_ARCH})
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
    ${OSTREL_SYSROOT}/lib/${OSTREL_CROSS_TRIPLET}
    ${OSTREL_SYSROOT}/usr/lib/${OSTREL_CROSS_TRIPLET})
  if(OSTREL_SDL12_COMPAT_ONLY)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS libsdl1.2-compat-shim)
  endif()
  set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/cpack-cross.cmake)
  file(WRITE ${CPACK_PROJECT_CONFIG_FILE}
    "set(ENV{DEB_HOST_ARCH} ${OSTREL_DEB_ARCH})\n"
    "set(ENV{DPKG_ADMINDIR} ${OSTREL_SYSROOT}/var/lib/dpkg)\n")
endif()

set(CPACK_RPM_FILE_NAME RPM-DEFAULT)
set(CPACK_RPM_PACKAGE_SUMMARY
  "Board of where the primes fall among 0 to ${OSTREL_LASTNUMBER}")
# No build-id links under /usr/lib: a program of this size gains nothing by
# them, and they are files that two packages can clash on.
set(CPACK_RPM_SPEC_MORE_DEFINE
  "%define packager ${OSTREL_MAINTAINER}\n%define _build_id_links none")
set(CPACK_RPM_PACKAGE_LICENSE "Proprietary")
# Where the distributions that still sort packages by group put mathematics
# (openSUSE's list), as Debian's section is math.
set(CPACK_RPM_PACKAGE_GROUP "Productivity/Scientific/Math")
set(CPACK_RPM_PACKAGE_URL "${OSTREL_HOMEPAGE}")
set(CPACK_RPM_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
# The folders the system owns are not the package's.
set(CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION
  /usr/share/applications /usr/share/icons /usr/share/icons/hicolor
  /usr/share/metainfo /usr/share/man /usr/share/man/man1 /usr/share/doc)
foreach(size scalable 16x16 22x22 24x24 32x32 48x48 64x64 128x128 256x256)
  list(APPEND CPACK_RPM_EXCLUDE_FROM_AUTO_FILELIST_ADDITION
    /usr/share/icons/hicolor/${size} /usr/share/icons/hicolor/${size}/apps)
endforeach()

include(CPack)
