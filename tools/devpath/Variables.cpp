/*
 * Keeps a map from variable name to file name for one folder, and reads, writes and removes global
 * variables through it. Open has to run first: it fills the map and finds out whether the folder
 * is an efivarfs, which decides how Write stores its bytes. Write and Remove both clear the file's
 * immutable flag beforehand and put it back when the change fails. Write then updates the map and
 * reads the file again through Read to compare it with what was asked for.
 */
#include "tools/devpath/Variables.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include "tools/common/Files.h"
#include "tools/common/Plural.h"
#include "tools/devpath/BootEntries.h"
#include "tools/devpath/LoadOption.h"
#include "tools/devpath/Options.h"

namespace devpath_tool {
namespace {

// statfs's f_type of Linux efivarfs.
constexpr unsigned long EfivarfsMagic = 0xDE5E81E4;

std::string Reason(int Error) {
  return std::strerror(Error);
}

// Lower case is refused, so Boot001A counts as a numbered variable and Boot001a does not.
bool IsUpperHex(char C) {
  return (C >= '0' && C <= '9') || (C >= 'A' && C <= 'F');
}

// The attributes go out lowest byte first, whatever the host's byte order: 0x00000007 becomes 07
// 00 00 00, followed by the value.
std::vector<std::uint8_t> FileBytes(const Variable &Contents) {
  std::vector<std::uint8_t> Bytes;
  Bytes.reserve(VariableAttributeBytes + Contents.Value.size());
  for (std::size_t Index = 0; Index < VariableAttributeBytes; Index++) {
    Bytes.push_back(static_cast<std::uint8_t>(Contents.Attributes >> (8 * Index)));
  }
  Bytes.insert(Bytes.end(), Contents.Value.begin(), Contents.Value.end());
  return Bytes;
}

// A file's immutable flag, which efivarfs sets on most variables and the
// kernel then refuses writes and removal for. A file system without such
// flags has none to clear.
class ImmutableFlag {
 public:
  explicit ImmutableFlag(std::string Path) : Path_(std::move(Path)) {}

  // Clears the flag when it is set; false with the reason in Error.
  bool Clear(std::string &Error) {
    int Descriptor = open(Path_.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (Descriptor < 0) {
      // A file that is not there yet has no flag to clear, so a missing file counts as success and
      // WasSet_ stays false.
      if (errno == ENOENT) {
        return true;
      }
      Error = Path_ + ": cannot open: " + Reason(errno);
      return false;
    }
    int Flags = 0;
    bool Cleared = true;
    // A failing FS_IOC_GETFLAGS is taken as a file system without flags, not as an error. The
    // other flags are written back as they were read.
    if (ioctl(Descriptor, FS_IOC_GETFLAGS, &Flags) == 0 && (Flags & FS_IMMUTABLE_FL) != 0) {
      Flags &= ~FS_IMMUTABLE_FL;
      if (ioctl(Descriptor, FS_IOC_SETFLAGS, &Flags) != 0) {
        Error = Path_ + ": cannot clear the immutable flag: " + Reason(errno);
        Cleared = false;
      } else {
        WasSet_ = true;
      }
    }
    close(Descriptor);
    return Cleared;
  }

  // Sets the flag again after a change that failed, when Clear cleared it.
  void Restore() {
    if (!WasSet_) {
      return;
    }
    // The flags are read afresh so that only the immutable bit changes. Failures here are dropped,
    // as the caller already has the error of the change itself to report.
    int Descriptor = open(Path_.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    int Flags = 0;
    if (Descriptor >= 0 && ioctl(Descriptor, FS_IOC_GETFLAGS, &Flags) == 0) {
      Flags |= FS_IMMUTABLE_FL;
      ioctl(Descriptor, FS_IOC_SETFLAGS, &Flags);
    }
    if (Descriptor >= 0) {
      close(Descriptor);
    }
  }

 private:
  std::string Path_;
  // True only once Clear has really removed the flag, so Restore never makes a file immutable that
  // was not so before.
  bool WasSet_ = false;
};

// efivarfs takes a variable in one write() of its attributes and value.
std::string WriteEfivarfs(const std::string &Path, const std::vector<std::uint8_t> &Bytes) {
  // O_NONBLOCK: a FIFO in the folder fails at once instead of waiting for a reader.
  int Descriptor = open(Path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
  if (Descriptor < 0) {
    return Reason(errno);
  }
  ssize_t Written;
  // Only a write interrupted before taking anything is repeated. A short count is reported instead
  // of continued, because a second write() would be taken as a whole variable of its own, its
  // first bytes read as attributes.
  do {
    Written = write(Descriptor, Bytes.data(), Bytes.size());
  } while (Written < 0 && errno == EINTR);
  std::string Error;
  if (Written < 0) {
    Error = Reason(errno);
  } else if (static_cast<std::size_t>(Written) != Bytes.size()) {
    Error = "only " + std::to_string(Written) + " of " + std::to_string(Bytes.size()) +
            " bytes were taken";
  }
  // An error from close counts too, but does not replace an earlier one. An empty result means
  // success.
  if (close(Descriptor) != 0 && Error.empty()) {
    Error = Reason(errno);
  }
  return Error;
}

}  // namespace

std::string GlobalVariableName(const std::string &FileName) {
  constexpr std::size_t GuidLength = sizeof GlobalVariableGuid - 1;
  // The shortest name accepted is one character, the dash and the GUID. This check also keeps the
  // subtractions below from wrapping around.
  if (FileName.size() < GuidLength + 2 || FileName[FileName.size() - GuidLength - 1] != '-') {
    return "";
  }
  std::string Guid = FileName.substr(FileName.size() - GuidLength);
  // Setting bit 0x20 turns A to F into a to f ('A' 0x41 becomes 'a' 0x61); other characters stay
  // as they are.
  std::transform(Guid.begin(), Guid.end(), Guid.begin(),
                 [](char C) { return static_cast<char>(C >= 'A' && C <= 'F' ? C | 0x20 : C); });
  return Guid == GlobalVariableGuid ? FileName.substr(0, FileName.size() - GuidLength - 1) : "";
}

bool InEfivarfs(const std::string &Path) {
  // f_type can be a signed type in which the magic number comes out negative, hence the cast
  // before comparing. A path statfs cannot examine counts as not efivarfs.
  struct statfs System;
  return statfs(Path.c_str(), &System) == 0 &&
         static_cast<unsigned long>(System.f_type) == EfivarfsMagic;
}

bool VariableFolder::Open(const std::string &Folder, bool ForChange, std::string &Error) {
  Folder_ = Folder;
  Files_.clear();
  DIR *Listing = opendir(Folder.c_str());
  if (Listing == nullptr) {
    Error = Folder + ": cannot read: " + Reason(errno);
    return false;
  }
  // readdir returns null both at the end and on an error; only errno, zeroed beforehand, tells
  // them apart. It is saved before closedir can change it.
  errno = 0;
  while (const dirent *Entry = readdir(Listing)) {
    std::string Name = GlobalVariableName(Entry->d_name);
    if (!Name.empty()) {
      Files_[Name] = Entry->d_name;
    }
  }
  int Failed = errno;
  closedir(Listing);
  if (Failed != 0) {
    Error = Folder + ": cannot read: " + Reason(Failed);
    return false;
  }
  Efivarfs_ = InEfivarfs(Folder);
  // Creating, renaming and unlinking files need both write and search permission on the folder
  // itself. Efivarfs_ is set before this, as the hints below depend on it.
  if (ForChange && access(Folder.c_str(), W_OK | X_OK) != 0) {
    int Failed = errno;
    Error = Folder + ": cannot write: " + Reason(Failed);
    if (Failed == EROFS && Efivarfs_) {
      Error += " (mount -o remount,rw " + Folder + " lets root change it)";
    } else if (Failed == EACCES && Efivarfs_) {
      Error += " (boot variables are changed as root)";
    }
    return false;
  }
  return true;
}

std::vector<std::uint16_t> VariableFolder::Numbers(const std::string &Prefix) const {
  std::vector<std::uint16_t> Found;
  for (const auto &File : Files_) {
    const std::string &Name = File.first;
    // With the prefix Boot, Boot001A gives 26. BootOrder is too long, and BootNext has the right
    // length but fails on its N. Four hex digits always fit in 16 bits, so stoul neither throws
    // nor is cut short.
    if (Name.size() == Prefix.size() + 4 && Name.compare(0, Prefix.size(), Prefix) == 0 &&
        std::all_of(Name.begin() + static_cast<long>(Prefix.size()), Name.end(), IsUpperHex)) {
      Found.push_back(
          static_cast<std::uint16_t>(std::stoul(Name.substr(Prefix.size()), nullptr, 16)));
    }
  }
  std::sort(Found.begin(), Found.end());
  return Found;
}

// A listed variable keeps its file's own spelling of the GUID, so a write goes to that file and
// not to a second one differing in case. An unlisted name gets the GUID as the constant spells it.
std::string VariableFolder::PathOf(const std::string &Name) const {
  auto File = Files_.find(Name);
  return Folder_ + "/" + (File != Files_.end() ? File->second : Name + "-" + GlobalVariableGuid);
}

bool VariableFolder::Read(const std::string &Name, std::optional<Variable> &Out,
                          std::string &Error) const {
  // An absent variable is success with Out empty, so callers must test Out as well as the result.
  // Presence is judged by the map, not by the disk.
  Out.reset();
  if (!Has(Name)) {
    return true;
  }
  std::vector<std::uint8_t> Bytes;
  Error = tools::ReadRegularFile(PathOf(Name), FileCap, Bytes);
  if (!Error.empty()) {
    return false;
  }
  if (Bytes.size() < VariableAttributeBytes) {
    Error = Name + ": " + tools::Plural(Bytes.size(), "byte", "bytes") +
            ", fewer than the 4 bytes of variable attributes";
    return false;
  }
  Out.emplace();
  Out->Attributes = ReadUnaligned32(Bytes.data());
  Out->Value.assign(Bytes.begin() + VariableAttributeBytes, Bytes.end());
  return true;
}

bool VariableFolder::Write(const std::string &Name, const Variable &Contents, std::string &Error) {
  std::string Path = PathOf(Name);
  bool Existed = Has(Name);
  ImmutableFlag Flag(Path);
  if (Existed && !Flag.Clear(Error)) {
    return false;
  }
  std::vector<std::uint8_t> Bytes = FileBytes(Contents);
  if (Efivarfs_) {
    Error = WriteEfivarfs(Path, Bytes);
    if (!Error.empty()) {
      Error = Path + ": cannot write: " + Error;
      // O_CREAT may have left a new file behind although the write failed. A file that existed
      // before is not unlinked.
      if (!Existed) {
        unlink(Path.c_str());
      }
    }
  } else {
    Error = tools::WriteWholeFile(Path, Bytes);
  }
  if (!Error.empty()) {
    Flag.Restore();
    return false;
  }
  // The map entry must be there before the read back, since Read reports an unlisted name as
  // absent. The +1 skips the slash after the folder.
  Files_[Name] = Path.substr(Folder_.size() + 1);
  std::optional<Variable> Back;
  if (!Read(Name, Back, Error)) {
    Error = Name + ": written, but cannot be read back: " + Error;
    return false;
  }
  // efivarfs shows the attributes the firmware keeps, which need not be
  // the bits written; the value must be the same.
  if (!Back || Back->Value != Contents.Value ||
      (!Efivarfs_ && Back->Attributes != Contents.Attributes)) {
    Error = Name + ": written, but reads back other bytes";
    return false;
  }
  return true;
}

bool VariableFolder::Remove(const std::string &Name, std::string &Error) {
  std::string Path = PathOf(Name);
  ImmutableFlag Flag(Path);
  // The kernel refuses to unlink an immutable file, so the flag goes first. A file already gone
  // passes both this step and the unlink, so removing an absent variable succeeds.
  if (!Flag.Clear(Error)) {
    return false;
  }
  if (unlink(Path.c_str()) != 0 && errno != ENOENT) {
    Error = Path + ": cannot remove: " + Reason(errno);
    Flag.Restore();
    return false;
  }
  Files_.erase(Name);
  return true;
}

}  // namespace devpath_tool
