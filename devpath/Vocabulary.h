/* The words, bits and codes that the text and the binary form share, so
   that parsers and formatters agree by construction: one home for each.
   Word lists are indexed by the value they name wherever the value is small. */
#ifndef DEVPATH_VOCABULARY_H
#define DEVPATH_VOCABULARY_H

#include "devpath/DevicePath.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The generic keyword of each node type that has one: the parsers read
   "HardwarePath(...)" and the formatters print a node without a text of its
   own that way. */
extern const CHAR16 HardwarePathKeyword[];
extern const CHAR16 AcpiPathKeyword[];
extern const CHAR16 MsgKeyword[];
extern const CHAR16 MediaPathKeyword[];
extern const CHAR16 BbsPathKeyword[];

typedef struct {
  UINT8 Type;
  const CHAR16 *Keyword;
} TypeNameRow;

#define TYPE_NAME_COUNT 5
/* Types 1 to 5, then a row of type 0 and a null keyword. */
extern const TypeNameRow TypeNameTable[TYPE_NAME_COUNT + 1];

/* Messaging vendor GUIDs with a keyword of their own. */
extern const EFI_GUID VenPcAnsiGuid;       /* E0C14753-F9BE-11D2-9A0C-0090273FC14D */
extern const EFI_GUID VenVt100Guid;        /* DFA66065-B419-11D3-9A2D-0090273FC14D */
extern const EFI_GUID VenVt100PlusGuid;    /* 7BAEC70B-57E0-4C76-8E87-2F9E28088343 */
extern const EFI_GUID VenUtf8Guid;         /* AD15A0D6-8BEC-4ACF-A073-D01DE77E2D88 */
extern const EFI_GUID UartFlowControlGuid; /* 37499A9D-542F-4C89-A026-35DA142094E4 */
extern const EFI_GUID SasDeviceGuid;       /* D487DDB4-008B-11D9-AFDC-001083FFCA4D */
extern const EFI_GUID DebugPortGuid;       /* EBA4E8D2-3858-41EC-A281-2647BA9660D0 */

/* Byte-wise GUID equality. */
BOOLEAN GuidEqual(const EFI_GUID *Left, const EFI_GUID *Right);

/* Compressed EISA ids (the letters' packing is below): the text of one,
   three letters and the product in four upper-case hexadecimal digits and a
   terminator, into Text of EISA_ID_TEXT_SIZE characters; and the id a
   parameter names as the parsers read it, three letters (their low 5 bits)
   and a hexadecimal product, or 0x and the whole 32-bit value. A text too
   short for three letters, or too long for the number readers, gives 0. */
#define EISA_ID_TEXT_SIZE 8
VOID EisaIdToText(UINT32 Id, CHAR16 *Text);
UINT32 TextToEisaId(const CHAR16 *Text);

#ifdef __cplusplus
}

/* The largest node the 16-bit length can describe. */
constexpr UINTN MaxNodeLength = 0xFFFF;

/* ---- ACPI: compressed EISA identifiers and the PNP shortcuts ---- */

/* Three 5-bit letters in the low word (code 0 is '@'), the product number in the high word. */
constexpr UINT32 EisaLetterMask = 0x1F;
constexpr UINT32 EisaLetters(CHAR16 First, CHAR16 Second, CHAR16 Third) {
  return (UINT32)(First & EisaLetterMask) << 10 | (UINT32)(Second & EisaLetterMask) << 5 |
         (UINT32)(Third & EisaLetterMask);
}
constexpr CHAR16 EisaLetter(UINT32 Id, int Position) {
  return (CHAR16)(((Id >> (10 - 5 * Position)) & EisaLetterMask) + 0x40);
}
constexpr UINT32 EisaProduct(UINT32 Id) {
  return Id >> 16;
}
constexpr UINT32 EisaVendor(UINT32 Id) {
  return Id & 0xFFFF;
}
constexpr UINT32 PnpVendor = EisaLetters('P', 'N', 'P');
static_assert(PnpVendor == 0x41D0, "PNP compresses to 0x41D0");

/* The ACPI _HID node of a PNP product has a keyword of its own. */
struct AcpiShortcut {
  const CHAR16 *Keyword;
  UINT16 Product;
};
enum : UINTN {
  AcpiPciRoot,
  AcpiPcieRoot,
  AcpiFloppy,
  AcpiKeyboard,
  AcpiSerial,
  AcpiParallelPort,
  ACPI_SHORTCUT_COUNT
};
inline constexpr AcpiShortcut AcpiShortcuts[ACPI_SHORTCUT_COUNT] = {
    {u"PciRoot", 0x0A03},  {u"PcieRoot", 0x0A08}, {u"Floppy", 0x0604},
    {u"Keyboard", 0x0301}, {u"Serial", 0x0501},   {u"ParallelPort", 0x0401},
};

/* ---- Vendor nodes ---- */

/* Messaging vendor GUIDs with a keyword of their own, and the length of their node. */
struct VendorShortcut {
  const CHAR16 *Keyword;
  const EFI_GUID *Guid;
  UINT16 Length;
};
enum : UINTN {
  VendorPcAnsi,
  VendorVt100,
  VendorVt100Plus,
  VendorUtf8,
  VendorUartFlowControl,
  VendorSasDevice,
  VendorDebugPort,
  VENDOR_SHORTCUT_COUNT
};
inline constexpr VendorShortcut VendorShortcuts[VENDOR_SHORTCUT_COUNT] = {
    {u"VenPcAnsi", &VenPcAnsiGuid, 20},
    {u"VenVt100", &VenVt100Guid, 20},
    {u"VenVt100Plus", &VenVt100PlusGuid, 20},
    {u"VenUtf8", &VenUtf8Guid, 20},
    {u"UartFlowCtrl", &UartFlowControlGuid, 24},  // and the 32-bit flow-control map
    {u"SAS", &SasDeviceGuid, 44},                 // and the SAS fields
    {u"DebugPort", &DebugPortGuid, 20},
};

/* UART flow control: the low two bits of the map; both set has no word. */
constexpr UINT32 UartFlowControlMask = 3;
inline constexpr const CHAR16 *UartFlowControlWords[] = {u"None", u"Hardware", u"XonXoff"};

/* ---- Messaging buses and serial lines ---- */

inline constexpr const CHAR16 *AtaChannelWords[] = {u"Primary", u"Secondary"};
inline constexpr const CHAR16 *AtaDriveWords[] = {u"Master", u"Slave"};

/* UART parity by its letter and stop bits by their word; the position is the stored value.
   "DEFAULT" stands for a baud rate or data bits of 0, which the parser fills in. */
inline constexpr CHAR16 UartParityLetters[] = u"DNEOMS";
constexpr UINTN UART_PARITY_COUNT = sizeof(UartParityLetters) / sizeof(CHAR16) - 1;
inline constexpr const CHAR16 *UartStopBitsWords[] = {u"D", u"1", u"1.5", u"2"};
inline constexpr CHAR16 UartDefaultWord[] = u"DEFAULT";
constexpr UINT64 UartDefaultBaudRate = 115200;
constexpr UINT8 UartDefaultDataBits = 8;

/* SAS topology word: bits 0-3 the device kind and whether a drive bay is
   given, bit 4 SATA, bit 5 external, bits 6-7 the connection, bits 8-15 the
   drive bay less one. */
enum : UINT8 { SasNoTopology, SasSata, SasSas };
inline constexpr const CHAR16 *SasDeviceTypeWords[] = {u"NoTopology", u"SATA", u"SAS"};
inline constexpr const CHAR16 *SasLocationWords[] = {u"Internal", u"External"};
inline constexpr const CHAR16 *SasConnectionWords[] = {u"Direct", u"Expanded"};
constexpr UINT16 SasKindMask = 0x000F;
constexpr UINT16 SasNoDriveBay = 0x0001;
constexpr UINT16 SasDriveBay = 0x0002;
constexpr UINT16 SasSataBit = 0x0010;
constexpr UINT16 SasExternalBit = 0x0020;
constexpr UINT16 SasExpandedBit = 0x0040;
constexpr UINT16 SasConnectionHighBit = 0x0080;
constexpr UINT16 SasLocationMask = SasExternalBit;
constexpr UINT16 SasConnectionMask = SasExpandedBit | SasConnectionHighBit;
constexpr UINT16 SasDriveBayMask = 0xFF00;
constexpr int SasLocationShift = 5;
constexpr int SasConnectionShift = 6;
constexpr int SasDriveBayShift = 8;
static_assert(SasExternalBit == 1 << SasLocationShift &&
              SasExpandedBit == 1 << SasConnectionShift &&
              SasConnectionHighBit == 2 << SasConnectionShift &&
              SasDriveBayMask == 0xFF << SasDriveBayShift);

/* ---- USB ---- */

/* USB device classes with a keyword of their own. SubClassFixed marks the three
   application-specific keywords (class 0xFE), whose subclass is fixed too. */
struct UsbClassName {
  const CHAR16 *Keyword;
  UINT8 Class;
  BOOLEAN SubClassFixed;
  UINT8 SubClass;
};
constexpr UINTN USB_CLASS_NAME_COUNT = 15;
inline constexpr UsbClassName UsbClassNames[USB_CLASS_NAME_COUNT] = {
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

/* ---- Network ---- */

/* A MAC address field holds 32 bytes; Ethernet-like interfaces (type 0 or 1) use 6. */
constexpr UINTN MacAddressSize = 32;
constexpr UINTN ShortMacAddressSize = 6;
constexpr UINT8 LastShortMacInterface = 1;

constexpr UINTN Ipv4AddressSize = 4;
constexpr UINTN Ipv6AddressSize = 16;

/* Transport protocol numbers with a word of their own. */
constexpr UINT16 IpProtocolTcp = 6;
constexpr UINT16 IpProtocolUdp = 17;
inline constexpr CHAR16 TcpWord[] = u"TCP";
inline constexpr CHAR16 UdpWord[] = u"UDP";
inline constexpr const CHAR16 *IpProtocolWords[] = {TcpWord, UdpWord};
inline constexpr UINT16 IpProtocolCodes[] = {IpProtocolTcp, IpProtocolUdp};

/* IPv4: a nonzero byte means a static address. */
inline constexpr const CHAR16 *Ipv4OriginWords[] = {u"DHCP", u"Static"};
/* IPv6 address origin; every value above 1 reads as stateful. */
inline constexpr const CHAR16 *Ipv6OriginWords[] = {u"Static", u"StatelessAutoConfigure",
                                                    u"StatefulAutoConfigure"};

/* iSCSI login options, and the network protocol word (0 is TCP). */
constexpr UINT16 IscsiHeaderDigestCrc32c = 0x0002;
constexpr UINT16 IscsiDataDigestCrc32c = 0x0008;
constexpr UINT16 IscsiAuthenticationNone = 0x0800;
constexpr UINT16 IscsiAuthenticationChapUni = 0x1000;
inline constexpr CHAR16 IscsiCrc32cWord[] = u"CRC32C";
inline constexpr CHAR16 IscsiNoneWord[] = u"None";
inline constexpr CHAR16 IscsiChapUniWord[] = u"CHAP_UNI";
inline constexpr CHAR16 IscsiChapBiWord[] = u"CHAP_BI";
inline constexpr CHAR16 IscsiReservedProtocolWord[] = u"reserved";

/* The longest network name of a Wi-Fi node, in bytes. */
constexpr UINTN SsidSize = 32;
constexpr UINTN BluetoothAddressSize = 6;

/* ---- Media and BBS ---- */

/* The hard-drive partition's signature kind; its words name the partition format too. */
constexpr UINT8 HdSignatureMbr = 1;
constexpr UINT8 HdSignatureGpt = 2;
inline constexpr CHAR16 MbrWord[] = u"MBR";
inline constexpr CHAR16 GptWord[] = u"GPT";
/* The words by their codes, from HdSignatureMbr on. */
inline constexpr const CHAR16 *HdSignatureWords[] = {MbrWord, GptWord};
static_assert(HdSignatureGpt == HdSignatureMbr + 1, "the words in their codes' order");

/* RAM disk types, in keyword order. */
struct RamDiskKind {
  const CHAR16 *Keyword;
  EFI_GUID DiskType;
};
constexpr UINTN RAM_DISK_KIND_COUNT = 4;
inline constexpr RamDiskKind RamDiskKinds[RAM_DISK_KIND_COUNT] = {
    {u"VirtualDisk",
     {0x77AB535A, 0x45FC, 0x624B, {0x55, 0x60, 0xF7, 0xB2, 0x81, 0xD1, 0xF9, 0x6E}}},
    {u"VirtualCD", {0x3D5ABD30, 0x4175, 0x87CE, {0x6D, 0x64, 0xD2, 0xAD, 0xE5, 0x23, 0xC4, 0xBB}}},
    {u"PersistentVirtualDisk",
     {0x5CEA02C9, 0x4D07, 0x69D3, {0x26, 0x9F, 0x44, 0x96, 0xFB, 0xE0, 0x96, 0xF9}}},
    {u"PersistentVirtualCD",
     {0x08018188, 0x42CD, 0xBB48, {0x10, 0x0F, 0x53, 0x87, 0xD5, 0x3D, 0xED, 0x3D}}},
};

/* BBS device types 1 to 6 by name; entry i names type i + 1. */
constexpr UINTN BBS_TYPE_NAME_COUNT = 6;
inline constexpr const CHAR16 *BbsTypeNames[BBS_TYPE_NAME_COUNT] = {
    u"Floppy", u"HD", u"CDROM", u"PCMCIA", u"USB", u"Network",
};

/* The number of entries of a word list. */
template <typename Entry, UINTN Count>
constexpr UINTN WordCount(const Entry (&)[Count]) {
  return Count;
}

#endif

#endif
