/*
 * Runs the boot-entries, make-option and guids commands and builds the JSON documents for boot
 * reports, paths and load options. A command gathers its result first, sends notes and problems
 * through Complain, then writes to stdout or a file and returns the exit status. The JSON
 * functions share one pattern: keys and values go to a JsonWriter in document order, each Begin is
 * matched by an End, and whoever made the writer calls Finish. WriteBootReport is handed a writer,
 * so its caller finishes it.
 */
#include "tools/devpath/Commands.h"

#include <cstdio>
#include <utility>

#include "devpath/PathWalk.h"
#include "tools/common/Escape.h"
#include "tools/common/Files.h"
#include "tools/common/Streams.h"
#include "tools/devpath/BootChanges.h"
#include "tools/devpath/BootEntries.h"
#include "tools/devpath/Guids.h"
#include "tools/devpath/Json.h"
#include "tools/devpath/LoadOption.h"
#include "tools/devpath/MakeOption.h"
#include "tools/devpath/Show.h"

namespace devpath_tool {
namespace {

void Complain(const std::string &Message) {
  tools::Complain("devpath", Message);
}

// Called right after Key, so the key stays in the document with null when the variable was absent
// or bad.
void NumberOrNull(JsonWriter &Out, const std::optional<std::uint16_t> &Number) {
  if (Number) {
    Out.Number(*Number);
  } else {
    Out.Null();
  }
}

// The size of the path up to and with its end node; the headers are valid.
std::size_t WalkedSize(const std::uint8_t *Path, std::size_t Size) {
  PathCursor Cursor;
  const EFI_DEVICE_PATH_PROTOCOL *Node;
  NodeHeaderCheck Check;
  StartPathWalk(&Cursor, Path, Size);
  std::size_t Walked = 0;
  while (NextPathNode(&Cursor, &Node, &Check)) {
    Walked += NodeLength(Node);
  }
  return Walked;
}

}  // namespace

void WriteBootReport(JsonWriter &Out, const BootReport &Report) {
  Out.BeginObject();
  Out.Key("efivars").String(Report.Folder);
  Out.Key("efivarfs").Bool(Report.Efivarfs);
  NumberOrNull(Out.Key("boot_current"), Report.BootCurrent);
  NumberOrNull(Out.Key("boot_next"), Report.BootNext);
  NumberOrNull(Out.Key("timeout"), Report.Timeout);
  // Every order key is there; null when absent or not read (without --all).
  constexpr std::pair<const char *, const char *> OrderKeys[] = {{"BootOrder", "boot_order"},
                                                                 {"DriverOrder", "driver_order"},
                                                                 {"SysPrepOrder", "sysprep_order"}};
  for (const auto &[Name, Key] : OrderKeys) {
    const OrderList *Found = nullptr;
    for (const OrderList &Order : Report.Orders) {
      // An order that was present but unreadable is in Orders without numbers and ends up as null;
      // one that was read but is empty becomes an empty array.
      if (Order.Name == Name && Order.Numbers) {
        Found = &Order;
      }
    }
    Out.Key(Key);
    if (Found == nullptr) {
      Out.Null();
      continue;
    }
    Out.BeginArray();
    for (std::uint16_t Number : *Found->Numbers) {
      Out.Number(Number);
    }
    Out.End();
  }
  Out.Key("entries").BeginArray();
  for (const BootEntry &Entry : Report.Entries) {
    Out.BeginObject();
    Out.Key("name").String(Entry.Name);
    Out.Key("kind").String(Entry.Kind);
    Out.Key("number").Number(Entry.Number);
    Out.Key("in_order").Bool(Entry.InOrder);
    WriteOptionKeys(Out, Entry.Option);
    Out.End();
  }
  Out.End();
  Out.Key("problems").BeginArray();
  for (const std::string &Problem : Report.Problems) {
    Out.String(Problem);
  }
  Out.End();
  Out.End();
}

std::string EfivarsError(const Options &Options, const std::string &Error) {
  // The parameter hides the type of the same name, hence the qualified name. A fresh Options
  // supplies the default folder to compare with.
  bool Default = Options.Efivars == devpath_tool::Options{}.Efivars;
  // The cause is known only from the strerror wording in the message, so the hint depends on that
  // text staying in it.
  if (Default && Error.find("No such file") != std::string::npos) {
    return Error + " (efivarfs is not mounted, or this system was not started through UEFI)";
  }
  return Error;
}

bool ShowJson(const std::uint8_t *Path, std::size_t Size, TextFlags Flags, bool Indented,
              const JsonSink &Sink, std::string &Error) {
  // The text checks every header, so a bad path fails before a byte is written.
  std::string Text;
  if (!TextOfPath(Path, Size, Flags, Text, Error)) {
    return false;
  }
  JsonWriter Out(Indented, Sink);
  Out.BeginObject();
  // WalkedSize needs valid headers, which TextOfPath has just established.
  Out.Key("size").Number(WalkedSize(Path, Size));
  Out.Key("text").String(Text);
  Text = std::string();
  Out.Key("nodes").BeginArray();
  if (!EachNode(
          Path, Size, Flags, [&Out](const NodeRow &Node) { WriteNode(Out, Node); }, Error)) {
    // Leaves without Finish: the object and array stay open, and the false result is what tells
    // the caller the document is incomplete.
    return false;
  }
  Out.End();
  Out.End();
  Out.Finish();
  return true;
}

void LoadOptionJson(const DecodedOption &Option, const JsonSink &Sink) {
  JsonWriter Out(true, Sink);
  Out.BeginObject();
  WriteOptionKeys(Out, Option);
  Out.End();
  Out.Finish();
}

int BootEntriesCommand(const Options &Options) {
  if (Options.Action != EntryAction::List) {
    return BootChangeCommand(Options);
  }
  BootReport Report;
  std::string Error;
  // The flags are filled by position, so their order has to match the fields of TextFlags.
  TextFlags Flags{Options.DisplayOnly, Options.Shortcuts, Options.Lossless};
  if (!ReadBootEntries(Options.Efivars, Options.All, Flags, Report, Error)) {
    Complain(EfivarsError(Options, Error));
    return ExitBadInput;
  }
  std::string NotEfivarfs = Options.Efivars + " is not an efivarfs";
  // Said only when something was read; otherwise the failure line below carries the same words.
  // Quiet silences this notice but not the problem lines.
  if (!Report.Efivarfs && Report.Shown && !Options.Quiet) {
    Complain(NotEfivarfs + "; its NAME-GUID files are read as efivarfs variables");
  }
  for (const std::string &Problem : Report.Problems) {
    // Escaped here for the error output and not when collected, so the JSON document receives the
    // lines unescaped.
    Complain(tools::EscapeControls(Problem));
  }
  // The folder could be listed, yet nothing in it was usable, which counts as bad input. If even
  // one value was read, the command ends with ExitDone despite any problem lines.
  if (!Report.Shown) {
    Complain(Options.Efivars + ": no boot variable could be read" +
             (Report.Efivarfs ? "" : " (" + NotEfivarfs + ")"));
    return ExitBadInput;
  }
  if (Options.Json) {
    JsonWriter Out(true, tools::PrintOut);
    WriteBootReport(Out, Report);
    Out.Finish();
  } else {
    tools::PrintOut(BootEntriesText(Report));
  }
  return ExitDone;
}

int MakeOptionCommand(const Options &Options) {
  std::vector<std::uint8_t> Bytes;
  std::string Error;
  std::vector<std::string> Notes;
  bool Built = BuildLoadOption(Options, Bytes, Error, Notes);
  // Notes come out before the result is tested, so those of a failed build are shown too, ahead of
  // its error.
  for (const std::string &Note : Notes) {
    Complain(Note);
  }
  if (!Built) {
    Complain(Error);
    return ExitBadInput;
  }
  if (Options.Output.empty()) {
    // The option is binary; the explicit length carries zero bytes through.
    tools::PrintOut(std::string_view(reinterpret_cast<const char *>(Bytes.data()), Bytes.size()));
    return ExitDone;
  }
  Error = tools::WriteWholeFile(Options.Output, Bytes);
  if (!Error.empty()) {
    Complain(Error);
    return ExitBadInput;
  }
  return ExitDone;
}

int GuidsCommand(const Options &Options) {
  if (Options.Json) {
    JsonWriter Out(true, tools::PrintOut);
    WriteGuidTable(Out);
    Out.Finish();
    return ExitDone;
  }
  std::string Out = "guid                                  kind             name\n";
  for (const GuidName &Row : GuidNames()) {
    char Line[160];
    // A GUID takes 36 characters and the kind is padded to 15, which lines up with the heading.
    // With the gaps that makes 55, so a name of up to 103 characters fits along with the newline
    // and the terminator; snprintf would cut a longer row.
    std::snprintf(Line, sizeof Line, "%s  %-15s  %s\n", GuidText(Row.Guid).c_str(),
                  GuidKindName(Row.Kind), Row.Name);
    Out += Line;
  }
  tools::PrintOut(Out);
  return ExitDone;
}

}  // namespace devpath_tool
