# Cross-building for 64-bit ARM Linux (Debian's arm64) against a sysroot of
# Debian's own packages: cmake --preset arm64, after scripts/arm arm64 has
# made build-arm64/sysroot.
set(OSTREL_DEB_ARCH arm64)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(OSTREL_CROSS_TRIPLET aarch64-linux-gnu)
set(OSTREL_QEMU qemu-aarch64-static)
include(${CMAKE_CURRENT_LIST_DIR}/debian_cross.cmake)
