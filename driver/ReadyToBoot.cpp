#include "driver/ReadyToBoot.h"

#include "devpath/Memory.h"

BOOLEAN gReadyToBootHandled;
PCD_PROTOCOL *gPcdProtocol;

namespace {

/* The OEM Table ID field of the wanted SSDT: eight characters, no terminator. */
struct OemTableId {
  UINT8 Bytes[8];
};
constexpr OemTableId DefaultTableId = {{'Z', 'O', 'Q', 'D', 'U', 'V', 'P', 'G'}};
constexpr OemTableId ForcedTableId = {{'Z', 'O', 'Q', 'D', 'U', 'V', 'R', 'N'}};

constexpr UINT8 ForcingSelector = 0x0F;
constexpr UINTN ReportBeforePatch = 0x50;
constexpr UINTN ReportAfterPatch = 0x51;
/* Offsets in the platform configuration record. The first both asks for the
   patch (unless the selector forces it) and keeps APGE; the second keeps ACGE. */
constexpr UINTN PatchAndKeepApgeOffset = 0x7B;
constexpr UINTN KeepAcgeOffset = 0x80;
constexpr UINT8 QueryGroup = 8;
constexpr UINT8 QueryItem = 1;
constexpr UINTN M27aPcdToken = 92;

constexpr UINT8 AmlNameOp = 0x08;
constexpr UINT8 AmlZeroOp = 0x00;
constexpr UINTN AmlNameSize = 4;

/* What PatchAmlName does with a name, given the context word of its rule. */
enum class NameAction : UINT8 {
  ZeroNextOnce,             // word non-zero: byte after becomes ZeroOp, word cleared
  ZeroNextIfDeclaredUnset,  // word zero and NameOp before: byte after becomes ZeroOp
  ReplaceWithWord,          // word non-zero: the four bytes become the word
};

struct NameRule {
  CHAR8 Name[5];
  NameAction Action;
  UINT32 PatchContext::*Word;
};

/* First match decides; the order is part of the contract. */
constexpr NameRule NameRules[] = {
    {"M27A", NameAction::ZeroNextOnce, &PatchContext::ClearM27a},
    {"ACGE", NameAction::ZeroNextIfDeclaredUnset, &PatchContext::KeepAcge},
    {"APGE", NameAction::ZeroNextIfDeclaredUnset, &PatchContext::KeepApge},
    {"AZAL", NameAction::ReplaceWithWord, &PatchContext::AzalValue},
    {"PBC_", NameAction::ReplaceWithWord, &PatchContext::PbcValue},
    {"DUV_", NameAction::ReplaceWithWord, &PatchContext::DuvValue},
};
static_assert(sizeof NameRules / sizeof NameRules[0] == 6, "six AML name rules");
static_assert(sizeof(PatchContext) == 24, "the context is six 32-bit words");

VOID ApplyRule(const NameRule &Rule, UINT8 *Name, PatchContext *Context) {
  UINT32 &Word = Context->*Rule.Word;
  switch (Rule.Action) {
    case NameAction::ZeroNextOnce:
      if (Word != 0) {
        Name[AmlNameSize] = AmlZeroOp;
        Word = 0;
      }
      break;
    case NameAction::ZeroNextIfDeclaredUnset:
      if (Word == 0 && Name[-1] == AmlNameOp) {
        Name[AmlNameSize] = AmlZeroOp;
      }
      break;
    case NameAction::ReplaceWithWord:
      if (Word != 0) {
        WriteUnaligned32(Name, Word);
      }
      break;
  }
}

/* A missing configuration record reads as all zero rather than faulting. */
BOOLEAN ConfigFlag(const UINT8 *Config, UINTN Offset) {
  return Config != nullptr && Config[Offset] != 0;
}

VOID PatchSsdt(VOID) {
  PLATFORM_TABLE_PROTOCOL *Platform = nullptr;
  if (EFI_ERROR(gBootServices->LocateProtocol(&gPlatformTableProtocolGuid, nullptr,
                                              (VOID **)&Platform)) ||
      Platform == nullptr) {
    return;
  }

  OemTableId TableIdentifier = DefaultTableId;
  BOOLEAN Forced = FALSE;
  if (Platform->GetSelector(Platform) == ForcingSelector) {
    TableIdentifier = ForcedTableId;
    Forced = TRUE;
  }
  Platform->ReportCode(ReportBeforePatch);

  const UINT8 *Config = Platform->PlatformConfig;
  if (!Forced && !ConfigFlag(Config, PatchAndKeepApgeOffset)) {
    return;
  }

  PatchContext Context;
  ZeroBytes(&Context, sizeof Context);
  Context.PbcValue = Platform->QueryValue(Platform, QueryGroup, QueryItem);
  /* Without a PCD protocol the token cannot be read: M27A is left as it is. */
  PCD_PROTOCOL *Pcd = GetPcdProtocol();
  if (Pcd != nullptr && !Pcd->GetBool(M27aPcdToken)) {
    Context.ClearM27a = 1;
  }
  Context.KeepApge = ConfigFlag(Config, PatchAndKeepApgeOffset) ? 1 : 0;
  Context.KeepAcge = ConfigFlag(Config, KeepAcgeOffset) ? 1 : 0;

  Platform->PatchAcpiTable(Platform, &gPatchTableGuid, TableIdentifier.Bytes, PatchAmlName,
                           &Context);
  Platform->ReportCode(ReportAfterPatch);
}

}  // namespace

extern "C" EFI_STATUS EFIAPI DriverEntry(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE *SystemTable) {
  gBootServices = SystemTable->BootServices;
  EFI_EVENT Event;
  return gBootServices->CreateEventEx(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, OnReadyToBoot, nullptr,
                                      &gReadyToBootEventGroupGuid, &Event);
}

extern "C" VOID EFIAPI OnReadyToBoot(EFI_EVENT Event, VOID *Context) {
  if (!gReadyToBootHandled) {
    PatchSsdt();
  }
  gReadyToBootHandled = TRUE;
}

extern "C" BOOLEAN EFIAPI PatchAmlName(VOID *Table, UINT8 *Name, VOID *Context) {
  if (Name == nullptr || Context == nullptr) {
    return FALSE;
  }
  for (const NameRule &Rule : NameRules) {
    if (SameBytes(Name, Rule.Name, AmlNameSize)) {
      ApplyRule(Rule, Name, (PatchContext *)Context);
      break;
    }
  }
  return FALSE;
}

extern "C" PCD_PROTOCOL *GetPcdProtocol(VOID) {
  if (gPcdProtocol == nullptr) {
    gBootServices->LocateProtocol(&gPcdProtocolGuid, nullptr, (VOID **)&gPcdProtocol);
  }
  return gPcdProtocol;
}
