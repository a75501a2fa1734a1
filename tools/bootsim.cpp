// bootsim: one simulated boot. The simulated firmware holds SSDTs, the driver
// is loaded through DriverEntry, the ready-to-boot group is signalled, and the
// patch the driver had made is reported.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "bootsim/SampleTables.h"
#include "driver/ReadyToBoot.h"
#include "platform/CallText.h"
#include "sim/Acpi.h"
#include "sim/Firmware.h"
#include "tools/bootsim/Options.h"
#include "tools/bootsim/Report.h"
#include "tools/bootsim/Warnings.h"
#include "tools/common/Escape.h"
#include "tools/common/Files.h"
#include "tools/common/Streams.h"

namespace {

constexpr int ExitDone = 0;
constexpr int ExitBadInput = 1;
constexpr int ExitUsage = 2;

struct Source {
  std::string Label;  // for the summary
  sim::TableBytes Bytes;
};

int Fail(int Status, const std::string &Message) {
  tools::Complain("bootsim", Message + (Status == ExitUsage ? " (see bootsim --help)" : ""));
  return Status;
}

// Reads and checks one --ssdt file; returns "" or the error.
std::string LoadTable(const std::string &Path, Source &Out) {
  Out.Label = tools::EscapeControls(Path);
  std::string Error = tools::ReadWholeFile(Path, bootsim::SsdtCap, Out.Bytes);
  if (!Error.empty()) {
    return Error;
  }
  std::string Problem = sim::SsdtProblem(Out.Bytes);
  if (!Problem.empty()) {
    return tools::InputName(Path) + ": not an SSDT: " + Problem;
  }
  return "";
}

// One of the warning formats filled in.
template <typename... Values>
std::string Formatted(const char *Format, Values... Arguments) {
  std::string Text(std::snprintf(nullptr, 0, Format, Arguments...), '\0');
  std::snprintf(Text.data(), Text.size() + 1, Format, Arguments...);
  return Text;
}

std::string Hex(unsigned Value, int Digits) {
  char Text[16];
  std::snprintf(Text, sizeof Text, "0x%0*X", Digits, Value);
  return Text;
}

// Why nothing was installed, from what the platform saw.
std::string WhyNotPatched(const bootsim::Options &Options, const sim::PlatformTable &Platform,
                          EFI_STATUS EntryStatus) {
  if (EFI_ERROR(EntryStatus)) {
    return "DriverEntry failed with " + sim::StatusText(EntryStatus);
  }
  if (Options.Signals == 0) {
    return "the ready-to-boot group was never signalled";
  }
  if (!Options.PlatformProtocol) {
    return "the platform table protocol is not installed";
  }
  if (Platform.PatchCalls() == 0) {
    return "no patch wanted: selector " + Hex(Options.Selector, 2) +
           " is not 0x0F and configuration byte 0x7B is 0";
  }
  if (Platform.LastPatchStatus() == EFI_NOT_FOUND) {
    return "no held table has OEM Table ID \"" + tools::EscapeControls(Platform.LastRequestedId()) +
           "\"";
  }
  return "the table was refused: " + sim::StatusText(Platform.LastPatchStatus());
}

// A table's OEM Table ID as the report shows it: its 8 bytes may be anything.
std::string ShownId(const sim::TableBytes &Table) {
  return tools::EscapeControls(sim::OemTableId(Table));
}

// The report of the boot; Written says where -o went.
std::string Summary(const bootsim::Options &Options, const std::vector<Source> &Sources,
                    sim::Firmware &Firmware, EFI_STATUS EntryStatus, const std::string &Written) {
  const sim::PlatformTable &Platform = Firmware.Platform();
  std::string Out = "bootsim: one simulated boot\n  tables held:   ";
  for (std::size_t Index = 0; Index < Sources.size(); Index++) {
    Out += (Index == 0 ? "\"" : ", \"") + ShownId(Sources[Index].Bytes) + "\" (" +
           Sources[Index].Label + ")";
  }
  Out += "\n  platform:      ";
  Out += Options.PlatformProtocol
             ? "selector " + Hex(Options.Selector, 2) + ", config byte 0x7B " +
                   Hex(Options.Config7B, 2) + ", config byte 0x80 " + Hex(Options.Config80, 2) +
                   ", QueryValue " + Hex(Options.QueryValue, 8)
             : "protocol not installed";
  Out += "\n  PCD:           ";
  Out += Options.PcdProtocol ? (Options.Pcd92 ? "token 92 TRUE" : "token 92 FALSE")
                             : "protocol not installed";
  Out += "\n  DriverEntry:   " + sim::StatusText(EntryStatus);
  Out += "\n  signals:       " + std::to_string(Options.Signals) + "\n";
  if (Platform.Installed().empty()) {
    Out += "  table chosen:  none: " + WhyNotPatched(Options, Platform, EntryStatus) + "\n";
  } else {
    const sim::InstalledTable &Table = Platform.Installed().front();
    Out +=
        "  table chosen:  \"" + ShownId(Table.Bytes) + "\" (" + Sources[Table.Source].Label + ")\n";
    Out += "  changes:       " + std::to_string(Table.Changes.size()) + "\n";
    std::size_t Rows = std::min(Table.Changes.size(), bootsim::ReportChangeRows);
    for (std::size_t Index = 0; Index < Rows; Index++) {
      const sim::NameChange &Change = Table.Changes[Index];
      Out += "    " + Hex(unsigned(Change.Offset), 4) + " " + Change.Name + "  " +
             sim::ChangeText(Change) + "\n";
    }
    if (Rows < Table.Changes.size()) {
      Out += Formatted(bootsim::MoreChangesLine, Table.Changes.size() - Rows) + "\n";
    }
    Out += "  checksum:      " + Hex(Table.ChecksumBefore, 2) + " -> " +
           Hex(Table.Bytes[sim::AcpiChecksumOffset], 2) + "\n";
  }
  Out += "  written:       " + tools::EscapeControls(Written) + "\n";
  return Out;
}

// The names the driver was asked to clear whose data it left alone, each
// with its offset: the first M27A when token 92 is FALSE, and every declared
// ACGE or APGE that its configuration byte does not keep.
std::vector<std::size_t> NamesLeftAlone(const bootsim::Options &Options,
                                        const sim::TableBytes &Table,
                                        const std::vector<std::size_t> &Visited) {
  bool ClearM27a = Options.PcdProtocol && !Options.Pcd92;
  std::vector<std::size_t> Offsets;
  for (std::size_t Offset : Visited) {
    const std::uint8_t *Name = Table.data() + Offset;
    bool Declared = Table[Offset - 1] == AML_NAME_OP;
    bool Wanted = false;
    if (std::equal(Name, Name + 4, "M27A")) {
      Wanted = ClearM27a;
      ClearM27a = false;
    } else if (std::equal(Name, Name + 4, "ACGE")) {
      Wanted = Declared && Options.Config80 == 0;
    } else if (std::equal(Name, Name + 4, "APGE")) {
      Wanted = Declared && Options.Config7B == 0;
    }
    if (Wanted && AmlClearableData(Table.data(), Name) == 0) {
      Offsets.push_back(Offset);
    }
  }
  return Offsets;
}

// What a person should know of the tables that the report does not say: a
// held table whose checksum was wrong (the installed copy gets a right one),
// a placeholder replaced where it is the name of a Name() declaration
// (NameOp before it) rather than a value, so that the table now declares
// another name, and a name left alone that the driver was asked to clear.
void Warn(const bootsim::Options &Options, const std::vector<Source> &Sources,
          const sim::PlatformTable &Platform) {
  // A table of millions of names could give a warning for each.
  std::size_t Warned = 0;
  auto Say = [&Warned](const std::string &Line) {
    if (Warned++ < bootsim::WarningLines) {
      tools::Complain("bootsim", Line);
    }
  };
  for (const Source &Table : Sources) {
    std::uint8_t Sum = sim::ByteSum(Table.Bytes);
    if (Sum != 0) {
      Say(Formatted(bootsim::ChecksumWarning, Table.Label.c_str(),
                    unsigned(Table.Bytes[sim::AcpiChecksumOffset]), unsigned(Sum)));
    }
  }
  for (const sim::InstalledTable &Installed : Platform.Installed()) {
    const sim::TableBytes &Original = Sources[Installed.Source].Bytes;
    for (const sim::NameChange &Change : Installed.Changes) {
      bool NameReplaced = !std::equal(Change.Before, Change.Before + 4, Change.After);
      if (NameReplaced && Change.Offset > 0 && Original[Change.Offset - 1] == AML_NAME_OP) {
        Say(Formatted(bootsim::DeclaredNameWarning, Change.Name.c_str(), unsigned(Change.Offset),
                      sim::PrintableBytes(Change.After, 4).c_str()));
      }
    }
    for (std::size_t Offset : NamesLeftAlone(Options, Original, Installed.Visited)) {
      Say(Formatted(bootsim::LeftAloneWarning, sim::PrintableBytes(&Original[Offset], 4).c_str(),
                    unsigned(Offset), unsigned(Original[Offset + 4])));
    }
  }
  if (Warned > bootsim::WarningLines) {
    tools::Complain("bootsim",
                    Formatted(bootsim::MoreWarningsLine, Warned - bootsim::WarningLines));
  }
}

// What became of -o when no table was installed.
std::string LeftAlone(const std::string &Output) {
  struct stat Status;
  return "nothing: no table was installed; " + Output +
         (lstat(Output.c_str(), &Status) == 0 ? " was left as it was" : " was not created");
}

int Run(int Argc, char **Argv) {
  bootsim::Options Options;
  std::string Error = bootsim::ParseOptions(Argc, Argv, Options);
  if (!Error.empty()) {
    return Fail(ExitUsage, Error);
  }
  if (Options.Help) {
    tools::PrintOut(bootsim::HelpText);
    return ExitDone;
  }
  if (Options.Version) {
    tools::PrintOut(std::string("bootsim ") + DEVPATH_VERSION + "\n");
    return ExitDone;
  }
  if (Options.Output == "-" && !tools::BinaryStdoutProblem().empty()) {
    return Fail(ExitUsage, tools::BinaryStdoutProblem());
  }

  std::vector<Source> Sources;
  for (const std::string &Path : Options.SsdtFiles) {
    Sources.emplace_back();
    Error = LoadTable(Path, Sources.back());
    if (!Error.empty()) {
      return Fail(ExitBadInput, Error);
    }
  }
  if (Sources.empty()) {
    for (const bootsim::SampleTable &Sample : bootsim::SampleTables) {
      Sources.push_back({std::string("embedded sample ") + Sample.Name,
                         sim::TableBytes(Sample.Bytes, Sample.Bytes + Sample.Size)});
    }
  }

  sim::Firmware Firmware;
  sim::PlatformTable &Platform = Firmware.Platform();
  for (const Source &Table : Sources) {
    Platform.AddTable(gPatchTableGuid, Table.Bytes);
  }
  Platform.SetSelector(Options.Selector);
  Platform.SetConfigByte(0x7B, Options.Config7B);
  Platform.SetConfigByte(0x80, Options.Config80);
  Platform.SetQueryValue(Options.QueryValue);
  if (Options.PlatformProtocol) {
    Platform.Install();
  }
  if (Options.PcdProtocol) {
    Firmware.Pcd().SetBool(92, Options.Pcd92);
    Firmware.Pcd().Install();
  }

  // Without --trace no call line is wanted; with it, a bounded number.
  Firmware.KeepCalls(Options.Trace ? bootsim::TraceCallLines : 0);
  static int ImageHandle;
  EFI_STATUS EntryStatus = DriverEntry(&ImageHandle, Firmware.SystemTable());
  for (unsigned Signal = 0; Signal < Options.Signals; Signal++) {
    Firmware.Record(SignalCallText(Signal + 1, Options.Signals).Text);
    Firmware.SignalEventGroup(gReadyToBootEventGroupGuid);
  }
  // The simulator keeps out-of-memory inside the boot; the report would miss what it lost.
  if (Firmware.LostCalls() != 0) {
    return Fail(ExitBadInput, "out of memory");
  }
  Warn(Options, Sources, Platform);

  std::string Written = "nothing (no -o given)";
  if (!Platform.Installed().empty() && !Options.Output.empty()) {
    Error = tools::WriteWholeFile(Options.Output, Platform.Installed().front().Bytes);
    if (!Error.empty()) {
      return Fail(ExitBadInput, Error);
    }
    Written = Options.Output == "-" ? "stdout" : Options.Output;
  } else if (Options.Output == "-") {
    Written = "nothing: no table was installed";
  } else if (!Options.Output.empty()) {
    Written = LeftAlone(Options.Output);
  }

  std::string Report;
  if (Options.Trace) {
    for (const std::string &Line : Firmware.Calls()) {
      Report += Line + "\n";
    }
    if (Firmware.UnkeptCalls() != 0) {
      Report +=
          Formatted(bootsim::MoreCallsLine, Firmware.UnkeptCalls(), bootsim::TraceCallLines) + "\n";
    }
  }
  Report += Summary(Options, Sources, Firmware, EntryStatus, Written);
  // Its pieces from outside are escaped one by one above; this keeps any
  // other control character off the terminal too.
  Report = tools::EscapeControls(Report, tools::EscapeStyle::Lines);
  // With -o - the table has stdout, so the report goes to stderr.
  if (Options.Output == "-") {
    tools::PrintErr(Report);
  } else {
    tools::PrintOut(Report);
  }
  return ExitDone;
}

}  // namespace

int main(int Argc, char **Argv) {
  tools::PrepareStreams();
  int Status;
  try {
    Status = Run(Argc, Argv);
  } catch (const std::bad_alloc &) {
    Status = Fail(ExitBadInput, "out of memory");
  } catch (const std::exception &Error) {
    // No exception may end the tool in terminate(), without a line.
    Status = Fail(ExitBadInput, std::string("internal error: ") + Error.what());
  }
  return tools::FinishStreams("bootsim", Status);
}
