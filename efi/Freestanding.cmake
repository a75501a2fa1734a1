# What the freestanding clang builds share, the efi images' and the page's: no
# C library and no startup files, so the compiler is probed by compiling only,
# and a Generic system gets no per-configuration flags from CMake (without
# these the MinSizeRel images were compiled at -O0). The including toolchain
# sets DEVPATH_FREESTANDING_TARGET and its own DEVPATH_FREESTANDING_FLAGS.
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

set(DEVPATH_FREESTANDING_COMPILE_FLAGS "--target=${DEVPATH_FREESTANDING_TARGET} -ffreestanding -fno-exceptions -fno-rtti -fshort-wchar -nostdlib -nostdlibinc ${DEVPATH_FREESTANDING_FLAGS}")
foreach(lang C CXX)
  set(CMAKE_${lang}_FLAGS_INIT "${DEVPATH_FREESTANDING_COMPILE_FLAGS}")
  set(CMAKE_${lang}_FLAGS_MINSIZEREL_INIT "-Os -DNDEBUG")
  set(CMAKE_${lang}_FLAGS_RELEASE_INIT "-O2 -DNDEBUG")
  set(CMAKE_${lang}_FLAGS_DEBUG_INIT "-O0 -g")
endforeach()

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
