// devpath boot-entries' folder reader on folders made from the input:
// regular files, FIFOs, folders and links (to a file beside them, to a FIFO,
// to /dev/stdin, to nothing) under variable names, near-names and any name.
// The reader must never wait on a FIFO or a link (libFuzzer's timeout
// catches a hang), and what boot-entries prints, as text and as --json,
// must be safe on a terminal and, for JSON, parse strictly and list every
// problem. No pool memory may leak.
//
// Input: a flags byte, then records of [kind] [name] [size, 2 bytes little
// endian] [content]; a name byte below 0xF0 picks one of Names with one of
// Guids, else the next (byte & 0x0F) + 1 bytes are the name itself.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utf8.h>
#include <nlohmann/json.hpp>

#include "sim/ProcessFirmware.h"
#include "tools/common/Escape.h"
#include "tools/devpath/BootEntries.h"
#include "tools/devpath/Commands.h"
#include "tools/devpath/Json.h"

namespace {

void Check(bool Holds) {
  if (!Holds) {
    std::abort();
  }
}

const char *const Names[] = {"Boot0000",     "Boot0001",
                             "Boot0002",     "Boot000A",
                             "Boot000a",     "BootOrder",
                             "BootCurrent",  "BootNext",
                             "Timeout",      "Driver0000",
                             "DriverOrder",  "SysPrep0001",
                             "SysPrepOrder", "PlatformRecovery0000",
                             "Boot10000",    "Boot",
                             "BootOrder-x"};
const char *const Guids[] = {"-8be4df61-93ca-11d2-aa0d-00e098032b8c",
                             "-8BE4DF61-93CA-11D2-AA0D-00E098032B8C",
                             "-8be4df61-93ca-11d2-aa0d-00e098032b8d", ""};

enum class Kind { File, Fifo, Folder, LinkToFile, LinkToFifo, LinkToStdin, LinkToNothing };
constexpr unsigned KindCount = 7;

// The folder of the input being run: made for it and removed after it, as
// libFuzzer ends a process without running atexit handlers.
std::string gFolder;

const std::string &Folder() {
  return gFolder;
}

void MakeFolder() {
  char Template[] = "/tmp/fuzz_boot_entries.XXXXXX";
  Check(mkdtemp(Template) != nullptr);
  gFolder = Template;
}

bool TerminalSafe(std::string_view Text, bool LineEnds) {
  if (!utf8::is_valid(Text.begin(), Text.end())) {
    return false;
  }
  for (auto At = Text.begin(); At != Text.end();) {
    char32_t Code = utf8::next(At, Text.end());
    bool Control = Code < 0x20 || (Code >= 0x7F && Code <= 0x9F) || Code == 0x061C ||
                   Code == 0x200E || Code == 0x200F || (Code >= 0x2028 && Code <= 0x202E) ||
                   (Code >= 0x2066 && Code <= 0x2069);
    if (Control && !(LineEnds && (Code == '\n' || Code == '\t'))) {
      return false;
    }
  }
  return true;
}

// Makes one entry; the name is made safe for a file system first.
void Make(Kind Type, std::string Name, const std::uint8_t *Content, std::size_t Size,
          const std::string &Beside, std::vector<std::string> &Made) {
  for (char &C : Name) {
    if (C == '/' || C == '\0') {
      C = '_';
    }
  }
  if (Name.empty() || Name == "." || Name == "..") {
    return;
  }
  std::string Path = Folder() + "/" + Name;
  struct stat Status;
  if (lstat(Path.c_str(), &Status) == 0) {
    return;  // named twice
  }
  switch (Type) {
    case Kind::File: {
      int Descriptor = open(Path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
      Check(Descriptor >= 0);
      Check(write(Descriptor, Content, Size) == static_cast<ssize_t>(Size));
      close(Descriptor);
      break;
    }
    case Kind::Fifo:
      Check(mkfifo(Path.c_str(), 0644) == 0);
      break;
    case Kind::Folder:
      Check(mkdir(Path.c_str(), 0755) == 0);
      break;
    case Kind::LinkToFile:
      Check(symlink(Beside.empty() ? "/dev/null" : Beside.c_str(), Path.c_str()) == 0);
      break;
    case Kind::LinkToFifo: {
      std::string Fifo = Folder() + "/.fifo";
      if (lstat(Fifo.c_str(), &Status) != 0) {
        Check(mkfifo(Fifo.c_str(), 0644) == 0);
        Made.push_back(Fifo);
      }
      Check(symlink(Fifo.c_str(), Path.c_str()) == 0);
      break;
    }
    case Kind::LinkToStdin:
      Check(symlink("/dev/stdin", Path.c_str()) == 0);
      break;
    case Kind::LinkToNothing:
      Check(symlink("nowhere", Path.c_str()) == 0);
      break;
  }
  Made.push_back(Path);
}

// Removes what Make made, and the folder.
void Empty(std::vector<std::string> &Made) {
  for (auto Path = Made.rbegin(); Path != Made.rend(); ++Path) {
    if (unlink(Path->c_str()) != 0) {
      Check(rmdir(Path->c_str()) == 0);
    }
  }
  Made.clear();
  Check(rmdir(gFolder.c_str()) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
  if (Size == 0) {
    return 0;
  }
  sim::Firmware &Firmware = sim::ProcessFirmware();
  std::size_t LiveBefore = Firmware.LiveAllocations();
  bool All = (Data[0] & 1) != 0;
  devpath_tool::TextFlags Flags{(Data[0] & 2) != 0, (Data[0] & 4) != 0,
                                (Data[0] & 6) == 0 && (Data[0] & 8) != 0};
  MakeFolder();
  std::vector<std::string> Made;
  std::string LastFile;
  for (std::size_t At = 1; At + 3 <= Size;) {
    auto Type = static_cast<Kind>(Data[At] % KindCount);
    std::uint8_t NameByte = Data[At + 1];
    At += 2;
    std::string Name;
    if (NameByte < 0xF0) {
      Name = std::string(Names[NameByte % std::size(Names)]) +
             Guids[(NameByte / std::size(Names)) % std::size(Guids)];
    } else {
      std::size_t Length = (NameByte & 0x0F) + 1;
      Length = std::min(Length, Size - At);
      Name.assign(reinterpret_cast<const char *>(Data + At), Length);
      At += Length;
    }
    if (At + 2 > Size) {
      break;
    }
    std::size_t Length = std::min<std::size_t>(Data[At] | Data[At + 1] << 8, Size - At - 2);
    const std::uint8_t *Content = Data + At + 2;
    At += 2 + Length;
    Make(Type, Name, Content, Length, LastFile, Made);
    if (Type == Kind::File) {
      LastFile = Folder() + "/" + Name;
    }
  }

  devpath_tool::BootReport Report;
  std::string Error;
  Check(devpath_tool::ReadBootEntries(Folder(), All, Flags, Report, Error));
  std::string Listing = devpath_tool::BootEntriesText(Report);
  if (!TerminalSafe(Listing, true)) {
    std::fwrite(Listing.data(), 1, Listing.size(), stderr);
    std::abort();
  }
  for (const std::string &Problem : Report.Problems) {
    Check(Problem.find('\n') == std::string::npos);
    Check(TerminalSafe(tools::EscapeControls(Problem), false));
  }
  std::string Document;
  devpath_tool::JsonWriter Out(true, [&Document](std::string_view Piece) { Document += Piece; });
  devpath_tool::WriteBootReport(Out, Report);
  Out.Finish();
  Check(TerminalSafe(Document, true) && nlohmann::json::accept(Document));
  nlohmann::json Parsed = nlohmann::json::parse(Document);
  Check(Parsed["problems"].size() == Report.Problems.size());
  Check(Parsed["entries"].size() == Report.Entries.size());
  Empty(Made);
  Check(Firmware.LiveAllocations() == LiveBefore);
  return 0;
}
