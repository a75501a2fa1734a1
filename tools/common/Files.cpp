#include "tools/common/Files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>

namespace tools {

// C stdio rather than streams: a stream reading a directory throws instead
// of failing, and the tools must answer with an error line, not an abort.
std::string ReadWholeFile(const std::string &Path, std::vector<std::uint8_t> &Bytes) {
  std::FILE *File = std::fopen(Path.c_str(), "rb");
  if (File == nullptr) {
    return Path + ": cannot read: " + std::strerror(errno);
  }
  Bytes.clear();
  std::uint8_t Chunk[4096];
  std::size_t Count;
  while ((Count = std::fread(Chunk, 1, sizeof Chunk, File)) != 0) {
    Bytes.insert(Bytes.end(), Chunk, Chunk + Count);
  }
  int Error = std::ferror(File) ? errno : 0;
  std::fclose(File);
  return Error == 0 ? "" : Path + ": cannot read: " + std::strerror(Error);
}

std::string WriteWholeFile(const std::string &Path, const std::vector<std::uint8_t> &Bytes) {
  std::FILE *File = std::fopen(Path.c_str(), "wb");
  if (File == nullptr) {
    return Path + ": cannot write: " + std::strerror(errno);
  }
  bool Written = std::fwrite(Bytes.data(), 1, Bytes.size(), File) == Bytes.size();
  int Error = Written ? 0 : errno;
  if (std::fclose(File) != 0 && Written) {
    Written = false;
    Error = errno;
  }
  if (!Written) {
    // A half-written table or path is worse than none; a device or pipe
    // named as the output is not ours to remove.
    struct stat Status;
    if (stat(Path.c_str(), &Status) == 0 && S_ISREG(Status.st_mode)) {
      std::remove(Path.c_str());
    }
    return Path + ": cannot write: " + std::strerror(Error);
  }
  return "";
}

}  // namespace tools
