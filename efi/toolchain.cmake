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

set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
find_program(CMAKE_LINKER NAMES lld-link lld-link-14 REQUIRED)

# Nothing can be linked before the image rule exists, so probe by compiling only.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

# -mno-stack-arg-probe: no __chkstk on a target without a runtime to give it.
# -fno-jump-tables: every executable byte is code, which the image check reads.
set(DEVPATH_EFI_COMPILE_FLAGS "--target=${DEVPATH_EFI_TRIPLE} -ffreestanding -fno-exceptions -fno-rtti -fshort-wchar -nostdlib -nostdlibinc -mno-stack-arg-probe -fno-jump-tables ${arch_flags}")
set(CMAKE_C_FLAGS_INIT "${DEVPATH_EFI_COMPILE_FLAGS}")
set(CMAKE_CXX_FLAGS_INIT "${DEVPATH_EFI_COMPILE_FLAGS}")
# A Generic system gets no per-configuration flags from CMake; without these
# the MinSizeRel images were compiled at -O0.
foreach(lang C CXX)
  set(CMAKE_${lang}_FLAGS_MINSIZEREL_INIT "-Os -DNDEBUG")
  set(CMAKE_${lang}_FLAGS_RELEASE_INIT "-O2 -DNDEBUG")
  set(CMAKE_${lang}_FLAGS_DEBUG_INIT "-O0 -g")
endforeach()

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
