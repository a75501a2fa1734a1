#include "devpath/Vocabulary.h"

const CHAR16 HardwarePathKeyword[] = u"HardwarePath";
const CHAR16 AcpiPathKeyword[] = u"AcpiPath";
const CHAR16 MsgKeyword[] = u"Msg";
const CHAR16 MediaPathKeyword[] = u"MediaPath";
const CHAR16 BbsPathKeyword[] = u"BbsPath";

const TypeNameRow TypeNameTable[TYPE_NAME_COUNT + 1] = {
    {HARDWARE_DEVICE_PATH, HardwarePathKeyword}, {ACPI_DEVICE_PATH, AcpiPathKeyword},
    {MESSAGING_DEVICE_PATH, MsgKeyword},         {MEDIA_DEVICE_PATH, MediaPathKeyword},
    {BBS_DEVICE_PATH, BbsPathKeyword},           {0, nullptr},
};

const EFI_GUID VenPcAnsiGuid = {
    0xE0C14753, 0xF9BE, 0x11D2, {0x9A, 0x0C, 0x00, 0x90, 0x27, 0x3F, 0xC1, 0x4D}};
const EFI_GUID VenVt100Guid = {
    0xDFA66065, 0xB419, 0x11D3, {0x9A, 0x2D, 0x00, 0x90, 0x27, 0x3F, 0xC1, 0x4D}};
const EFI_GUID VenVt100PlusGuid = {
    0x7BAEC70B, 0x57E0, 0x4C76, {0x8E, 0x87, 0x2F, 0x9E, 0x28, 0x08, 0x83, 0x43}};
const EFI_GUID VenUtf8Guid = {
    0xAD15A0D6, 0x8BEC, 0x4ACF, {0xA0, 0x73, 0xD0, 0x1D, 0xE7, 0x7E, 0x2D, 0x88}};
const EFI_GUID UartFlowControlGuid = {
    0x37499A9D, 0x542F, 0x4C89, {0xA0, 0x26, 0x35, 0xDA, 0x14, 0x20, 0x94, 0xE4}};
const EFI_GUID SasDeviceGuid = {
    0xD487DDB4, 0x008B, 0x11D9, {0xAF, 0xDC, 0x00, 0x10, 0x83, 0xFF, 0xCA, 0x4D}};
const EFI_GUID DebugPortGuid = {
    0xEBA4E8D2, 0x3858, 0x41EC, {0xA2, 0x81, 0x26, 0x47, 0xBA, 0x96, 0x60, 0xD0}};

const RamDiskKind RamDiskKinds[RAM_DISK_KIND_COUNT] = {
    {u"VirtualDisk",
     {0x77AB535A, 0x45FC, 0x624B, {0x55, 0x60, 0xF7, 0xB2, 0x81, 0xD1, 0xF9, 0x6E}}},
    {u"VirtualCD", {0x3D5ABD30, 0x4175, 0x87CE, {0x6D, 0x64, 0xD2, 0xAD, 0xE5, 0x23, 0xC4, 0xBB}}},
    {u"PersistentVirtualDisk",
     {0x5CEA02C9, 0x4D07, 0x69D3, {0x26, 0x9F, 0x44, 0x96, 0xFB, 0xE0, 0x96, 0xF9}}},
    {u"PersistentVirtualCD",
     {0x08018188, 0x42CD, 0xBB48, {0x10, 0x0F, 0x53, 0x87, 0xD5, 0x3D, 0xED, 0x3D}}},
};

const UsbClassName UsbClassNames[USB_CLASS_NAME_COUNT] = {
    {u"UsbAudio", 0x01, FALSE, 0},
    {u"UsbCDCControl", 0x02, FALSE, 0},
    {u"UsbHID", 0x03, FALSE, 0},
    {u"UsbImage", 0x06, FALSE, 0},
    {u"UsbPrinter", 0x07, FALSE, 0},
    {u"UsbMassStorage", 0x08, FALSE, 0},
    {u"UsbHub", 0x09, FALSE, 0},
    {u"UsbCDCData", 0x0A, FALSE, 0},
    {u"UsbSmartCard", 0x0B, FALSE, 0},
    {u"UsbVideo", 0x0E, FALSE, 0},
    {u"UsbDiagnostic", 0xDC, FALSE, 0},
    {u"UsbWireless", 0xE0, FALSE, 0},
    {u"UsbDeviceFirmwareUpdate", 0xFE, TRUE, 0x01},
    {u"UsbIrdaBridge", 0xFE, TRUE, 0x02},
    {u"UsbTestAndMeasurement", 0xFE, TRUE, 0x03},
};

const CHAR16 *const BbsTypeNames[BBS_TYPE_NAME_COUNT] = {
    u"Floppy", u"HD", u"CDROM", u"PCMCIA", u"USB", u"Network",
};

extern "C" BOOLEAN GuidEqual(const EFI_GUID *Left, const EFI_GUID *Right) {
  const UINT8 *A = (const UINT8 *)Left;
  const UINT8 *B = (const UINT8 *)Right;
  for (int Index = 0; Index < 16; Index++) {
    if (A[Index] != B[Index]) {
      return FALSE;
    }
  }
  return TRUE;
}
