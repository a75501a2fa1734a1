// PLACEHOLDER: every body below returns null until its family is built.
#include "fromtext/Parsers.h"

// The parameter is unnamed because the body does not read it, so whatever text a media keyword
// carries, the answer is null and the text stays uncut. The node-building parsers elsewhere also
// return null when they get no node to fill, so a caller cannot tell the two cases apart by the
// result.
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseMediaPath(CHAR16 *) {
  return nullptr;
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseHD(CHAR16 *) {
  return nullptr;
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseCDROM(CHAR16 *) {
  return nullptr;
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseVenMedia(CHAR16 *) {
  return nullptr;
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseMedia(CHAR16 *) {
  return nullptr;
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseFv(CHAR16 *) {
  return nullptr;
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseFvFile(CHAR16 *) {
  return nullptr;
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseOffset(CHAR16 *) {
  return nullptr;
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseRamDisk(CHAR16 *) {
  return nullptr;
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseVirtualDisk(CHAR16 *) {
  return nullptr;
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseVirtualCD(CHAR16 *) {
  return nullptr;
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParsePersistentVirtualDisk(CHAR16 *) {
  return nullptr;
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParsePersistentVirtualCD(CHAR16 *) {
  return nullptr;
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseBbsPath(CHAR16 *) {
  return nullptr;
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseBBS(CHAR16 *) {
  return nullptr;
}
// This name also has a full body in fromtext/MessagingBus.cpp; with C linkage, one program can
// hold only one of the two.
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseSata(CHAR16 *) {
  return nullptr;
}
