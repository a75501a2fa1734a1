/* Every node kind's formatter and the pieces that several formatters share.
   The formatters assume the node holds the fixed fields they read; the
   FormatterTable rows check that before calling them. */
#ifndef TOTEXT_FORMATTERS_H
#define TOTEXT_FORMATTERS_H

#include "totext/FormatterTable.h"

#ifdef __cplusplus
extern "C" {
#endif

#define NODE_FORMATTER(Name)                                                               \
  VOID Name(TextBuffer *Buffer, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly, \
            BOOLEAN AllowShortcuts)

/* The node's bytes from Offset on, for reading fields with ReadUnaligned. */
static inline const UINT8 *NodeField(const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Offset) {
  return (const UINT8 *)Node + Offset;
}

/* The SAS device and topology text of the word Topology, then After: the SAS
   vendor node passes u",", the extended SAS node u"" (MessagingBus.cpp). */
VOID AppendSasTopology(TextBuffer *Buffer, UINT16 Topology, const CHAR16 *After);

/* The text field from Offset to its terminator or to the node's end, whichever
   comes first; Length receives its characters (a last odd byte makes no UCS-2
   character). Printed with "%.*a" or "%.*s" and that length, the engine reads
   nothing past the node; an empty field is given as a literal "". */
static inline const CHAR8 *AsciiField(const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Offset,
                                      UINT64 *Length) {
  const UINT8 *Start = NodeField(Node, Offset);
  const UINT8 *Stop = Start;
  while (Stop < NodeField(Node, NodeLength(Node)) && *Stop != 0) {
    Stop++;
  }
  *Length = (UINT64)(Stop - Start);
  return *Length == 0 ? "" : (const CHAR8 *)Start;
}
static inline const CHAR16 *Ucs2Field(const EFI_DEVICE_PATH_PROTOCOL *Node, UINTN Offset,
                                      UINT64 *Length) {
  UINTN Units = (NodeLength(Node) - Offset) / 2;
  UINTN Count = 0;
  while (Count < Units && ReadUnaligned16(NodeField(Node, Offset + 2 * Count)) != 0) {
    Count++;
  }
  *Length = Count;
  return Count == 0 ? u"" : (const CHAR16 *)NodeField(Node, Offset);
}

/* The 39-character text of a 16-byte IPv6 address: eight groups of four
   hexadecimal digits, none shortened (Network.cpp). */
VOID AppendIpv6Address(TextBuffer *Buffer, const UINT8 *Address);

/* Hardware (Hardware.cpp) */
NODE_FORMATTER(FormatPci);
NODE_FORMATTER(FormatPcCard);
NODE_FORMATTER(FormatMemoryMapped);
NODE_FORMATTER(FormatCtrl);
NODE_FORMATTER(FormatBmc);

/* ACPI (Acpi.cpp) */
NODE_FORMATTER(FormatAcpiHid);
NODE_FORMATTER(FormatAcpiEx);
NODE_FORMATTER(FormatAcpiAdr);

/* Vendor nodes of every type, with the messaging vendor shortcuts (Vendor.cpp) */
NODE_FORMATTER(FormatVendor);

/* Messaging buses, storage, serial lines and logical units (MessagingBus.cpp) */
NODE_FORMATTER(FormatAta);
NODE_FORMATTER(FormatScsi);
NODE_FORMATTER(FormatFibre);
NODE_FORMATTER(FormatFibreEx);
NODE_FORMATTER(FormatSasEx);
NODE_FORMATTER(FormatNvme);
NODE_FORMATTER(FormatUfs);
NODE_FORMATTER(FormatSd);
NODE_FORMATTER(FormatEmmc);
NODE_FORMATTER(FormatI1394);
NODE_FORMATTER(FormatI2o);
NODE_FORMATTER(FormatInfiniband);
NODE_FORMATTER(FormatSata);
NODE_FORMATTER(FormatNvdimm);
NODE_FORMATTER(FormatUart);
NODE_FORMATTER(FormatUnit);

/* Messaging USB (MessagingUsb.cpp) */
NODE_FORMATTER(FormatUsb);
NODE_FORMATTER(FormatUsbWwid);
NODE_FORMATTER(FormatUsbClass);

/* Network and wireless (Network.cpp) */
NODE_FORMATTER(FormatMac);
NODE_FORMATTER(FormatIpv4);
NODE_FORMATTER(FormatIpv6);
NODE_FORMATTER(FormatIscsi);
NODE_FORMATTER(FormatVlan);
NODE_FORMATTER(FormatDns);
NODE_FORMATTER(FormatUri);
NODE_FORMATTER(FormatBluetooth);
NODE_FORMATTER(FormatWiFi);
NODE_FORMATTER(FormatBluetoothLe);

/* Media (Media.cpp) */
NODE_FORMATTER(FormatHd);
NODE_FORMATTER(FormatCdrom);
NODE_FORMATTER(FormatMediaProtocol);
NODE_FORMATTER(FormatFilePath);
NODE_FORMATTER(FormatFv);
NODE_FORMATTER(FormatFvFile);
NODE_FORMATTER(FormatOffset);
NODE_FORMATTER(FormatRamDisk);

/* BBS (Bbs.cpp) */
NODE_FORMATTER(FormatBbs);

#ifdef __cplusplus
}
#endif

#endif
