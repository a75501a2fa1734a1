/* Every keyword's parser and the pieces that several parser families share.
   A parser receives the writable text between a node's parentheses, splits it
   in place and returns a new node that the caller frees, or null when the
   pool is exhausted. Parsers make their node with NewNodeOf or NewParsedNode,
   so that a caller that lent them a room (LendNodeRoom) gets it built there
   and frees only a node outside it. */
#ifndef FROMTEXT_PARSERS_H
#define FROMTEXT_PARSERS_H

#include "fromtext/FixedNode.h"
#include "fromtext/KeywordTable.h"

#ifdef __cplusplus
extern "C" {
#endif

EFI_DEVICE_PATH_PROTOCOL *ParseGenericPath(UINT8 Type, CHAR16 *Text);
EFI_DEVICE_PATH_PROTOCOL *ParseVendorNode(CHAR16 *Text, UINT8 Type, UINT8 SubType);
EFI_DEVICE_PATH_PROTOCOL *ParseAcpiShortcut(CHAR16 *Text, UINT16 Product);
UINT16 TextToSasTopology(const CHAR16 *DeviceType, const CHAR16 *Location, const CHAR16 *Connection,
                         const CHAR16 *DriveBay);
/* Takes the topology's four parameters from the cursor and stores the word. */
VOID StoreSasTopology(CHAR16 **Cursor, UINT8 *Field);
UINTN TextToIpProtocol(const CHAR16 *Text);

/* How a USB class keyword fills the class and subclass: read from the next
   parameter, or fixed by the keyword. */
typedef struct {
  BOOLEAN ClassFromText;
  UINT8 FixedClass;
  BOOLEAN SubClassFromText;
  UINT8 FixedSubClass;
} UsbClassPreset;
EFI_DEVICE_PATH_PROTOCOL *ParseUsbClassFamily(CHAR16 *Text, UsbClassPreset Preset);

/* Generic forms of every type (Generic.cpp) */
EFI_DEVICE_PATH_PROTOCOL *ParsePath(CHAR16 *Text);
EFI_DEVICE_PATH_PROTOCOL *ParseHardwarePath(CHAR16 *Text);
EFI_DEVICE_PATH_PROTOCOL *ParseAcpiPath(CHAR16 *Text);
EFI_DEVICE_PATH_PROTOCOL *ParseMsg(CHAR16 *Text);
EFI_DEVICE_PATH_PROTOCOL *ParseMediaPath(CHAR16 *Text);
EFI_DEVICE_PATH_PROTOCOL *ParseBbsPath(CHAR16 *Text);

/* Hardware (Hardware.cpp) */
EFI_DEVICE_PATH_PROTOCOL *ParsePci(CHAR16 *Text);
EFI_DEVICE_PATH_PROTOCOL *ParsePcCard(CHAR16 *Text);
EFI_DEVICE_PATH_PROTOCOL *ParseMemoryMapped(CHAR16 *Text);
EFI_DEVICE_PATH_PROTOCOL *ParseCtrl(CHAR16 *Text);
EFI_DEVICE_PATH_PROTOCOL *ParseBMC(CHAR16 *Text);

/* ACPI (Acpi.cpp) */
EFI_DEVICE_PATH_PROTOCOL *ParseAcpi(CHAR16 *Text);
EFI_DEVICE_PATH_PROTOCOL *ParsePciRoot(CHAR16 *Text);
EFI_DEVICE_PATH_PROTOCOL *ParsePcieRoot(CHAR16 *Text);
EFI_DEVICE_PATH_PROTOCOL *ParseFloppy(CHAR16 *Text);
EFI_DEVICE_PATH_PROTOCOL *ParseKeyboard(CHAR16 *Text);
EFI_DEVICE_PATH_PROTOCOL *ParseSerial(CHAR16 *Text);
EFI_DEVICE_PATH_PROTOCOL *ParseParallelPort(CHAR16 *Text);
EFI_DEVICE_PATH_PROTOCOL *ParseAcpiEx(CHAR16 *Text);
EFI_DEVICE_PATH_PROTOCOL *ParseAcpiExp(CHAR16 *Text);
EFI_DEVICE_PATH_PROTOCOL *ParseAcpiAdr(CHAR16 *Text);

/* Vendor nodes of every type and the messaging vendor keywords (Vendor.cpp) */
EFI_DEVICE_PATH_PROTOCOL *ParseVenHw(CHAR16 *Text);
EFI_DEVICE_PATH_PROTOCOL *ParseVenMsg(CHAR16 *Text);
EFI_DEVICE_PATH_PROTOCOL *ParseVenPcAnsi(CHAR16 *Text);
EFI_DEVICE_PATH_PROTOCOL *ParseVenVt100(CHAR16 *Text);
EFI_DEVICE_PATH_PROTOCOL *ParseVenVt100Plus(CHAR16 *Text);
EFI_DEVICE_PATH_PROTOCOL *ParseVenUtf8(CHAR16 *Text);
EFI_DEVICE_PATH_PROTOCOL *ParseUartFlowCtrl(CHAR16 *Text);
EFI_DEVICE_PATH_PROTOCOL *ParseSAS(CHAR16 *Text);
EFI_DEVICE_PATH_PROTOCOL *ParseDebugPort(CHAR16 *Text);
EFI_DEVICE_PATH_PROTOCOL *ParseVenMedia(CHAR16 *Text);

/* Messaging buses, storage, serial lines and logical units (MessagingBus.cpp) */
EFI_DEVICE_PATH_PROTOCOL *ParseAta(CHAR16 *Text);
EFI_DEVICE_PATH_PROTOCOL *ParseScsi(CHAR16 *Text);
EFI_DEVICE_PATH_PROTOCOL *ParseFibre(CHAR16 *Text);
EFI_DEVICE_PATH_PROTOCOL *ParseFibreEx(CHAR16 *Text);
EFI_DEVICE_PATH_PROTOCOL *ParseI1394(CHAR16 *Text);
EFI_DEVICE_PATH_PROTOCOL *ParseI2O(CHAR16 *Text);
EFI_DEVICE_PATH_PROTOCOL *ParseInfiniband(CHAR16 *Text);
EFI_DEVICE_PATH_PROTOCOL *ParseSasEx(CHAR16 *Text);
EFI_DEVICE_PATH_PROTOCOL *ParseNVMe(CHAR16 *Text);
EFI_DEVICE_PATH_PROTOCOL *ParseUFS(CHAR16 *Text);
EFI_DEVICE_PATH_PROTOCOL *ParseSD(CHAR16 *Text);
EFI_DEVICE_PATH_PROTOCOL *ParseeMMC(CHAR16 *Text);
EFI_DEVICE_PATH_PROTOCOL *ParseSata(CHAR16 *Text);
EFI_DEVICE_PATH_PROTOCOL *ParseUart(CHAR16 *Text);
EFI_DEVICE_PATH_PROTOCOL *ParseUnit(CHAR16 *Text);
EFI_DEVICE_PATH_PROTOCOL *ParseNVDIMM(CHAR16 *Text);

/* Messaging USB (MessagingUsb.cpp) */
EFI_DEVICE_PATH_PROTOCOL *ParseUSB(CHAR16 *Text);
EFI_DEVICE_PATH_PROTOCOL *ParseUsbClass(CHAR16 *Text);
EFI_DEVICE_PATH_PROTOCOL *ParseUsbAudio(CHAR16 *Text);
EFI_DEVICE_PATH_PROTOCOL *ParseUsbCDCControl(CHAR16 *Text);
EFI_DEVICE_PATH_PROTOCOL *ParseUsbHID(CHAR16 *Text);
EFI_DEVICE_PATH_PROTOCOL *ParseUsbImage(CHAR16 *Text);
EFI_DEVICE_PATH_PROTOCOL *ParseUsbPrinter(CHAR16 *Text);
EFI_DEVICE_PATH_PROTOCOL *ParseUsbMassStorage(CHAR16 *Text);
EFI_DEVICE_PATH_PROTOCOL *ParseUsbHub(CHAR16 *Text);
EFI_DEVICE_PATH_PROTOCOL *ParseUsbCDCData(CHAR16 *Text);
EFI_DEVICE_PATH_PROTOCOL *ParseUsbSmartCard(CHAR16 *Text);
EFI_DEVICE_PATH_PROTOCOL *ParseUsbVideo(CHAR16 *Text);
EFI_DEVICE_PATH_PROTOCOL *ParseUsbDiagnostic(CHAR16 *Text);
EFI_DEVICE_PATH_PROTOCOL *ParseUsbWireless(CHAR16 *Text);
EFI_DEVICE_PATH_PROTOCOL *ParseUsbDeviceFirmwareUpdate(CHAR16 *Text);
EFI_DEVICE_PATH_PROTOCOL *ParseUsbIrdaBridge(CHAR16 *Text);
EFI_DEVICE_PATH_PROTOCOL *ParseUsbTestAndMeasurement(CHAR16 *Text);
EFI_DEVICE_PATH_PROTOCOL *ParseUsbWwid(CHAR16 *Text);

/* Network and wireless (Network.cpp) */
EFI_DEVICE_PATH_PROTOCOL *ParseMAC(CHAR16 *Text);
EFI_DEVICE_PATH_PROTOCOL *ParseIPv4(CHAR16 *Text);
EFI_DEVICE_PATH_PROTOCOL *ParseIPv6(CHAR16 *Text);
EFI_DEVICE_PATH_PROTOCOL *ParseiSCSI(CHAR16 *Text);
EFI_DEVICE_PATH_PROTOCOL *ParseVlan(CHAR16 *Text);
EFI_DEVICE_PATH_PROTOCOL *ParseDns(CHAR16 *Text);
EFI_DEVICE_PATH_PROTOCOL *ParseUri(CHAR16 *Text);
EFI_DEVICE_PATH_PROTOCOL *ParseBluetooth(CHAR16 *Text);
EFI_DEVICE_PATH_PROTOCOL *ParseWiFi(CHAR16 *Text);
EFI_DEVICE_PATH_PROTOCOL *ParseBluetoothLE(CHAR16 *Text);

/* Media (Media.cpp) */
EFI_DEVICE_PATH_PROTOCOL *ParseHD(CHAR16 *Text);
EFI_DEVICE_PATH_PROTOCOL *ParseCDROM(CHAR16 *Text);
EFI_DEVICE_PATH_PROTOCOL *ParseMedia(CHAR16 *Text);
EFI_DEVICE_PATH_PROTOCOL *ParseFv(CHAR16 *Text);
EFI_DEVICE_PATH_PROTOCOL *ParseFvFile(CHAR16 *Text);
EFI_DEVICE_PATH_PROTOCOL *ParseOffset(CHAR16 *Text);
EFI_DEVICE_PATH_PROTOCOL *ParseRamDisk(CHAR16 *Text);
EFI_DEVICE_PATH_PROTOCOL *ParseVirtualDisk(CHAR16 *Text);
EFI_DEVICE_PATH_PROTOCOL *ParseVirtualCD(CHAR16 *Text);
EFI_DEVICE_PATH_PROTOCOL *ParsePersistentVirtualDisk(CHAR16 *Text);
EFI_DEVICE_PATH_PROTOCOL *ParsePersistentVirtualCD(CHAR16 *Text);

/* BBS (Bbs.cpp) */
EFI_DEVICE_PATH_PROTOCOL *ParseBBS(CHAR16 *Text);

/* The keywords read where their text stands (InPlaceReader), by their parsers'
   letters: those whose parameters are numbers, GUIDs, EISA ids, words,
   addresses and hexadecimal bytes. */
#define DEVPATH_NODE_READERS(X) \
  X(Pci)                        \
  X(PcCard)                     \
  X(MemoryMapped)               \
  X(Ctrl)                       \
  X(BMC)                        \
  X(Acpi)                       \
  X(PciRoot)                    \
  X(PcieRoot)                   \
  X(Floppy)                     \
  X(Keyboard)                   \
  X(Serial)                     \
  X(ParallelPort)               \
  X(Scsi)                       \
  X(Fibre)                      \
  X(FibreEx)                    \
  X(I1394)                      \
  X(I2O)                        \
  X(Infiniband)                 \
  X(UFS)                        \
  X(SD)                         \
  X(eMMC)                       \
  X(Sata)                       \
  X(NVMe)                       \
  X(Unit)                       \
  X(NVDIMM)                     \
  X(USB)                        \
  X(MAC)                        \
  X(IPv4)                       \
  X(IPv6)                       \
  X(Vlan)                       \
  X(HD)                         \
  X(CDROM)                      \
  X(Media)                      \
  X(Fv)                         \
  X(FvFile)                     \
  X(Offset)                     \
  X(RamDisk)                    \
  X(VirtualDisk)                \
  X(VirtualCD)                  \
  X(PersistentVirtualDisk)      \
  X(PersistentVirtualCD)
#define DEVPATH_DECLARE_READER(Letters) \
  BOOLEAN Read##Letters(const NodeParameters *Parameters, EFI_DEVICE_PATH_PROTOCOL **Built);
DEVPATH_NODE_READERS(DEVPATH_DECLARE_READER)
#undef DEVPATH_DECLARE_READER

#ifdef __cplusplus
}
#endif

#endif
