#include "tools/devpath/Commands.h"

#include <cstdio>

#include <unistd.h>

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

Json NumberOrNull(const std::optional<std::uint16_t> &Number) {
  return Number ? Json(*Number) : Json(nullptr);
}

Json BootReportJson(const BootReport &Report) {
  Json Out;
  Out["efivars"] = Report.Folder;
  Out["efivarfs"] = Report.Efivarfs;
  Out["boot_current"] = NumberOrNull(Report.BootCurrent);
  Out["boot_next"] = NumberOrNull(Report.BootNext);
  Out["timeout"] = NumberOrNull(Report.Timeout);
  // Every order key is there; null when absent or not read (without --all).
  constexpr std::pair<const char *, const char *> OrderKeys[] = {{"BootOrder", "boot_order"},
                                                                 {"DriverOrder", "driver_order"},
                                                                 {"SysPrepOrder", "sysprep_order"}};
  for (const auto &[Name, Key] : OrderKeys) {
    Out[Key] = nullptr;
    for (const OrderList &Order : Report.Orders) {
      if (Order.Name == Name && Order.Numbers) {
        Out[Key] = *Order.Numbers;
      }
    }
  }
  Json Entries = Json::array();
  for (const BootEntry &Entry : Report.Entries) {
    Json Item{{"name", Entry.Name},
              {"kind", Entry.Kind},
              {"number", Entry.Number},
              {"in_order", Entry.InOrder}};
    Json Option = OptionJson(Entry.Option);
    for (auto &Field : Option.items()) {
      Item[Field.key()] = std::move(Field.value());
    }
    Entries.push_back(std::move(Item));
  }
  Out["entries"] = std::move(Entries);
  Out["problems"] = Report.Problems;
  return Out;
}

}  // namespace

std::string EfivarsError(const Options &Options, const std::string &Error) {
  bool Default = Options.Efivars == devpath_tool::Options{}.Efivars;
  if (Default && Error.find("No such file") != std::string::npos) {
    return Error + " (efivarfs is not mounted, or this system was not started through UEFI)";
  }
  return Error;
}

bool ShowJson(const std::uint8_t *Path, std::size_t Size, TextFlags Flags, bool Indented,
              std::string &Document, std::string &Error) {
  Json Nodes = Json::array();
  std::size_t Bytes = 0;
  auto Add = [&Nodes, &Bytes](const NodeRow &Node) {
    Nodes.push_back(NodeJson(Node));
    Bytes += Node.Length;
  };
  std::string Text;
  if (!EachNode(Path, Size, Flags, Add, Error) || !TextOfPath(Path, Size, Flags, Text, Error)) {
    return false;
  }
  Document = JsonText(PathJson(Bytes, Text, std::move(Nodes)), Indented);
  Document.pop_back();
  return true;
}

std::string LoadOptionJson(const DecodedOption &Option) {
  return JsonText(OptionJson(Option), true);
}

int BootEntriesCommand(const Options &Options) {
  if (Options.Action != EntryAction::List) {
    return BootChangeCommand(Options);
  }
  BootReport Report;
  std::string Error;
  TextFlags Flags{Options.DisplayOnly, Options.Shortcuts, Options.Lossless};
  if (!ReadBootEntries(Options.Efivars, Options.All, Flags, Report, Error)) {
    Complain(EfivarsError(Options, Error));
    return ExitBadInput;
  }
  std::string NotEfivarfs = Options.Efivars + " is not an efivarfs";
  if (!Report.Efivarfs && Report.Shown && !Options.Quiet) {
    Complain(NotEfivarfs + "; its NAME-GUID files are read as efivarfs variables");
  }
  for (const std::string &Problem : Report.Problems) {
    Complain(tools::EscapeControls(Problem));
  }
  if (!Report.Shown) {
    Complain(Options.Efivars + ": no boot variable could be read" +
             (Report.Efivarfs ? "" : " (" + NotEfivarfs + ")"));
    return ExitBadInput;
  }
  tools::PrintOut(Options.Json ? JsonText(BootReportJson(Report), true) : BootEntriesText(Report));
  return ExitDone;
}

int MakeOptionCommand(const Options &Options) {
  if (Options.Output.empty() && isatty(STDOUT_FILENO)) {
    Complain(
        "make-option writes binary bytes: give -o FILE or send stdout to a file or pipe "
        "(see devpath make-option --help)");
    return ExitUsage;
  }
  std::vector<std::uint8_t> Bytes;
  std::string Error;
  std::vector<std::string> Notes;
  bool Built = BuildLoadOption(Options, Bytes, Error, Notes);
  for (const std::string &Note : Notes) {
    Complain(Note);
  }
  if (!Built) {
    Complain(Error);
    return ExitBadInput;
  }
  if (Options.Output.empty()) {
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
    tools::PrintOut(JsonText(GuidTableJson(), true));
    return ExitDone;
  }
  std::string Out = "guid                                  kind             name\n";
  for (const GuidName &Row : GuidNames()) {
    char Line[160];
    std::snprintf(Line, sizeof Line, "%s  %-15s  %s\n", GuidText(Row.Guid).c_str(),
                  GuidKindName(Row.Kind), Row.Name);
    Out += Line;
  }
  tools::PrintOut(Out);
  return ExitDone;
}

}  // namespace devpath_tool
