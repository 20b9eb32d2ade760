# 64-bit ARM (Debian arm64) with Debian's cross compiler: cmake -DCMAKE_TOOLCHAIN_FILE=cmake/debian-arm64.cmake
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(DEBIAN_ARCH arm64)
set(DEBIAN_TRIPLET aarch64-linux-gnu)
set(DEBIAN_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
