# 32-bit ARM with hardware floating point (Debian armhf) with Debian's cross compiler:
# cmake -DCMAKE_TOOLCHAIN_FILE=cmake/debian-armhf.cmake
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(DEBIAN_ARCH armhf)
set(DEBIAN_TRIPLET arm-linux-gnueabihf)
set(DEBIAN_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
# GCC notes on 32-bit ARM that the passing of some structures changed in GCC 7.1; every piece
# here is built by one GCC, so the notes say nothing about this build.
set(CMAKE_CXX_FLAGS_INIT -Wno-psabi)
