# 64-bit ARM (Android's arm64-v8a): Debian's aarch64-linux-gnu cross g++, tests under qemu-aarch64.
set(KILN_CROSS_TRIPLET aarch64-linux-gnu)
set(KILN_CROSS_PROCESSOR aarch64)
set(KILN_CROSS_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/CrossDebian.cmake)
