/*
 * Turns the files of an efivars folder into a BootReport, and a BootReport into text.
 * ReadBootEntries lists the folder once through FolderReader, which maps variable names to file
 * paths; later lookups go by that map, so List has to run first. ReadKind then merges an order
 * variable with the entries present and decodes them. Trouble with a single variable becomes a
 * line in Problems and reading goes on; only a folder that cannot be listed makes the whole call
 * fail. The reader and ReadKind fill the same report, where Shown turns true once a number, an
 * order or an entry has been read.
 */
#include "tools/devpath/BootEntries.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <utility>

#include <dirent.h>

#include "tools/common/Escape.h"
#include "tools/common/Files.h"
#include "tools/common/Plural.h"
#include "tools/devpath/Guids.h"
#include "tools/devpath/Options.h"
#include "tools/devpath/Variables.h"

namespace devpath_tool {
namespace {

constexpr std::uint16_t TimeoutWaitForKey = 0xFFFF;

// The load option variables, in the order they are listed; each kind's
// order variable, when it has one, says which come first.
struct EntryKind {
  const char *Prefix;
  const char *Order;
  bool Always;  // listed without --all
};

// The row order is both the reading order and the printing order. WriteBootReport keeps its own
// list of order variables, so a new Order here needs a key there too.
constexpr EntryKind Kinds[] = {
    {"Boot", "BootOrder", true},
    {"Driver", "DriverOrder", false},
    {"SysPrep", "SysPrepOrder", false},
    {"PlatformRecovery", nullptr, false},
};

// Four upper-case digits, the same form EntryNumber accepts, so a prefix plus this text is again a
// key of the reader's map: 26 gives "001A".
std::string Number4(std::uint16_t Number) {
  char Text[8];
  std::snprintf(Text, sizeof Text, "%04X", Number);
  return Text;
}

bool IsUpperHex(char C) {
  return (C >= '0' && C <= '9') || (C >= 'A' && C <= 'F');
}

// The #### of Name for Prefix####, or nothing.
std::optional<std::uint16_t> EntryNumber(const std::string &Name, const std::string &Prefix) {
  // The length test alone would let "BootNext" through as an entry of "Boot"; the digit test turns
  // it away, and lower-case digits with it. With exactly four hex digits left, stoul cannot throw
  // and the value fits 16 bits.
  if (Name.size() != Prefix.size() + 4 || Name.compare(0, Prefix.size(), Prefix) != 0 ||
      !std::all_of(Name.begin() + static_cast<long>(Prefix.size()), Name.end(), IsUpperHex)) {
    return std::nullopt;
  }
  return static_cast<std::uint16_t>(std::stoul(Name.substr(Prefix.size()), nullptr, 16));
}

class FolderReader {
 public:
  FolderReader(std::string Folder, BootReport &Report)
      : Folder_(std::move(Folder)), Report_(Report) {}

  // The names of the folder's global variables and their files.
  bool List(std::string &Error) {
    DIR *Listing = opendir(Folder_.c_str());
    if (Listing == nullptr) {
      Error = Folder_ + ": cannot read: " + std::strerror(errno);
      return false;
    }
    // readdir returns null both at the end and on failure, and only a changed errno tells them
    // apart.
    errno = 0;
    while (const dirent *Entry = readdir(Listing)) {
      // An empty name marks a file that is not a global variable; it is passed over without a
      // problem line.
      std::string Name = GlobalVariableName(Entry->d_name);
      if (!Name.empty()) {
        Files_[Name] = Folder_ + "/" + Entry->d_name;
      }
    }
    // Taken before closedir, which may set errno itself.
    int Failed = errno;
    closedir(Listing);
    if (Failed != 0) {
      Error = Folder_ + ": cannot read: " + std::strerror(Failed);
      return false;
    }
    return true;
  }

  bool Has(const std::string &Name) const { return Files_.count(Name) != 0; }

  // The numbers of the Prefix#### variables, ascending.
  std::vector<std::uint16_t> Numbers(const std::string &Prefix) const {
    std::vector<std::uint16_t> Found;
    for (const auto &File : Files_) {
      if (std::optional<std::uint16_t> Number = EntryNumber(File.first, Prefix)) {
        Found.push_back(*Number);
      }
    }
    std::sort(Found.begin(), Found.end());
    return Found;
  }

  // The whole file of a variable, its 4 attribute bytes first; false after
  // a problem line.
  bool File(const std::string &Name, std::vector<std::uint8_t> &Bytes) {
    // at throws for a name that was not listed, so callers either ask Has first or use a name made
    // from Numbers.
    std::string Error = tools::ReadRegularFile(Files_.at(Name), FileCap, Bytes);
    if (!Error.empty()) {
      Problem(Error);
      return false;
    }
    if (Bytes.size() < VariableAttributeBytes) {
      Problem(Name + ": " + tools::Plural(Bytes.size(), "byte", "bytes") +
              ", fewer than the 4 bytes of variable attributes");
      return false;
    }
    return true;
  }

  // A UINT16 variable such as BootCurrent; nothing when absent or bad.
  std::optional<std::uint16_t> Number(const std::string &Name) {
    std::vector<std::uint8_t> Bytes;
    if (!Has(Name) || !File(Name, Bytes)) {
      return std::nullopt;
    }
    // File has already made sure of the 4 attribute bytes, so the subtraction in the message
    // cannot wrap.
    if (Bytes.size() != VariableAttributeBytes + 2) {
      Problem(Name + ": " + tools::Plural(Bytes.size() - VariableAttributeBytes, "byte", "bytes") +
              " of value, not the 2 of a number");
      return std::nullopt;
    }
    Report_.Shown = true;
    return ReadUnaligned16(Bytes.data() + VariableAttributeBytes);
  }

  // An order variable's list of entry numbers.
  std::optional<std::vector<std::uint16_t>> Order(const std::string &Name) {
    std::vector<std::uint8_t> Bytes;
    if (!Has(Name) || !File(Name, Bytes)) {
      return std::nullopt;
    }
    std::size_t Size = Bytes.size() - VariableAttributeBytes;
    if (Size % 2 != 0) {
      Problem(Name + ": " + tools::Plural(Size, "byte", "bytes") +
              " of value, not a whole number of 2-byte entries; the last byte is left out");
    }
    std::vector<std::uint16_t> Numbers;
    // Stops before an odd last byte: a value of 5 bytes gives the numbers at 0 and 2, and 4 + 2 is
    // past the end. An empty value gives an empty list, which is not the same as no list.
    for (std::size_t At = 0; At + 2 <= Size; At += 2) {
      Numbers.push_back(ReadUnaligned16(Bytes.data() + VariableAttributeBytes + At));
    }
    Report_.Shown = true;
    return Numbers;
  }

  void Problem(const std::string &Line) { Report_.Problems.push_back(Line); }

 private:
  std::string Folder_;
  BootReport &Report_;
  std::map<std::string, std::string> Files_;  // variable name to file path
};

// Lists the entries the order variable names, in its order, then the remaining ones ascending.
// With an order of 3, 1, 3, 7 and entries 0, 1 and 3 present, Listed becomes 3, 1, 0 with InOrder
// 2; the second 3 and the absent 7 each give a problem line.
void ReadKind(FolderReader &Reader, const EntryKind &Kind, TextFlags Flags, BootReport &Report) {
  std::vector<std::uint16_t> Present = Reader.Numbers(Kind.Prefix);
  std::vector<std::uint16_t> Listed;
  if (Kind.Order != nullptr) {
    OrderList Order{Kind.Order, Reader.Order(Kind.Order)};
    if (Order.Numbers) {
      for (std::uint16_t Number : *Order.Numbers) {
        std::string Name = Kind.Prefix + Number4(Number);
        if (std::find(Listed.begin(), Listed.end(), Number) != Listed.end()) {
          Reader.Problem(std::string(Kind.Order) + " names " + Name + " more than once");
        } else if (!std::binary_search(Present.begin(), Present.end(), Number)) {
          Reader.Problem(std::string(Kind.Order) + " names " + Name + ", which is absent");
        } else {
          Listed.push_back(Number);
        }
      }
    } else if (!Reader.Has(Kind.Order) && !Present.empty()) {
      Reader.Problem(std::string(Kind.Order) + ": absent; the " + Kind.Prefix +
                     "#### entries are listed by number");
    }
    // Added even without numbers; the text and JSON writers test Numbers before using it.
    Report.Orders.push_back(std::move(Order));
  }
  std::size_t InOrder = Listed.size();
  for (std::uint16_t Number : Present) {
    if (std::find(Listed.begin(), Listed.end(), Number) == Listed.end()) {
      Listed.push_back(Number);
    }
  }
  for (std::size_t Index = 0; Index < Listed.size(); Index++) {
    // InOrder comes from the place in Listed, not in Report.Entries, so an entry skipped below
    // does not shift the flag of those after it.
    BootEntry Entry{
        Kind.Prefix + Number4(Listed[Index]), Kind.Prefix, Listed[Index], Index < InOrder, {}};
    std::vector<std::uint8_t> File;
    if (!Reader.File(Entry.Name, File)) {
      continue;
    }
    std::string Error;
    // The file goes in whole, its variable attribute bytes included.
    if (!DecodeLoadOption(File.data(), File.size(), true, Flags, Entry.Option, Error)) {
      Reader.Problem(Entry.Name + ": " + Error);
      continue;
    }
    Report.Shown = true;
    Report.Entries.push_back(std::move(Entry));
  }
}

std::string Shown(const std::string &Text) {
  return tools::EscapeControls(Text);
}

std::string PathLine(const OptionPath &Path) {
  return Shown(Path.Text) + GuidComment(Path.Text);
}

// The head line carries the name, "*" for an active entry, the description and, after a tab, the
// first path. Further paths get indented lines counted from 2.
std::string EntryText(const BootEntry &Entry) {
  const DecodedOption &Option = Entry.Option;
  bool Active = (Option.Attributes & LoadOptionActive) != 0;
  std::string Out = Entry.Name + (Active ? "* " : "  ") + Shown(Option.Description);
  if (!Option.Paths.empty()) {
    Out += "\t" + PathLine(Option.Paths[0]);
  }
  Out += "\n";
  const std::string Indent = "    ";
  for (std::size_t Index = 1; Index < Option.Paths.size(); Index++) {
    Out +=
        Indent + "path " + std::to_string(Index + 1) + ": " + PathLine(Option.Paths[Index]) + "\n";
  }
  if (Option.Paths.empty()) {
    Out += Indent + "paths: none\n";
  }
  // The active bit already shows as the "*", so this line appears only when another bit is set; it
  // then describes the full value.
  if ((Option.Attributes & ~LoadOptionActive) != 0) {
    Out += Indent + "attributes: " + OptionAttributesText(Option.Attributes) + "\n";
  }
  if (Option.Form != DataForm::None) {
    std::string Lines = OptionalDataLines(Option, false);
    for (std::size_t At = 0; At < Lines.size();) {
      // Each line is copied with its newline. The last one must end in a newline too, since npos +
      // 1 is 0 and would send At back to the start.
      std::size_t End = Lines.find('\n', At) + 1;
      Out += Indent + Lines.substr(At, End - At);
      At = End;
    }
  }
  return Out;
}

// Numbers must hold a list, which BootEntriesText checks before the call. The result looks like
// "BootOrder: 0003,0001", or just "BootOrder:" for an empty list.
std::string OrderText(const OrderList &Order) {
  std::string Out = Order.Name + ":";
  const char *Separator = " ";
  for (std::uint16_t Number : *Order.Numbers) {
    Out += Separator + Number4(Number);
    Separator = ",";
  }
  return Out + "\n";
}

}  // namespace

bool ReadBootEntries(const std::string &Folder, bool All, TextFlags Flags, BootReport &Report,
                     std::string &Error) {
  // Clears what an earlier call left, and has to come before the reader starts adding to the same
  // report.
  Report = BootReport{};
  Report.Folder = Folder;
  FolderReader Reader(Folder, Report);
  if (!Reader.List(Error)) {
    return false;
  }
  Report.Efivarfs = InEfivarfs(Folder);
  Report.BootCurrent = Reader.Number("BootCurrent");
  Report.BootNext = Reader.Number("BootNext");
  Report.Timeout = Reader.Number("Timeout");
  for (const EntryKind &Kind : Kinds) {
    if (Kind.Always || All) {
      ReadKind(Reader, Kind, Flags, Report);
    }
  }
  return true;
}

std::string BootEntriesText(const BootReport &Report) {
  std::string Out;
  if (Report.BootCurrent) {
    Out += "BootCurrent: " + Number4(*Report.BootCurrent) + "\n";
  }
  if (Report.BootNext) {
    Out += "BootNext: " + Number4(*Report.BootNext) + "\n";
  }
  if (Report.Timeout) {
    std::uint16_t Seconds = *Report.Timeout;
    Out += "Timeout: " + std::to_string(Seconds) +
           (Seconds == TimeoutWaitForKey ? " (wait for a key)"
            : Seconds == 1               ? " second"
                                         : " seconds") +
           "\n";
  }
  for (const EntryKind &Kind : Kinds) {
    for (const OrderList &Order : Report.Orders) {
      // The null test comes first because a kind without an order variable has no name to compare,
      // and comparing a string with a null pointer is undefined.
      if (Kind.Order != nullptr && Order.Name == Kind.Order && Order.Numbers) {
        Out += OrderText(Order);
      }
    }
    for (const BootEntry &Entry : Report.Entries) {
      if (Entry.Kind == Kind.Prefix) {
        Out += EntryText(Entry);
      }
    }
  }
  return Out;
}

}  // namespace devpath_tool
