// PLACEHOLDER: every body below returns null until its family is built.
#include "fromtext/Parsers.h"

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseUart(CHAR16 *) {
  return nullptr;
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseUsbClass(CHAR16 *) {
  return nullptr;
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseUsbAudio(CHAR16 *) {
  return nullptr;
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseUsbCDCControl(CHAR16 *) {
  return nullptr;
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseUsbHID(CHAR16 *) {
  return nullptr;
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseUsbImage(CHAR16 *) {
  return nullptr;
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseUsbPrinter(CHAR16 *) {
  return nullptr;
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseUsbMassStorage(CHAR16 *) {
  return nullptr;
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseUsbHub(CHAR16 *) {
  return nullptr;
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseUsbCDCData(CHAR16 *) {
  return nullptr;
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseUsbSmartCard(CHAR16 *) {
  return nullptr;
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseUsbVideo(CHAR16 *) {
  return nullptr;
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseUsbDiagnostic(CHAR16 *) {
  return nullptr;
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseUsbWireless(CHAR16 *) {
  return nullptr;
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseUsbDeviceFirmwareUpdate(CHAR16 *) {
  return nullptr;
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseUsbIrdaBridge(CHAR16 *) {
  return nullptr;
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseUsbTestAndMeasurement(CHAR16 *) {
  return nullptr;
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseUsbWwid(CHAR16 *) {
  return nullptr;
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseUnit(CHAR16 *) {
  return nullptr;
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseBluetooth(CHAR16 *) {
  return nullptr;
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseWiFi(CHAR16 *) {
  return nullptr;
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseBluetoothLE(CHAR16 *) {
  return nullptr;
}
