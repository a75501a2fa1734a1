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
constexpr UINT8 AmlOneOp = 0x01;
constexpr UINT8 AmlOnesOp = 0xFF;
constexpr UINTN AmlNameSize = 4;
constexpr UINTN AcpiHeaderLength = 36;
constexpr UINTN AcpiLengthOffset = 4;

/* An integer that a prefix opcode introduces, and how many value bytes follow. */
struct AmlPrefixedInteger {
  UINT8 Prefix;
  UINT8 Width;
};
constexpr AmlPrefixedInteger PrefixedIntegers[] = {
    {0x0A, 1},  // BytePrefix
    {0x0B, 2},  // WordPrefix
    {0x0C, 4},  // DWordPrefix
    {0x0E, 8},  // QWordPrefix
};
static_assert(sizeof PrefixedIntegers / sizeof PrefixedIntegers[0] == 4, "four integer prefixes");

/* What PatchAmlName does with a name, given the context word of its rule. */
enum class NameAction : UINT8 {
  ClearDataOnce,           // word non-zero: the data after becomes zero, word cleared
  ClearDeclaredDataUnset,  // word zero and NameOp before: the data after becomes zero
  ReplaceWithWord,         // word non-zero: the four bytes become the word
};

struct NameRule {
  CHAR8 Name[5];
  NameAction Action;
  UINT32 PatchContext::*Word;
};

/* First match decides; the order is part of the contract. */
constexpr NameRule NameRules[] = {
    {"M27A", NameAction::ClearDataOnce, &PatchContext::ClearM27a},
    {"ACGE", NameAction::ClearDeclaredDataUnset, &PatchContext::KeepAcge},
    {"APGE", NameAction::ClearDeclaredDataUnset, &PatchContext::KeepApge},
    {"AZAL", NameAction::ReplaceWithWord, &PatchContext::AzalValue},
    {"PBC_", NameAction::ReplaceWithWord, &PatchContext::PbcValue},
    {"DUV_", NameAction::ReplaceWithWord, &PatchContext::DuvValue},
};
static_assert(sizeof NameRules / sizeof NameRules[0] == 6, "six AML name rules");
static_assert(sizeof(PatchContext) == 24, "the context is six 32-bit words");

/* How many bytes of the table follow the name, the byte after it included,
   read from the SSDT header at Table; 0 when Table is no such header before
   the name. Addresses are compared as numbers: Table may be anything. */
UINTN BytesAfterName(const VOID *Table, const UINT8 *Name) {
  UINTN Start = (UINTN)Table;
  UINTN At = (UINTN)Name;
  if (Table == nullptr || At < Start || At - Start < AcpiHeaderLength ||
      !SameBytes(Table, "SSDT", 4)) {
    return 0;
  }
  UINTN Length = ReadUnaligned32((const UINT8 *)Table + AcpiLengthOffset);
  UINTN NameEnd = At - Start + AmlNameSize;
  return NameEnd < Length ? Length - NameEnd : 0;
}

/* Sets the data after the name to zero where that keeps the AML whole. */
VOID ClearData(const VOID *Table, UINT8 *Name) {
  UINTN Span = AmlClearableData(Table, Name);
  UINT8 *Data = Name + AmlNameSize;
  if (Span == 1) {
    Data[0] = AmlZeroOp;
  } else if (Span > 1) {
    ZeroBytes(Data + 1, Span - 1);
  }
}

VOID ApplyRule(const NameRule &Rule, const VOID *Table, UINT8 *Name, PatchContext *Context) {
  UINT32 &Word = Context->*Rule.Word;
  switch (Rule.Action) {
    case NameAction::ClearDataOnce:
      /* The first M27A is the one meant: left alone, it still uses the turn. */
      if (Word != 0) {
        ClearData(Table, Name);
        Word = 0;
      }
      break;
    case NameAction::ClearDeclaredDataUnset:
      if (Word == 0 && Name[-1] == AmlNameOp) {
        ClearData(Table, Name);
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
      ApplyRule(Rule, Table, Name, (PatchContext *)Context);
      break;
    }
  }
  return FALSE;
}

extern "C" UINTN AmlClearableData(const VOID *Table, const UINT8 *Name) {
  UINT8 First = Name[AmlNameSize];
  if (First == AmlZeroOp || First == AmlOneOp || First == AmlOnesOp) {
    return 1;
  }
  /* Past a reference, a prefix-like byte may be a field's bit length or a
     string's character, and zeroing what follows it would break the table. */
  if (Name[-1] != AmlNameOp) {
    return 0;
  }
  for (const AmlPrefixedInteger &Integer : PrefixedIntegers) {
    if (First == Integer.Prefix) {
      UINTN Span = 1 + (UINTN)Integer.Width;
      return Span <= BytesAfterName(Table, Name) ? Span : 0;
    }
  }
  return 0;
}

extern "C" PCD_PROTOCOL *GetPcdProtocol(VOID) {
  if (gPcdProtocol == nullptr) {
    gBootServices->LocateProtocol(&gPcdProtocolGuid, nullptr, (VOID **)&gPcdProtocol);
  }
  return gPcdProtocol;
}
