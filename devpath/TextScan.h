/* Text scanners shared by the parsers and the format engine: bounded
   lengths, number readers, the in-place parameter splitter, and readers of
   byte strings, GUIDs and IP addresses. All work in one pass and allocate
   nothing. */
#ifndef DEVPATH_TEXTSCAN_H
#define DEVPATH_TEXTSCAN_H

#include "devpath/DevicePath.h"

#ifdef __cplusplus
extern "C" {
#endif

UINTN TextLength(const CHAR16 *Text, UINTN MaxCount);
UINTN AsciiTextLength(const CHAR8 *Text);
UINTN HexDigitValue(CHAR16 Character);
EFI_STATUS DecimalTextToUint64(const CHAR16 *Text, CHAR16 **EndPointer, UINT64 *Value);
EFI_STATUS HexTextToUint64(const CHAR16 *Text, CHAR16 **EndPointer, UINT64 *Value);
UINTN HexTextToUintn(const CHAR16 *Text);
UINTN TextToUintn(const CHAR16 *Text);
VOID TextToUint64(const CHAR16 *Text, UINT64 *Value);
CHAR16 *NextParameter(CHAR16 **Cursor);
EFI_STATUS HexTextToBytes(const CHAR16 *Text, UINTN Count, UINT8 *Buffer, UINTN BufferSize);
EFI_STATUS TextToGuid(const CHAR16 *Text, EFI_GUID *Guid);
EFI_STATUS TextToIpv4(const CHAR16 *Text, UINT8 *Address);
EFI_STATUS TextToIpv6(const CHAR16 *Text, UINT8 *Address);

#ifdef __cplusplus
}
#endif

#endif
