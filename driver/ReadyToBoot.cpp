// PLACEHOLDER: the entry point only stores the boot services until the driver is built.
#include "driver/ReadyToBoot.h"

#include "devpath/DevicePath.h"

BOOLEAN gReadyToBootHandled;
PCD_PROTOCOL *gPcdProtocol;

const EFI_GUID gReadyToBootEventGroupGuid = {
    0x7CE88FB3, 0x4BD7, 0x4679, {0x87, 0xA8, 0xA8, 0xD8, 0xDE, 0xE5, 0x0D, 0x2B}};
const EFI_GUID gPcdProtocolGuid = {
    0x11B34006, 0xD85B, 0x4D0A, {0xA2, 0x90, 0xD5, 0xA5, 0x71, 0x31, 0x0E, 0xF7}};
const EFI_GUID gPlatformTableProtocolGuid = {
    0x3724CF01, 0x00C2, 0x9762, {0x11, 0xB3, 0x0E, 0xA8, 0xAA, 0x89, 0x72, 0x00}};
const EFI_GUID gPatchTableGuid = {
    0xD303BB6F, 0x7434, 0x41FD, {0xBC, 0x8E, 0x09, 0x84, 0xA0, 0x3C, 0x9B, 0x7D}};

extern "C" EFI_STATUS EFIAPI DriverEntry(EFI_HANDLE, EFI_SYSTEM_TABLE *SystemTable) {
  gBootServices = SystemTable->BootServices;
  return EFI_SUCCESS;
}
extern "C" VOID EFIAPI OnReadyToBoot(EFI_EVENT, VOID *) {
  gReadyToBootHandled = TRUE;
}
extern "C" BOOLEAN EFIAPI PatchAmlName(VOID *, UINT8 *, VOID *) {
  return FALSE;
}
extern "C" PCD_PROTOCOL *GetPcdProtocol(VOID) {
  return gPcdProtocol;
}
