# driver.efi: clang cross-compiles the core folders for the UEFI x64 ABI and
# lld-link writes the PE32+ image. No C library and no startup files exist on
# this target; efi/Runtime.cpp supplies the few symbols the compiler emits.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(DEVPATH_EFI_TRIPLE x86_64-unknown-windows)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
find_program(CMAKE_LINKER NAMES lld-link lld-link-14 REQUIRED)

# Nothing can be linked before the image rule exists, so probe by compiling only.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

# -mno-stack-arg-probe: no __chkstk on a target without a runtime to give it.
set(DEVPATH_EFI_COMPILE_FLAGS "--target=${DEVPATH_EFI_TRIPLE} -ffreestanding -fno-exceptions -fno-rtti -mno-red-zone -fshort-wchar -nostdlib -nostdlibinc -mno-stack-arg-probe -mgeneral-regs-only -fno-jump-tables")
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
