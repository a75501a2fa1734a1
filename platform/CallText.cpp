/*
 * Turns firmware calls and their outcomes into one-line texts, each returned by value in a
 * fixed-size CALL_TEXT. Statuses, GUIDs and raw bytes are first made into small texts of their
 * own, which the call texts then pass to Format as %a arguments. Some texts carry the whole call
 * with its result, while the PatchAcpiTable and PatchAmlName ones stop before it, and the outcome
 * texts start with " -> " so that they can follow. Nothing is kept between calls: the tables are
 * constant.
 */
#include "platform/CallText.h"

#include "print/FormatEngine.h"
#include "uefi/Guids.h"

namespace {

// Indexed by the status code without its error bit, so the order is the meaning: EFI_NOT_FOUND is
// error 14 and stands at index 14. The assertion below checks the count, not the order.
const CHAR8 *const StatusNames[] = {
    "EFI_SUCCESS",         "EFI_LOAD_ERROR",       "EFI_INVALID_PARAMETER", "EFI_UNSUPPORTED",
    "EFI_BAD_BUFFER_SIZE", "EFI_BUFFER_TOO_SMALL", "EFI_NOT_READY",         "EFI_DEVICE_ERROR",
    "EFI_WRITE_PROTECTED", "EFI_OUT_OF_RESOURCES", "EFI_VOLUME_CORRUPTED",  "EFI_VOLUME_FULL",
    "EFI_NO_MEDIA",        "EFI_MEDIA_CHANGED",    "EFI_NOT_FOUND"};
static_assert(sizeof StatusNames / sizeof *StatusNames == 15, "success and errors 1 to 14");

struct KnownGuid {
  const EFI_GUID *Guid;
  const CHAR8 *Name;
};
const KnownGuid KnownGuids[] = {{&gReadyToBootEventGroupGuid, "ready-to-boot group"},
                                {&gPcdProtocolGuid, "PCD protocol"},
                                {&gPlatformTableProtocolGuid, "platform table protocol"},
                                {&gPatchTableGuid, "table GUID"}};

bool SameGuid(const EFI_GUID *Left, const EFI_GUID *Right) {
  const UINT8 *A = (const UINT8 *)Left;
  const UINT8 *B = (const UINT8 *)Right;
  for (UINTN Index = 0; Index < sizeof(EFI_GUID); Index++) {
    if (A[Index] != B[Index]) {
      return false;
    }
  }
  return true;
}

// The arguments must match the conversions in width, which is why callers cast UINTN and
// EFI_STATUS to UINT64 for %lu and %lX: UINTN is 32 bits wide on some platforms.
CALL_TEXT Format(const CHAR8 *Format, ...) {
  CALL_TEXT Out;
  va_list Arguments;
  va_start(Arguments, Format);
  FormatEngine(Out.Text, sizeof Out.Text, 0, Format, Arguments);
  va_end(Arguments);
  return Out;
}

/* " B B ..": each byte in hexadecimal after a space. */
CALL_TEXT HexList(const UINT8 *Bytes, UINTN Count) {
  static const CHAR8 Digits[] = "0123456789ABCDEF";
  CALL_TEXT Out;
  UINTN Length = 0;
  // A byte takes three characters and the terminator one, hence the 4. A list that does not fit
  // ends after a whole byte.
  for (UINTN Index = 0; Index < Count && Length + 4 <= sizeof Out.Text; Index++) {
    Out.Text[Length++] = ' ';
    Out.Text[Length++] = Digits[Bytes[Index] >> 4];
    Out.Text[Length++] = Digits[Bytes[Index] & 0xF];
  }
  Out.Text[Length] = 0;
  return Out;
}

const CHAR8 *ThisWord(BOOLEAN OwnThis) {
  return OwnThis ? "This" : "foreign This";
}

const CHAR8 *TruthWord(BOOLEAN Value) {
  return Value ? "TRUE" : "FALSE";
}

}  // namespace

extern "C" CALL_TEXT StatusCallText(EFI_STATUS Status) {
  UINT64 Code = Status & ~EFI_ERROR_BIT;
  // Warnings share their low numbers with errors, so the error bit has to be tested too: warning 1
  // would otherwise print as EFI_LOAD_ERROR. It prints as 0x1 instead, and an error past 14 prints
  // in hexadecimal with its error bit.
  if ((Status == EFI_SUCCESS || EFI_ERROR(Status)) &&
      Code < sizeof StatusNames / sizeof *StatusNames) {
    return Format("%a", StatusNames[Code]);
  }
  return Format("0x%lX", (UINT64)Status);
}

// Reads Guid without a null test, so callers that may have none choose "null" themselves.
extern "C" CALL_TEXT GuidCallText(const EFI_GUID *Guid) {
  const CHAR8 *Name = "";
  for (const KnownGuid &Known : KnownGuids) {
    if (SameGuid(Known.Guid, Guid)) {
      Name = Known.Name;
    }
  }
  return Format("%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X%a%a", Guid->Data1, Guid->Data2,
                Guid->Data3, Guid->Data4[0], Guid->Data4[1], Guid->Data4[2], Guid->Data4[3],
                Guid->Data4[4], Guid->Data4[5], Guid->Data4[6], Guid->Data4[7],
                *Name != 0 ? " " : "", Name);
}

extern "C" CALL_TEXT PrintableCallText(const UINT8 *Bytes, UINTN Count) {
  static const CHAR8 Digits[] = "0123456789ABCDEF";
  CALL_TEXT Out;
  UINTN Length = 0;
  // Room for the longest form, four characters of \xNN and the terminator, is asked for every
  // byte, so an escape is never cut in half.
  for (UINTN Index = 0; Index < Count && Length + 5 <= sizeof Out.Text; Index++) {
    UINT8 Byte = Bytes[Index];
    // The quote and the backslash are escaped as well, so the text can stand between quotes and a
    // literal backslash cannot pass for an escape: the bytes 41 22 00 give A\x22\x00.
    if (Byte >= 0x20 && Byte < 0x7F && Byte != '\\' && Byte != '"') {
      Out.Text[Length++] = (CHAR8)Byte;
    } else {
      Out.Text[Length++] = '\\';
      Out.Text[Length++] = 'x';
      Out.Text[Length++] = Digits[Byte >> 4];
      Out.Text[Length++] = Digits[Byte & 0xF];
    }
  }
  Out.Text[Length] = 0;
  return Out;
}

extern "C" CALL_TEXT LocateProtocolCallText(const EFI_GUID *Guid, BOOLEAN Registration,
                                            EFI_STATUS Status) {
  // The nested texts are temporaries that live until the end of this full expression, long enough
  // for Format to read them. A .Text pointer saved in a variable beforehand would dangle.
  return Format("LocateProtocol(%a%a) -> %a", Guid ? GuidCallText(Guid).Text : "null",
                Registration ? ", registration" : "", StatusCallText(Status).Text);
}

extern "C" CALL_TEXT CreateEventExCallText(UINT32 Type, EFI_TPL Tpl, BOOLEAN Notify,
                                           BOOLEAN Context, const EFI_GUID *Group,
                                           EFI_STATUS Status) {
  return Format("CreateEventEx(type=0x%X, tpl=%lu, notify=%a, context=%a, group=%a) -> %a", Type,
                (UINT64)Tpl, Notify ? "set" : "null", Context ? "set" : "null",
                Group ? GuidCallText(Group).Text : "null", StatusCallText(Status).Text);
}

extern "C" CALL_TEXT GetBoolCallText(UINTN Token, BOOLEAN Value, BOOLEAN TokenKnown) {
  return Format("GetBool(%lu) -> %a%a", (UINT64)Token, TruthWord(Value),
                TokenKnown ? "" : " (token absent)");
}

extern "C" CALL_TEXT SignalCallText(UINTN Signal, UINTN Signals) {
  return Format("-- ready-to-boot signal %lu of %lu", (UINT64)Signal, (UINT64)Signals);
}

extern "C" CALL_TEXT ReportCodeCallText(UINTN Code, EFI_STATUS Status) {
  return Format("ReportCode(0x%02lX) -> %a", (UINT64)Code, StatusCallText(Status).Text);
}

extern "C" CALL_TEXT GetSelectorCallText(BOOLEAN OwnThis, UINT8 Selector) {
  return Format("GetSelector(%a) -> 0x%02X", ThisWord(OwnThis), Selector);
}

extern "C" CALL_TEXT QueryValueCallText(BOOLEAN OwnThis, UINT8 Group, UINT8 Item, UINT32 Value) {
  return Format("QueryValue(%a, %u, %u) -> 0x%08X", ThisWord(OwnThis), Group, Item, Value);
}

extern "C" CALL_TEXT PatchAcpiTableCallText(BOOLEAN OwnThis, const EFI_GUID *TableGuid,
                                            const UINT8 *TableId, BOOLEAN Callback,
                                            BOOLEAN Context) {
  // The quotes depend on TableId too, so a missing ID prints as a bare null, unlike an ID spelled
  // that way. The ID is read by its fixed length and needs no terminator.
  return Format("PatchAcpiTable(%a, %a, %a%a%a, %a, %a)", ThisWord(OwnThis),
                TableGuid ? GuidCallText(TableGuid).Text : "null", TableId ? "\"" : "",
                TableId ? PrintableCallText(TableId, ACPI_OEM_TABLE_ID_LENGTH).Text : "null",
                TableId ? "\"" : "", Callback ? "callback" : "null", Context ? "context" : "null");
}

extern "C" CALL_TEXT PatchAmlNameCallText(UINTN Offset, const UINT8 *Name) {
  return Format("PatchAmlName(0x%04lX \"%a\")", (UINT64)Offset, PrintableCallText(Name, 4).Text);
}

extern "C" CALL_TEXT StatusOutcomeText(EFI_STATUS Status) {
  return Format(" -> %a", StatusCallText(Status).Text);
}

// The first four bytes are compared whatever Span is, so both buffers must hold at least those.
// Later bytes are compared up to Span or AML_NAME_WINDOW, whichever is smaller.
extern "C" CALL_TEXT NameChangeText(const UINT8 *Before, const UINT8 *After, UINTN Span) {
  bool ValueChanged = false;
  for (UINTN Index = 0; Index < 4; Index++) {
    ValueChanged = ValueChanged || Before[Index] != After[Index];
  }
  // Zero can stand for no change because the scan starts at index 4.
  UINTN LastChanged = 0;
  for (UINTN Index = 4; Index < Span && Index < AML_NAME_WINDOW; Index++) {
    LastChanged = Before[Index] != After[Index] ? Index : LastChanged;
  }
  CALL_TEXT Value = Format("value %02X %02X %02X %02X -> %02X %02X %02X %02X", Before[0], Before[1],
                           Before[2], Before[3], After[0], After[1], After[2], After[3]);
  bool DataChanged = LastChanged != 0;
  // Counts from index 4 through the last changed byte, unchanged ones between included. If bytes 5
  // and 7 differ, LastChanged is 7 and four bytes are shown on each side.
  UINTN DataCount = DataChanged ? LastChanged - 3 : 0;
  CALL_TEXT Data = Format("byte%a after%a ->%a", DataCount > 1 ? "s" : "",
                          HexList(Before + 4, DataCount).Text, HexList(After + 4, DataCount).Text);
  return Format("%a%a%a", ValueChanged ? Value.Text : "", ValueChanged && DataChanged ? ", " : "",
                DataChanged ? Data.Text : "");
}

extern "C" CALL_TEXT NameOutcomeText(const UINT8 *Before, const UINT8 *After, UINTN Span,
                                     BOOLEAN Stop) {
  CALL_TEXT Change = NameChangeText(Before, After, Span);
  return Format(" -> %a%a%a", TruthWord(Stop), Change.Text[0] != 0 ? ", " : "", Change.Text);
}
