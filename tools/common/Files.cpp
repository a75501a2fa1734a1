#include "tools/common/Files.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tools/common/Streams.h"

namespace tools {
namespace {

// A temporary file is named ".NAME.XXXXXX" after the file it replaces; a long
// name is cut so that the temporary one stays within NAME_MAX.
constexpr std::size_t TemporaryNameStem = 64;
constexpr std::size_t StreamChunk = 65536;

std::string Reason(int Error) {
  return std::strerror(Error);
}

// "" or the reason of the failed write.
std::string WriteAll(int Descriptor, const std::uint8_t *Bytes, std::size_t Size) {
  while (Size != 0) {
    ssize_t Written = write(Descriptor, Bytes, Size);
    if (Written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return Reason(errno);
    }
    Bytes += Written;
    Size -= static_cast<std::size_t>(Written);
  }
  return "";
}

// The folder and name of Path, "." for a bare name.
void SplitPath(const std::string &Path, std::string &Folder, std::string &Name) {
  std::size_t Slash = Path.find_last_of('/');
  if (Slash == std::string::npos) {
    Folder = ".";
    Name = Path;
    return;
  }
  Folder = Slash == 0 ? "/" : Path.substr(0, Slash);
  Name = Path.substr(Slash + 1);
}

mode_t NewFileMode() {
  mode_t Mask = umask(0);
  umask(Mask);
  return 0666 & ~Mask;
}

// Writes a temporary file beside Target and renames it over Target;
// Existing describes the file being replaced, null for a new name.
std::string ReplaceFile(const std::string &Target, const struct stat *Existing,
                        const std::vector<std::uint8_t> &Bytes) {
  std::string Folder;
  std::string Name;
  SplitPath(Target, Folder, Name);
  std::string Temporary =
      Folder + (Folder == "/" ? "." : "/.") + Name.substr(0, TemporaryNameStem) + ".XXXXXX";
  int Descriptor = mkstemp(Temporary.data());
  if (Descriptor < 0) {
    return Reason(errno) + " (creating a temporary file in " + Folder + ")";
  }
  if (Existing != nullptr) {
    // Best effort, as for any file a user rewrites: only root may give a
    // file away. The mode is set after, as a change of owner clears set-id bits.
    if (fchown(Descriptor, Existing->st_uid, Existing->st_gid) != 0) {
      errno = 0;
    }
  }
  std::string Error;
  if (fchmod(Descriptor, Existing != nullptr ? Existing->st_mode & 07777 : NewFileMode()) != 0) {
    Error = Reason(errno);
  }
  if (Error.empty()) {
    Error = WriteAll(Descriptor, Bytes.data(), Bytes.size());
  }
  if (Error.empty() && fsync(Descriptor) != 0) {
    Error = Reason(errno);
  }
  if (close(Descriptor) != 0 && Error.empty()) {
    Error = Reason(errno);
  }
  if (Error.empty() && rename(Temporary.c_str(), Target.c_str()) != 0) {
    Error = Reason(errno);
  }
  if (!Error.empty()) {
    unlink(Temporary.c_str());
    return Error;
  }
  // The rename is durable once the folder is synced; a folder that cannot
  // be synced (some file systems refuse) still holds the whole new file.
  int FolderDescriptor = open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (FolderDescriptor >= 0) {
    fsync(FolderDescriptor);
    close(FolderDescriptor);
  }
  return "";
}

// A device or FIFO: there is no file to replace, only a stream to write.
std::string WriteInPlace(const std::string &Target, const std::vector<std::uint8_t> &Bytes) {
  int Descriptor = open(Target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (Descriptor < 0) {
    return Reason(errno);
  }
  std::string Error = WriteAll(Descriptor, Bytes.data(), Bytes.size());
  if (close(Descriptor) != 0 && Error.empty()) {
    Error = Reason(errno);
  }
  return Error;
}

// Where a write to Path lands and how; "" or the reason.
std::string WriteTo(const std::string &Path, const std::vector<std::uint8_t> &Bytes) {
  std::string Target = Path;
  struct stat Status;
  if (lstat(Path.c_str(), &Status) == 0 && S_ISLNK(Status.st_mode)) {
    char *Resolved = realpath(Path.c_str(), nullptr);
    if (Resolved == nullptr) {
      return errno == ENOENT ? "the symbolic link points to no file" : Reason(errno);
    }
    Target = Resolved;
    std::free(Resolved);
  }
  if (stat(Target.c_str(), &Status) != 0) {
    return errno == ENOENT ? ReplaceFile(Target, nullptr, Bytes) : Reason(errno);
  }
  if (S_ISREG(Status.st_mode)) {
    // Renaming needs only the folder's permission; the file's own is kept.
    return access(Target.c_str(), W_OK) != 0 ? Reason(errno) : ReplaceFile(Target, &Status, Bytes);
  }
  if (S_ISDIR(Status.st_mode)) {
    return Reason(EISDIR);
  }
  return WriteInPlace(Target, Bytes);
}

}  // namespace

std::string InputName(const std::string &Path) {
  return Path == "-" ? "stdin" : Path;
}

std::string ReadWholeFile(const std::string &Path, std::size_t Cap,
                          std::vector<std::uint8_t> &Bytes) {
  bool Stdin = Path == "-";
  int Descriptor = Stdin ? STDIN_FILENO : open(Path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (Descriptor < 0) {
    return Path + ": cannot read: " + Reason(errno);
  }
  // A regular file is read into a block of its size, plus the byte that
  // shows it has grown; a stream's block doubles.
  std::size_t Room = StreamChunk;
  struct stat Status;
  if (fstat(Descriptor, &Status) == 0 && S_ISREG(Status.st_mode)) {
    Room = std::min(static_cast<std::size_t>(Status.st_size), Cap) + 1;
  }
  Bytes.clear();
  std::size_t Count = 0;
  std::string Error;
  for (;;) {
    if (Count == Bytes.size()) {
      if (Count > Cap) {
        Error = InputName(Path) + ": larger than " + std::to_string(Cap) +
                " bytes, the most this input may hold";
        break;
      }
      Bytes.resize(std::min(Cap + 1, Count == 0 ? Room : std::max(2 * Count, Count + StreamChunk)));
    }
    ssize_t Got = read(Descriptor, Bytes.data() + Count, Bytes.size() - Count);
    if (Got > 0) {
      Count += static_cast<std::size_t>(Got);
    } else if (Got == 0) {
      break;
    } else if (errno != EINTR) {
      Error = InputName(Path) + ": cannot read: " + Reason(errno);
      break;
    }
  }
  if (!Stdin) {
    close(Descriptor);
  }
  Bytes.resize(Error.empty() ? Count : 0);
  return Error;
}

std::string WriteWholeFile(const std::string &Path, const std::vector<std::uint8_t> &Bytes) {
  if (Path == "-") {
    PrintOut(std::string_view(reinterpret_cast<const char *>(Bytes.data()), Bytes.size()));
    return FlushOut();
  }
  std::string Error = WriteTo(Path, Bytes);
  return Error.empty() ? "" : Path + ": cannot write: " + Error;
}

}  // namespace tools
