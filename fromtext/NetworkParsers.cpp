// PLACEHOLDER: every body below returns null until its family is built.
#include "fromtext/Parsers.h"

// These definitions ignore their text and allocate nothing. Their C linkage names are also defined
// in fromtext/Network.cpp, so one program can link only one of the two files.
extern "C" UINTN TextToIpProtocol(const CHAR16 *) {
  return 0;
}
// ParseKeywordNode turns a null from a table's parser into PathTextNoNode, not
// PathTextOutOfResources.
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseMAC(CHAR16 *) {
  return nullptr;
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseIPv4(CHAR16 *) {
  return nullptr;
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseIPv6(CHAR16 *) {
  return nullptr;
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseiSCSI(CHAR16 *) {
  return nullptr;
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseVlan(CHAR16 *) {
  return nullptr;
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseDns(CHAR16 *) {
  return nullptr;
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseUri(CHAR16 *) {
  return nullptr;
}
