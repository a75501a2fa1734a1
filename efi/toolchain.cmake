# The efi images: clang cross-compiles the core folders for a UEFI target and
# lld-link writes the PE image. DEVPATH_EFI_ARCH picks the architecture
# (x86-64, aarch64 or arm), whose facts efi/architectures.ini holds. No C
# library and no startup files exist on these targets; efi/Runtime.cpp
# supplies the few symbols the compiler emits.
set(CMAKE_SYSTEM_NAME Generic)
if(NOT DEVPATH_EFI_ARCH)
  set(DEVPATH_EFI_ARCH x86-64)
endif()
set(DEVPATH_EFI_ARCH ${DEVPATH_EFI_ARCH} CACHE STRING "The efi images' architecture: x86-64, aarch64 or arm")
# try_compile runs this file again in a project of its own.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES DEVPATH_EFI_ARCH)
include(${CMAKE_CURRENT_LIST_DIR}/Architecture.cmake)
devpath_efi_fact(${DEVPATH_EFI_ARCH} clang-target DEVPATH_EFI_TRIPLE)
devpath_efi_fact(${DEVPATH_EFI_ARCH} compile-flags arch_flags)
devpath_efi_fact(${DEVPATH_EFI_ARCH} link-machine DEVPATH_EFI_LINK_MACHINE)
string(REGEX REPLACE "-.*" "" CMAKE_SYSTEM_PROCESSOR ${DEVPATH_EFI_TRIPLE})

# -mno-stack-arg-probe: no __chkstk on a target without a runtime to give it.
# -fno-jump-tables: every executable byte is code, which the image check reads.
set(DEVPATH_FREESTANDING_TARGET ${DEVPATH_EFI_TRIPLE})
set(DEVPATH_FREESTANDING_FLAGS "-mno-stack-arg-probe -fno-jump-tables ${arch_flags}")
include(${CMAKE_CURRENT_LIST_DIR}/Freestanding.cmake)
find_program(CMAKE_LINKER NAMES lld-link lld-link-14 REQUIRED)
