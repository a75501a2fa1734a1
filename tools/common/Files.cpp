#include "tools/common/Files.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iterator>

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

// While a temporary file exists, SIGINT, SIGTERM and SIGHUP remove it before
// they end the tool as they would have; FILE itself is never touched. The
// path is copied into a static buffer so that the handler only calls unlink.
// A signal the tool was started ignoring (nohup) stays ignored.
constexpr int CleanupSignals[] = {SIGINT, SIGTERM, SIGHUP};
char gTemporaryPath[PATH_MAX + 1];
struct sigaction gPreviousActions[std::size(CleanupSignals)];
bool gHandled[std::size(CleanupSignals)];

extern "C" void RemoveTemporaryAndDie(int Signal) {
  unlink(gTemporaryPath);
  signal(Signal, SIG_DFL);
  raise(Signal);
}

sigset_t CleanupSignalSet() {
  sigset_t Set;
  sigemptyset(&Set);
  for (int Signal : CleanupSignals) {
    sigaddset(&Set, Signal);
  }
  return Set;
}

// Creates the temporary file from Template (mkstemp's rules) with the signals
// held off until the handlers know its name, so that no signal finds a file
// the handler cannot name.
int CreateGuardedTemporary(std::string &Template) {
  sigset_t Set = CleanupSignalSet();
  sigset_t Previous;
  sigprocmask(SIG_BLOCK, &Set, &Previous);
  int Descriptor = mkstemp(Template.data());
  if (Descriptor >= 0 && Template.size() < sizeof gTemporaryPath) {
    std::memcpy(gTemporaryPath, Template.c_str(), Template.size() + 1);
    struct sigaction Action {};
    Action.sa_handler = RemoveTemporaryAndDie;
    sigemptyset(&Action.sa_mask);
    for (std::size_t Index = 0; Index < std::size(CleanupSignals); Index++) {
      sigaction(CleanupSignals[Index], nullptr, &gPreviousActions[Index]);
      gHandled[Index] = gPreviousActions[Index].sa_handler == SIG_DFL;
      if (gHandled[Index]) {
        sigaction(CleanupSignals[Index], &Action, nullptr);
      }
    }
  }
  sigprocmask(SIG_SETMASK, &Previous, nullptr);
  return Descriptor;
}

// Renames the temporary file over Target (with a null Target, or when the
// rename fails, removes it) and puts the signals back as they were, as one
// step no signal can split; a signal that came meanwhile acts after, on a
// folder without the temporary file. 0, or -1 with errno from the rename.
int FinishGuardedTemporary(const std::string &Temporary, const std::string *Target) {
  sigset_t Set = CleanupSignalSet();
  sigset_t Previous;
  sigprocmask(SIG_BLOCK, &Set, &Previous);
  int Result = Target != nullptr ? rename(Temporary.c_str(), Target->c_str()) : 0;
  int Error = errno;
  if (Target == nullptr || Result != 0) {
    unlink(Temporary.c_str());
  }
  for (std::size_t Index = 0; Index < std::size(CleanupSignals); Index++) {
    if (gHandled[Index]) {
      sigaction(CleanupSignals[Index], &gPreviousActions[Index], nullptr);
      gHandled[Index] = false;
    }
  }
  gTemporaryPath[0] = '\0';
  sigprocmask(SIG_SETMASK, &Previous, nullptr);
  errno = Error;
  return Result;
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
  int Descriptor = CreateGuardedTemporary(Temporary);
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
  if (FinishGuardedTemporary(Temporary, Error.empty() ? &Target : nullptr) != 0) {
    Error = Reason(errno);
  }
  if (!Error.empty()) {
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

// The kind of a file that is not a regular one, in words.
const char *KindOf(mode_t Mode) {
  return S_ISDIR(Mode)    ? "a folder"
         : S_ISFIFO(Mode) ? "a FIFO"
         : S_ISCHR(Mode)  ? "a character device"
         : S_ISBLK(Mode)  ? "a block device"
         : S_ISSOCK(Mode) ? "a socket"
                          : "not a file";
}

// Opening never waits: O_NONBLOCK lets a FIFO open without a writer, and
// the flag is cleared after, so that a FIFO without a writer reads as empty
// at once and a stream with one is read as it comes. Regular takes only a
// regular file, never through a link, and checks that before any read.
std::string ReadFile(const std::string &Path, std::size_t Cap, bool Regular,
                     std::vector<std::uint8_t> &Bytes) {
  Bytes.clear();
  bool Stdin = Path == "-";
  int Flags = O_RDONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK | (Regular ? O_NOFOLLOW : 0);
  int Descriptor = Stdin ? STDIN_FILENO : open(Path.c_str(), Flags);
  if (Descriptor < 0) {
    return Path + ": cannot read: " +
           (Regular && errno == ELOOP ? std::string("a symbolic link, not a file of its own")
                                      : Reason(errno));
  }
  // A regular file is read into a block of its size, plus the byte that
  // shows it has grown; a stream's block doubles.
  std::size_t Room = StreamChunk;
  struct stat Status;
  bool Known = fstat(Descriptor, &Status) == 0;
  if (Known && S_ISREG(Status.st_mode)) {
    Room = std::min(static_cast<std::size_t>(Status.st_size), Cap) + 1;
  } else if (Regular) {
    if (!Stdin) {
      close(Descriptor);
    }
    return Path + ": cannot read: " + (Known ? KindOf(Status.st_mode) : Reason(errno)) +
           ", not a regular file";
  }
  if (!Stdin) {
    fcntl(Descriptor, F_SETFL, fcntl(Descriptor, F_GETFL) & ~O_NONBLOCK);
  }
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

}  // namespace

std::string InputName(const std::string &Path) {
  return Path == "-" ? "stdin" : Path;
}

std::string ReadWholeFile(const std::string &Path, std::size_t Cap,
                          std::vector<std::uint8_t> &Bytes) {
  return ReadFile(Path, Cap, false, Bytes);
}

std::string ReadRegularFile(const std::string &Path, std::size_t Cap,
                            std::vector<std::uint8_t> &Bytes) {
  return ReadFile(Path, Cap, true, Bytes);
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
