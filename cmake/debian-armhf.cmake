# 32-bit ARM with hardware floating point (Debian armhf) with Debian's cross compiler:
# cmake -DCMAKE_TOOLCHAIN_FILE=cmake/debian-armhf.cmake
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(DEBIAN_ARCH armhf)
set(DEBIAN_TRIPLET arm-linux-gnueabihf)
set(DEBIAN_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
