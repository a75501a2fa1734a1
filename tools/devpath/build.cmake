# devpath --version prints the project's version.
target_compile_definitions(devpath PRIVATE DEVPATH_VERSION="${PROJECT_VERSION}")
# UTF-8 conversion; the core folders take no library.
find_package(utf8cpp REQUIRED)
target_link_libraries(devpath PRIVATE utf8cpp)
# --disk reads a disk's partition table with libblkid (util-linux), which is
# loaded then (tools/devpath/Blkid.h): only its header is used here.
find_package(PkgConfig REQUIRED)
pkg_check_modules(BLKID REQUIRED blkid)
target_include_directories(devpath PRIVATE ${BLKID_INCLUDE_DIRS})
# dlopen is in libc since glibc 2.34; older ones keep it in libdl.
include(CheckSymbolExists)
check_symbol_exists(dlopen dlfcn.h DEVPATH_LIBC_HAS_DLOPEN)
if(NOT DEVPATH_LIBC_HAS_DLOPEN)
  target_link_libraries(devpath PRIVATE ${CMAKE_DL_LIBS})
endif()
