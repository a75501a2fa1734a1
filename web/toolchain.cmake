# The page's module: clang compiles the core folders for wasm32 and wasm-ld
# links them with no entry point. Like the efi target, there is no C library
# and no startup code; efi/Runtime.cpp gives the few symbols clang calls.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR wasm32)

# bulk-memory: block moves and fills are single instructions, which every
# browser of the last years runs.
set(DEVPATH_FREESTANDING_TARGET wasm32)
set(DEVPATH_FREESTANDING_FLAGS "-mbulk-memory -fvisibility=hidden")
include(${CMAKE_CURRENT_LIST_DIR}/../efi/Freestanding.cmake)
find_program(CMAKE_LINKER NAMES wasm-ld wasm-ld-14 REQUIRED)
