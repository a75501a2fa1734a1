# devpath --version prints the project's version.
target_compile_definitions(devpath PRIVATE DEVPATH_VERSION="${PROJECT_VERSION}")
# UTF-8 conversion; the core folders take no library.
find_package(utf8cpp REQUIRED)
target_link_libraries(devpath PRIVATE utf8cpp)
# --disk reads a disk's partition table with libblkid (util-linux).
find_package(PkgConfig REQUIRED)
pkg_check_modules(BLKID REQUIRED IMPORTED_TARGET blkid)
target_link_libraries(devpath PRIVATE PkgConfig::BLKID)
