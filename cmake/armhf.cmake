# Cross-building for 32-bit ARM Linux (Debian's armhf: ARMv7 with the
# hardware floating point) against a sysroot of Debian's own packages:
# cmake --preset armhf, after scripts/arm armhf has made build-armhf/sysroot.
set(OSTREL_DEB_ARCH armhf)
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(OSTREL_CROSS_TRIPLET arm-linux-gnueabihf)
set(OSTREL_QEMU qemu-arm-static)
include(${CMAKE_CURRENT_LIST_DIR}/debian_cross.cmake)
