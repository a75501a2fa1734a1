/* The words of the call record: one line per call the driver makes into the
   platform, as bootsim --trace prints it and as the test platform image
   records it in real firmware, so that the two can be compared byte for
   byte. A call that makes others (PatchAcpiTable, PatchAmlName) is a line
   when it begins and an outcome appended when it returns. Freestanding. */
#ifndef PLATFORM_CALLTEXT_H
#define PLATFORM_CALLTEXT_H

#include "platform/SsdtPatch.h"
#include "uefi/Uefi.h"

#ifdef __cplusplus
extern "C" {
#endif

#define CALL_TEXT_CAPACITY 256

typedef struct {
  CHAR8 Text[CALL_TEXT_CAPACITY];
} CALL_TEXT;

/* "EFI_SUCCESS" to "EFI_NOT_FOUND", else the number in hexadecimal. */
CALL_TEXT StatusCallText(EFI_STATUS Status);
/* The GUID in upper case, then the name of a GUID the driver uses. */
CALL_TEXT GuidCallText(const EFI_GUID *Guid);
/* Bytes as they are where printable, else (and '\' and '"') as \xNN. */
CALL_TEXT PrintableCallText(const UINT8 *Bytes, UINTN Count);

CALL_TEXT LocateProtocolCallText(const EFI_GUID *Guid, BOOLEAN Registration, EFI_STATUS Status);
CALL_TEXT CreateEventExCallText(UINT32 Type, EFI_TPL Tpl, BOOLEAN Notify, BOOLEAN Context,
                                const EFI_GUID *Group, EFI_STATUS Status);
CALL_TEXT GetBoolCallText(UINTN Token, BOOLEAN Value, BOOLEAN TokenKnown);
/* OwnThis: the protocol the call came through is the one the platform installed. */
CALL_TEXT ReportCodeCallText(UINTN Code, EFI_STATUS Status);
CALL_TEXT GetSelectorCallText(BOOLEAN OwnThis, UINT8 Selector);
CALL_TEXT QueryValueCallText(BOOLEAN OwnThis, UINT8 Group, UINT8 Item, UINT32 Value);
CALL_TEXT PatchAcpiTableCallText(BOOLEAN OwnThis, const EFI_GUID *TableGuid, const UINT8 *TableId,
                                 BOOLEAN Callback, BOOLEAN Context);
CALL_TEXT PatchAmlNameCallText(UINTN Offset, const UINT8 *Name);

/* Not a call of the driver's: the line before what the firmware's signal
   Signal (from 1) of Signals of the ready-to-boot group sets off. */
CALL_TEXT SignalCallText(UINTN Signal, UINTN Signals);

/* Appended when the call returns: " -> STATUS". */
CALL_TEXT StatusOutcomeText(EFI_STATUS Status);
/* What a callback did to the Span bytes of a name's window: "value B B B B
   -> A A A A" for the name, "byte after B -> A" when only the byte after
   changed, or "bytes after B .. -> A .." from the byte after to the last
   byte changed; both joined by ", ", or "" when nothing changed. */
CALL_TEXT NameChangeText(const UINT8 *Before, const UINT8 *After, UINTN Span);
/* Appended when the callback returns: " -> TRUE" or " -> FALSE", then
   ", " and the change when there was one. */
CALL_TEXT NameOutcomeText(const UINT8 *Before, const UINT8 *After, UINTN Span, BOOLEAN Stop);

#ifdef __cplusplus
}
#endif

#endif
