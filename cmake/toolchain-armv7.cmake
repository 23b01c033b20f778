# 32-bit ARM (Android's armeabi-v7a): Debian's arm-linux-gnueabihf cross g++ (armv7-a+fp: VFPv3-D16,
# Thumb-2 by default), tests under qemu-arm.
set(KILN_CROSS_TRIPLET arm-linux-gnueabihf)
set(KILN_CROSS_PROCESSOR armv7-a)
set(KILN_CROSS_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/CrossDebian.cmake)
