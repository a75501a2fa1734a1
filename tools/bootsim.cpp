// bootsim: one simulated boot. The simulated firmware holds SSDTs, the driver
// is loaded through DriverEntry, the ready-to-boot group is signalled, and the
// patch the driver had made is reported.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bootsim/Options.h"
#include "bootsim/SampleTables.h"
#include "driver/ReadyToBoot.h"
#include "sim/Acpi.h"
#include "sim/Firmware.h"
#include "tools/common/Files.h"

namespace {

constexpr int ExitDone = 0;
constexpr int ExitBadInput = 1;
constexpr int ExitUsage = 2;

struct Source {
  std::string Label;  // for the summary
  sim::TableBytes Bytes;
};

int Fail(int Status, const std::string &Message) {
  std::fprintf(stderr, "bootsim: %s%s\n", Message.c_str(),
               Status == ExitUsage ? " (see bootsim --help)" : "");
  return Status;
}

// Reads and checks one --ssdt file; returns "" or the error.
std::string LoadTable(const std::string &Path, Source &Out) {
  Out.Label = Path;
  std::string Error = tools::ReadWholeFile(Path, Out.Bytes);
  if (!Error.empty()) {
    return Error;
  }
  std::string Problem = sim::SsdtProblem(Out.Bytes);
  if (!Problem.empty()) {
    return Path + ": not an SSDT: " + Problem;
  }
  return "";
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
    return "no held table has OEM Table ID \"" + Platform.LastRequestedId() + "\"";
  }
  return "the table was refused: " + sim::StatusText(Platform.LastPatchStatus());
}

void PrintSummary(const bootsim::Options &Options, const std::vector<Source> &Sources,
                  sim::Firmware &Firmware, EFI_STATUS EntryStatus, const std::string &Written) {
  const sim::PlatformTable &Platform = Firmware.Platform();
  std::printf("bootsim: one simulated boot\n");
  std::printf("  tables held:   ");
  for (std::size_t Index = 0; Index < Sources.size(); Index++) {
    std::printf("%s\"%s\" (%s)", Index == 0 ? "" : ", ",
                sim::OemTableId(Sources[Index].Bytes).c_str(), Sources[Index].Label.c_str());
  }
  std::printf("\n  platform:      %s\n",
              Options.PlatformProtocol
                  ? ("selector " + Hex(Options.Selector, 2) + ", config byte 0x7B " +
                     Hex(Options.Config7B, 2) + ", config byte 0x80 " + Hex(Options.Config80, 2) +
                     ", QueryValue " + Hex(Options.QueryValue, 8))
                        .c_str()
                  : "protocol not installed");
  std::printf("  PCD:           %s\n", Options.PcdProtocol
                                           ? (Options.Pcd92 ? "token 92 TRUE" : "token 92 FALSE")
                                           : "protocol not installed");
  std::printf("  DriverEntry:   %s\n", sim::StatusText(EntryStatus).c_str());
  std::printf("  signals:       %u\n", Options.Signals);
  if (Platform.Installed().empty()) {
    std::printf("  table chosen:  none: %s\n",
                WhyNotPatched(Options, Platform, EntryStatus).c_str());
  } else {
    const sim::InstalledTable &Table = Platform.Installed().front();
    std::printf("  table chosen:  \"%s\" (%s)\n", sim::OemTableId(Table.Bytes).c_str(),
                Sources[Table.Source].Label.c_str());
    std::printf("  changes:       %zu\n", Table.Changes.size());
    for (const sim::NameChange &Change : Table.Changes) {
      std::printf("    %s %s  %s\n", Hex(unsigned(Change.Offset), 4).c_str(), Change.Name.c_str(),
                  sim::ChangeText(Change).c_str());
    }
    std::printf("  checksum:      %s -> %s\n", Hex(Table.ChecksumBefore, 2).c_str(),
                Hex(Table.Bytes[sim::AcpiChecksumOffset], 2).c_str());
  }
  std::printf("  written:       %s\n", Written.c_str());
}

}  // namespace

int main(int Argc, char **Argv) {
  bootsim::Options Options;
  std::string Error = bootsim::ParseOptions(Argc, Argv, Options);
  if (!Error.empty()) {
    return Fail(ExitUsage, Error);
  }
  if (Options.Help) {
    std::fputs(bootsim::HelpText, stdout);
    return ExitDone;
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

  static int ImageHandle;
  EFI_STATUS EntryStatus = DriverEntry(&ImageHandle, Firmware.SystemTable());
  for (unsigned Signal = 0; Signal < Options.Signals; Signal++) {
    Firmware.SignalEventGroup(gReadyToBootEventGroupGuid);
  }

  std::string Written = "nothing (no -o given)";
  if (!Platform.Installed().empty() && !Options.Output.empty()) {
    Error = tools::WriteWholeFile(Options.Output, Platform.Installed().front().Bytes);
    if (!Error.empty()) {
      return Fail(ExitBadInput, Error);
    }
    Written = Options.Output;
  } else if (!Options.Output.empty()) {
    Written = "nothing: no table was installed";
  }

  if (Options.Trace) {
    for (const std::string &Line : Firmware.Calls()) {
      std::printf("%s\n", Line.c_str());
    }
  }
  PrintSummary(Options, Sources, Firmware, EntryStatus, Written);
  return ExitDone;
}
