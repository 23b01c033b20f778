# 32-bit ARM (Android's armeabi-v7a): Debian's arm-linux-gnueabihf cross g++ (armv7-a+fp: VFPv3-D16,
# Thumb-2 by default), tests under qemu-arm.
set(KILN_CROSS_TRIPLET arm-linux-gnueabihf)
set(KILN_CROSS_PROCESSOR armv7-a)
set(KILN_CROSS_QEMU qemu-arm)
# 64-bit file offsets and inode numbers, as Bionic has on every ABI: without them glibc's 32-bit
# readdir() and stat() fail with EOVERFLOW on a value that does not fit 32 bits (readdir does on
# ext4 under qemu-arm, whose 64-bit host kernel gives 64-bit directory offsets).
set(CMAKE_C_FLAGS_INIT "-D_FILE_OFFSET_BITS=64")
set(CMAKE_CXX_FLAGS_INIT "-D_FILE_OFFSET_BITS=64")
include(${CMAKE_CURRENT_LIST_DIR}/CrossDebian.cmake)
