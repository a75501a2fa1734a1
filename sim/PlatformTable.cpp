/*
 * Serves the platform table protocol from tables held in memory. The static entry points find
 * their object through the current Firmware, and they log each call there. PatchAcpiTable checks
 * and logs the request, then Patch picks a held table, runs the caller's callback over a copy and
 * keeps the result in Installed_. Held tables are not changed, so repeated requests start from the
 * same bytes.
 */
#include "sim/PlatformTable.h"

#include <cstring>
#include <new>

#include "platform/CallText.h"
#include "sim/Firmware.h"
#include "uefi/Guids.h"

namespace sim {
std::string ChangeText(const NameChange &Change) {
  return NameChangeText(Change.Before, Change.After, Change.Span).Text;
}

PlatformTable::PlatformTable(Firmware &Owner) : Owner_(Owner) {
  // The driver reads the configuration through this pointer, so Config_ must not be resized;
  // SetConfigByte changes bytes in place.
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
  // Tables are only ever appended, so the index stays valid and can be compared with
  // InstalledTable::Source.
  return Tables_.size() - 1;
}

// Tells the log whether the caller passed back the very protocol structure this object published.
BOOLEAN PlatformTable::OwnThis(const PLATFORM_TABLE_PROTOCOL *This) const {
  return This == &Protocol_ ? TRUE : FALSE;
}

EFI_STATUS EFIAPI PlatformTable::ReportCode(UINTN Code) {
  PlatformTable &Self = Firmware::Current()->Platform();
  EFI_STATUS Status = EFI_SUCCESS;
  try {
    Self.ReportedCodes_.push_back(Code);
  } catch (const std::bad_alloc &) {
    // The call is still logged, with the failure as its status, but the code is missing from
    // ReportedCodes.
    Status = EFI_OUT_OF_RESOURCES;
  }
  Self.Owner_.Record(ReportCodeCallText(Code, Status).Text);
  return Status;
}

UINT8 EFIAPI PlatformTable::GetSelector(PLATFORM_TABLE_PROTOCOL *This) {
  PlatformTable &Self = Firmware::Current()->Platform();
  Self.Owner_.Record(GetSelectorCallText(Self.OwnThis(This), Self.Selector_).Text);
  return Self.Selector_;
}

UINT32 EFIAPI PlatformTable::QueryValue(PLATFORM_TABLE_PROTOCOL *This, UINT8 Group, UINT8 Item) {
  PlatformTable &Self = Firmware::Current()->Platform();
  Self.Owner_.Record(QueryValueCallText(Self.OwnThis(This), Group, Item, Self.QueryValue_).Text);
  return Self.QueryValue_;
}

EFI_STATUS EFIAPI PlatformTable::PatchAcpiTable(PLATFORM_TABLE_PROTOCOL *This,
                                                const EFI_GUID *TableGuid, const UINT8 *TableId,
                                                AML_NAME_CALLBACK Callback, VOID *Context) {
  PlatformTable &Self = Firmware::Current()->Platform();
  // Out of memory, the platform keeps no trace of the request but still
  // serves it, as the driver's outcome does not depend on that trace.
  try {
    // A non-null TableId must point to eight readable bytes; no terminator is needed.
    Self.LastRequestedId_ = TableId ? PrintableBytes(TableId, AcpiOemTableIdLength) : "";
  } catch (const std::bad_alloc &) {
    Self.LastRequestedId_.clear();
  }
  // The line is opened before any work so that calls made by the callback follow it in the log;
  // its outcome is added at the end.
  std::size_t Line =
      Self.Owner_.Record(PatchAcpiTableCallText(Self.OwnThis(This), TableGuid, TableId,
                                                Callback != nullptr, Context != nullptr)
                             .Text);
  EFI_STATUS Status = EFI_INVALID_PARAMETER;
  if (This == &Self.Protocol_ && TableGuid != nullptr && TableId != nullptr &&
      Callback != nullptr) {
    try {
      // Patch can throw while it builds its vectors, and the exception must stop here because the
      // caller is built without exceptions.
      Status = Self.Patch(*TableGuid, TableId, Callback, Context);
    } catch (const std::bad_alloc &) {
      Status = EFI_OUT_OF_RESOURCES;
    }
  }
  Self.Owner_.CompleteCall(Line, StatusOutcomeText(Status).Text);
  // Rejected and failed requests count as well, so PatchCalls can exceed the number of installed
  // tables.
  Self.PatchCalls_++;
  Self.LastPatchStatus_ = Status;
  return Status;
}

EFI_STATUS PlatformTable::Patch(const EFI_GUID &TableGuid, const UINT8 *TableId,
                                AML_NAME_CALLBACK Callback, VOID *Context) {
  std::vector<HELD_TABLE> Held;
  for (const HeldTable &Table : Tables_) {
    // These entries borrow the bytes of Tables_, which must not change until the choice is made.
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
    // The hooks run inside the table walk, which is built without
    // exceptions: a change they had no room to keep fails the patch after.
    bool OutOfMemory = false;
  };
  // Copies the chosen table; the callback edits this copy.
  InstalledTable Result{Source, Tables_[Source].Bytes, {}, 0, {}};
  Observer Watch{Owner_, Result};
  // The lambdas capture nothing so that they convert to plain function pointers; their state
  // travels through the Watch pointer. Watch refers to Result, so Result must stay in place until
  // the walk is over.
  const NAME_OBSERVER Hooks = {
      [](VOID *State, const UINT8 *Copy, UINTN Offset) {
        Observer &Self = *static_cast<Observer *>(State);
        Self.Line = Self.Owner.Record(PatchAmlNameCallText(Offset, Copy + Offset).Text);
        try {
          Self.Result.Visited.push_back(Offset);
        } catch (const std::bad_alloc &) {
          Self.OutOfMemory = true;
        }
      },
      [](VOID *State, const UINT8 *Copy, UINTN Offset, const UINT8 Before[AML_NAME_WINDOW],
         UINTN Span, BOOLEAN Stop) {
        Observer &Self = *static_cast<Observer *>(State);
        NameChange Change{Offset, {}, Span, {}, {}};
        // Only Span bytes lie inside the table, fewer than AML_NAME_WINDOW near its end. The rest
        // of both arrays stays zero from the initializer.
        std::memcpy(Change.Before, Before, Span);
        std::memcpy(Change.After, Copy + Offset, Span);
        // A name the callback left alone appears in Visited but not in Changes.
        if (std::memcmp(Change.Before, Change.After, Span) != 0) {
          try {
            // The name is taken from the saved bytes, as the callback may already have overwritten
            // it in the copy.
            Change.Name = PrintableBytes(Before, 4);
            Self.Result.Changes.push_back(Change);
          } catch (const std::bad_alloc &) {
            Self.OutOfMemory = true;
          }
        }
        Self.Owner.CompleteCall(Self.Line,
                                NameOutcomeText(Change.Before, Change.After, Span, Stop).Text);
      },
      &Watch};
  // Patches Result.Bytes in place and returns the checksum byte to keep as ChecksumBefore.
  Result.ChecksumBefore =
      PatchTableCopy(Result.Bytes.data(), Result.Bytes.size(), Callback, Context, &Hooks);
  // The callback has already run by now, but the copy is dropped rather than installed with an
  // incomplete record of its changes.
  if (Watch.OutOfMemory) {
    return EFI_OUT_OF_RESOURCES;
  }
  Installed_.push_back(std::move(Result));
  return EFI_SUCCESS;
}

}  // namespace sim
