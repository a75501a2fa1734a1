// PLACEHOLDER: every scanner reads nothing until the scanners are built.
#include "devpath/TextScan.h"

extern "C" UINTN TextLength(const CHAR16 *, UINTN) {
  return 0;
}
extern "C" UINTN AsciiTextLength(const CHAR8 *) {
  return 0;
}
extern "C" UINTN HexDigitValue(CHAR16) {
  return 0;
}
extern "C" EFI_STATUS DecimalTextToUint64(const CHAR16 *, CHAR16 **, UINT64 *) {
  return EFI_UNSUPPORTED;
}
extern "C" EFI_STATUS HexTextToUint64(const CHAR16 *, CHAR16 **, UINT64 *) {
  return EFI_UNSUPPORTED;
}
extern "C" UINTN HexTextToUintn(const CHAR16 *) {
  return 0;
}
extern "C" UINTN TextToUintn(const CHAR16 *) {
  return 0;
}
extern "C" VOID TextToUint64(const CHAR16 *, UINT64 *Value) {
  *Value = 0;
}
extern "C" CHAR16 *NextParameter(CHAR16 **Cursor) {
  return *Cursor;
}
extern "C" EFI_STATUS HexTextToBytes(const CHAR16 *, UINTN, UINT8 *, UINTN) {
  return EFI_UNSUPPORTED;
}
extern "C" EFI_STATUS TextToGuid(const CHAR16 *, EFI_GUID *) {
  return EFI_UNSUPPORTED;
}
extern "C" EFI_STATUS TextToIpv4(const CHAR16 *, UINT8 *) {
  return EFI_UNSUPPORTED;
}
extern "C" EFI_STATUS TextToIpv6(const CHAR16 *, UINT8 *) {
  return EFI_UNSUPPORTED;
}
