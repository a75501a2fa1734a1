// PLACEHOLDER: every body below returns null until its family is built.
#include "fromtext/Parsers.h"

// The parameters have no names because the body reads none of them, so the caller's text is left
// untouched. ParseGenericPath also returns null, for data too long or a node it cannot get, so
// null alone does not tell a caller which case it met.
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseVendorNode(CHAR16 *, UINT8, UINT8) {
  return nullptr;
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseAcpiShortcut(CHAR16 *, UINT16) {
  return nullptr;
}
// Returns a number, so it has no null to give: 0 is the value EisaIdProblem treats as no
// identifier.
extern "C" UINT32 TextToEisaId(const CHAR16 *) {
  return 0;
}
// C linkage leaves the parameter types out of the symbol, so a program can link only one
// definition of this name.
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParsePci(CHAR16 *) {
  return nullptr;
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParsePcCard(CHAR16 *) {
  return nullptr;
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseMemoryMapped(CHAR16 *) {
  return nullptr;
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseVenHw(CHAR16 *) {
  return nullptr;
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseCtrl(CHAR16 *) {
  return nullptr;
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseBMC(CHAR16 *) {
  return nullptr;
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseAcpi(CHAR16 *) {
  return nullptr;
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParsePciRoot(CHAR16 *) {
  return nullptr;
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParsePcieRoot(CHAR16 *) {
  return nullptr;
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseFloppy(CHAR16 *) {
  return nullptr;
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseKeyboard(CHAR16 *) {
  return nullptr;
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseSerial(CHAR16 *) {
  return nullptr;
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseParallelPort(CHAR16 *) {
  return nullptr;
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseAcpiEx(CHAR16 *) {
  return nullptr;
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseAcpiExp(CHAR16 *) {
  return nullptr;
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseAcpiAdr(CHAR16 *) {
  return nullptr;
}
