// PLACEHOLDER: every body below returns null until its family is built.
#include "fromtext/Parsers.h"

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseGenericPath(UINT8, CHAR16 *) {
  return nullptr;
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParsePath(CHAR16 *) {
  return nullptr;
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseHardwarePath(CHAR16 *) {
  return nullptr;
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseAcpiPath(CHAR16 *) {
  return nullptr;
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseMsg(CHAR16 *) {
  return nullptr;
}
