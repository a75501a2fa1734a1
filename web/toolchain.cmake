# The page's module: clang compiles the core folders for wasm32 and wasm-ld
# links them with no entry point. Like the efi target, there is no C library
# and no startup code; efi/Runtime.cpp gives the few symbols clang calls.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR wasm32)

set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
find_program(CMAKE_LINKER NAMES wasm-ld wasm-ld-14 REQUIRED)

set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

# bulk-memory: block moves and fills are single instructions, which every
# browser of the last years runs.
set(DEVPATH_WASM_COMPILE_FLAGS "--target=wasm32 -ffreestanding -fno-exceptions -fno-rtti -nostdlib -nostdlibinc -fshort-wchar -mbulk-memory -fvisibility=hidden")
set(CMAKE_C_FLAGS_INIT "${DEVPATH_WASM_COMPILE_FLAGS}")
set(CMAKE_CXX_FLAGS_INIT "${DEVPATH_WASM_COMPILE_FLAGS}")
foreach(lang C CXX)
  set(CMAKE_${lang}_FLAGS_MINSIZEREL_INIT "-Os -DNDEBUG")
  set(CMAKE_${lang}_FLAGS_RELEASE_INIT "-O2 -DNDEBUG")
  set(CMAKE_${lang}_FLAGS_DEBUG_INIT "-O0 -g")
endforeach()

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
