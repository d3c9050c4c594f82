# Cross build for 64-bit ARM (the phones' CPU) with Debian's aarch64 cross compiler and the
# :arm64 libraries installed next to the amd64 ones (`tools/deps.sh arm64`). Programs built
# here run under qemu's user-mode emulator, which is how CTest runs the tests.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

# Libraries, headers and CMake packages only from the target's side; tools from the host.
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu /usr)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)

# The emulator finds the arm64 loader and C library where multiarch put them (/lib/ld-linux-
# aarch64.so.1), the same libc6:arm64 the libraries above were built against. Pointing it at
# the cross compiler's own copy (-L /usr/aarch64-linux-gnu) mixes two builds of the C
# library, and every program that starts a thread then hangs.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64-static)
