#include "sim/PlatformTable.h"

#include <cstdio>
#include <cstring>

#include "sim/Firmware.h"
#include "uefi/Guids.h"

namespace sim {
namespace {

std::string Hex(const std::uint8_t *Bytes, std::size_t Count) {
  std::string Text;
  char Digits[4];
  for (std::size_t Index = 0; Index < Count; Index++) {
    std::snprintf(Digits, sizeof Digits, Index == 0 ? "%02X" : " %02X", Bytes[Index]);
    Text += Digits;
  }
  return Text;
}

std::string HexNumber(unsigned long long Value, int Digits) {
  char Text[24];
  std::snprintf(Text, sizeof Text, "0x%0*llX", Digits, Value);
  return Text;
}

}  // namespace

std::string ChangeText(const NameChange &Change) {
  std::string Text;
  if (std::memcmp(Change.Before, Change.After, 4) != 0) {
    Text = "value " + Hex(Change.Before, 4) + " -> " + Hex(Change.After, 4);
  }
  if (Change.Before[4] != Change.After[4]) {
    Text += (Text.empty() ? "" : ", ") + std::string("byte after ") + Hex(Change.Before + 4, 1) +
            " -> " + Hex(Change.After + 4, 1);
  }
  return Text;
}

PlatformTable::PlatformTable(Firmware &Owner) : Owner_(Owner) {
  Protocol_.PlatformConfig = Config_.data();
  Protocol_.ReportCode = &PlatformTable::ReportCode;
  Protocol_.GetSelector = &PlatformTable::GetSelector;
  Protocol_.QueryValue = &PlatformTable::QueryValue;
  Protocol_.PatchAcpiTable = &PlatformTable::PatchAcpiTable;
}

void PlatformTable::Install() {
  Owner_.InstallProtocol(gPlatformTableProtocolGuid, &Protocol_);
}

void PlatformTable::Uninstall() {
  Owner_.UninstallProtocol(gPlatformTableProtocolGuid);
}

std::size_t PlatformTable::AddTable(const EFI_GUID &Guid, TableBytes Bytes) {
  Tables_.push_back({Guid, std::move(Bytes)});
  return Tables_.size() - 1;
}

std::string PlatformTable::ThisText(const PLATFORM_TABLE_PROTOCOL *This) const {
  return This == &Protocol_ ? "This" : "foreign This";
}

EFI_STATUS EFIAPI PlatformTable::ReportCode(UINTN Code) {
  PlatformTable &Self = Firmware::Current()->Platform();
  Self.ReportedCodes_.push_back(Code);
  Self.Owner_.Record("ReportCode(" + HexNumber(Code, 2) + ") -> EFI_SUCCESS");
  return EFI_SUCCESS;
}

UINT8 EFIAPI PlatformTable::GetSelector(PLATFORM_TABLE_PROTOCOL *This) {
  PlatformTable &Self = Firmware::Current()->Platform();
  Self.Owner_.Record("GetSelector(" + Self.ThisText(This) + ") -> " + HexNumber(Self.Selector_, 2));
  return Self.Selector_;
}

UINT32 EFIAPI PlatformTable::QueryValue(PLATFORM_TABLE_PROTOCOL *This, UINT8 Group, UINT8 Item) {
  PlatformTable &Self = Firmware::Current()->Platform();
  Self.Owner_.Record("QueryValue(" + Self.ThisText(This) + ", " + std::to_string(Group) + ", " +
                     std::to_string(Item) + ") -> " + HexNumber(Self.QueryValue_, 8));
  return Self.QueryValue_;
}

EFI_STATUS EFIAPI PlatformTable::PatchAcpiTable(PLATFORM_TABLE_PROTOCOL *This,
                                                const EFI_GUID *TableGuid, const UINT8 *TableId,
                                                AML_NAME_CALLBACK Callback, VOID *Context) {
  PlatformTable &Self = Firmware::Current()->Platform();
  Self.LastRequestedId_ = TableId ? PrintableBytes(TableId, AcpiOemTableIdLength) : "";
  std::size_t Line = Self.Owner_.Record("PatchAcpiTable(" + Self.ThisText(This) + ", " +
                                        (TableGuid ? GuidLabel(*TableGuid) : "null") + ", " +
                                        (TableId ? "\"" + Self.LastRequestedId_ + "\"" : "null") +
                                        ", " + (Callback ? "callback" : "null") + ", " +
                                        (Context ? "context" : "null") + ")");
  EFI_STATUS Status = EFI_INVALID_PARAMETER;
  if (This == &Self.Protocol_ && TableGuid != nullptr && TableId != nullptr &&
      Callback != nullptr) {
    Status = Self.Patch(*TableGuid, TableId, Callback, Context);
  }
  Self.Owner_.CompleteCall(Line, " -> " + StatusText(Status));
  Self.PatchCalls_++;
  Self.LastPatchStatus_ = Status;
  return Status;
}

EFI_STATUS PlatformTable::Patch(const EFI_GUID &TableGuid, const UINT8 *TableId,
                                AML_NAME_CALLBACK Callback, VOID *Context) {
  const std::string WantedId(reinterpret_cast<const char *>(TableId), AcpiOemTableIdLength);
  std::size_t Source = 0;
  while (Source < Tables_.size() && !(SameGuid(Tables_[Source].Guid, TableGuid) &&
                                      OemTableId(Tables_[Source].Bytes) == WantedId)) {
    Source++;
  }
  if (Source == Tables_.size()) {
    return EFI_NOT_FOUND;
  }
  const TableBytes &Held = Tables_[Source].Bytes;
  if (TableSignature(Held) != "SSDT") {
    return EFI_UNSUPPORTED;
  }
  if (!SsdtProblem(Held).empty()) {
    return EFI_BAD_BUFFER_SIZE;
  }

  InstalledTable Result{Source, Held, {}, Held[AcpiChecksumOffset]};
  TableBytes &Copy = Result.Bytes;
  WalkAmlNames(Copy, [&](std::size_t Offset) {
    NameChange Change{Offset, PrintableBytes(&Copy[Offset], 4), {}, {}};
    std::memcpy(Change.Before, &Copy[Offset], 5);
    std::size_t Line =
        Owner_.Record("PatchAmlName(" + HexNumber(Offset, 4) + " \"" + Change.Name + "\")");
    BOOLEAN Stop = Callback(Copy.data(), Copy.data() + Offset, Context);
    std::memcpy(Change.After, &Copy[Offset], 5);
    std::string Outcome = std::string(" -> ") + (Stop ? "TRUE" : "FALSE");
    if (std::memcmp(Change.Before, Change.After, 5) != 0) {
      Outcome += ", " + ChangeText(Change);
      Result.Changes.push_back(Change);
    }
    Owner_.CompleteCall(Line, Outcome);
    return Stop != FALSE;
  });
  Copy[AcpiChecksumOffset] = ChecksumFor(Copy);
  Installed_.push_back(std::move(Result));
  return EFI_SUCCESS;
}

}  // namespace sim
