// PLACEHOLDER: every body below returns null until its family is built.
#include "fromtext/Parsers.h"

extern "C" UINT16 TextToSasTopology(const CHAR16 *, const CHAR16 *, const CHAR16 *,
                                    const CHAR16 *) {
  return 0;
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseAta(CHAR16 *) {
  return nullptr;
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseScsi(CHAR16 *) {
  return nullptr;
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseFibre(CHAR16 *) {
  return nullptr;
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseFibreEx(CHAR16 *) {
  return nullptr;
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseI1394(CHAR16 *) {
  return nullptr;
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseUSB(CHAR16 *) {
  return nullptr;
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseI2O(CHAR16 *) {
  return nullptr;
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseInfiniband(CHAR16 *) {
  return nullptr;
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseVenMsg(CHAR16 *) {
  return nullptr;
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseVenPcAnsi(CHAR16 *) {
  return nullptr;
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseVenVt100(CHAR16 *) {
  return nullptr;
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseVenVt100Plus(CHAR16 *) {
  return nullptr;
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseVenUtf8(CHAR16 *) {
  return nullptr;
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseUartFlowCtrl(CHAR16 *) {
  return nullptr;
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseSAS(CHAR16 *) {
  return nullptr;
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseSasEx(CHAR16 *) {
  return nullptr;
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseNVMe(CHAR16 *) {
  return nullptr;
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseUFS(CHAR16 *) {
  return nullptr;
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseSD(CHAR16 *) {
  return nullptr;
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseeMMC(CHAR16 *) {
  return nullptr;
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseDebugPort(CHAR16 *) {
  return nullptr;
}
