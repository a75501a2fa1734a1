// The boot path of a file on a disk's partition, from the disk's own
// partition table as libblkid reads it: HD(N,GPT,<partition GUID>,start,size)
// or HD(N,MBR,0x<signature>,start,size), then the file's path node.
#ifndef TOOLS_DEVPATH_DISK_H
#define TOOLS_DEVPATH_DISK_H

#include <cstdint>
#include <string>
#include <vector>

namespace devpath_tool {

// The whole binary path, its end node included. Disk is a block device or
// an image file; Loader takes '/' or '\' between its names. A partition that
// is not an EFI system partition gives a line in Notes; false with the
// reason in Error, which names the disk, when the disk cannot be read, has
// no partition table or no partition Part.
bool DiskBootPath(const std::string &Disk, std::uint32_t Part, const std::string &Loader,
                  std::vector<std::uint8_t> &Path, std::string &Error,
                  std::vector<std::string> &Notes);

}  // namespace devpath_tool

#endif
