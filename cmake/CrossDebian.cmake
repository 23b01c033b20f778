# Cross-compiling for a phone's processor with Debian's cross toolchain (crossbuild-essential-*)
# against the multiarch builds of our library packages, installed by scripts/cross-deps. Included
# by the toolchain files beside it, which set KILN_CROSS_TRIPLET, KILN_CROSS_PROCESSOR and
# KILN_CROSS_QEMU. The tests run under qemu-user through CTest's cross-compiling emulator.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${KILN_CROSS_PROCESSOR})
# Libraries, CMake packages and pkg-config files come from /usr/lib/<triplet> (multiarch).
set(CMAKE_LIBRARY_ARCHITECTURE ${KILN_CROSS_TRIPLET})

find_program(KILN_CROSS_CXX ${KILN_CROSS_TRIPLET}-g++)
find_program(KILN_CROSS_CC ${KILN_CROSS_TRIPLET}-gcc)
find_program(KILN_CROSS_EMULATOR ${KILN_CROSS_QEMU})
find_program(KILN_CROSS_PKG_CONFIG ${KILN_CROSS_TRIPLET}-pkg-config)
if(NOT KILN_CROSS_CXX OR NOT KILN_CROSS_CC OR NOT KILN_CROSS_EMULATOR OR NOT KILN_CROSS_PKG_CONFIG)
    message(FATAL_ERROR "The ${KILN_CROSS_TRIPLET} cross toolchain or ${KILN_CROSS_QEMU} is "
                        "missing: run scripts/install-deps --cross")
endif()
set(CMAKE_C_COMPILER ${KILN_CROSS_CC})
set(CMAKE_CXX_COMPILER ${KILN_CROSS_CXX})
set(PKG_CONFIG_EXECUTABLE ${KILN_CROSS_PKG_CONFIG} CACHE FILEPATH "pkg-config for the target")
# The emulator finds the target's dynamic loader and libc under the cross toolchain's folder;
# the multiarch libraries are in their usual places.
set(CMAKE_CROSSCOMPILING_EMULATOR ${KILN_CROSS_EMULATOR} -L /usr/${KILN_CROSS_TRIPLET})
