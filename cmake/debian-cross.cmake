# What the Linux cross toolchain files share: Debian's cross compilers for the GNU triplet
# DEBIAN_TRIPLET and the target's libraries from Debian's multiarch packages (installed beside the
# build machine's with dpkg --add-architecture; scripts/setup arm64 or armhf). Programs the build
# runs itself (the window's icon export) and the tests run under qemu-user on those same
# libraries: the target's loader in /lib finds them in /usr/lib/TRIPLET. (Not with -L
# /usr/TRIPLET: that loader comes from the cross compiler's own C library, of another build
# than the multiarch libc.so.6 it then loads, and the two hang in the first pthread_create.)
# The files to name are debian-arm64.cmake and debian-armhf.cmake.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${DEBIAN_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${DEBIAN_TRIPLET}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${DEBIAN_TRIPLET})
set(PKG_CONFIG_EXECUTABLE ${DEBIAN_TRIPLET}-pkg-config)
set(CMAKE_CROSSCOMPILING_EMULATOR ${DEBIAN_QEMU})
# The packages' Architecture field, and the one dpkg-shlibdeps reads the libraries' symbols for.
set(IS_DEBIAN_ARCH ${DEBIAN_ARCH})
# Qt's code generators (moc, uic, rcc) are the build machine's.
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)
