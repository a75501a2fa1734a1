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
  std::vector<HELD_TABLE> Held;
  for (const HeldTable &Table : Tables_) {
    Held.push_back({Table.Guid, Table.Bytes.data(), Table.Bytes.size()});
  }
  UINTN Source = 0;
  EFI_STATUS Status = ChooseHeldTable(Held.data(), Held.size(), &TableGuid, TableId, &Source);
  if (EFI_ERROR(Status)) {
    return Status;
  }

  // Each name's call is logged before the callback runs, so calls it makes
  // come after it, and completed with its outcome when it returns.
  struct Observer {
    Firmware &Owner;
    InstalledTable &Result;
    std::size_t Line = 0;
  };
  InstalledTable Result{Source, Tables_[Source].Bytes, {}, 0};
  Observer Watch{Owner_, Result};
  const NAME_OBSERVER Hooks = {
      [](VOID *State, const UINT8 *Copy, UINTN Offset) {
        Observer &Self = *static_cast<Observer *>(State);
        Self.Line = Self.Owner.Record("PatchAmlName(" + HexNumber(Offset, 4) + " \"" +
                                      PrintableBytes(Copy + Offset, 4) + "\")");
      },
      [](VOID *State, const UINT8 *Copy, UINTN Offset, const UINT8 Before[AML_NAME_SPAN],
         BOOLEAN Stop) {
        Observer &Self = *static_cast<Observer *>(State);
        NameChange Change{Offset, PrintableBytes(Before, 4), {}, {}};
        std::memcpy(Change.Before, Before, AML_NAME_SPAN);
        std::memcpy(Change.After, Copy + Offset, AML_NAME_SPAN);
        std::string Outcome = std::string(" -> ") + (Stop ? "TRUE" : "FALSE");
        if (std::memcmp(Change.Before, Change.After, AML_NAME_SPAN) != 0) {
          Outcome += ", " + ChangeText(Change);
          Self.Result.Changes.push_back(Change);
        }
        Self.Owner.CompleteCall(Self.Line, Outcome);
      },
      &Watch};
  Result.ChecksumBefore =
      PatchTableCopy(Result.Bytes.data(), Result.Bytes.size(), Callback, Context, &Hooks);
  Installed_.push_back(std::move(Result));
  return EFI_SUCCESS;
}

}  // namespace sim
