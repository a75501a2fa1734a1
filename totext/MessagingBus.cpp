/*
 * Prints the messaging nodes of buses, storage, serial lines and logical units. Most formatters
 * make one append of the node's fields; the others build their text in pieces, so the order of the
 * calls is the order of the text and the last one closes the parenthesis. The SAS topology is such
 * a piece, put inside its caller's parentheses. Byte order differs by node: the stored pairs print
 * as they lie, while the NVMe identifier is reversed.
 */
#include "devpath/NodeFields.h"
#include "totext/CompiledFormat.h"
#include "totext/Formatters.h"

extern "C" VOID AppendSasTopology(TextBuffer *Buffer, UINT16 Topology, const CHAR16 *After) {
  UINT32 Kind = Topology & SasKindMask;
  // Bits outside these two masks do not count here: a word holding only such bits still prints as
  // no topology.
  if ((Topology & (SasKindMask | SasConnectionHighBit)) == 0) {
    AppendFormat(Buffer, u"%s,0,0,0%s", SasDeviceTypeWords[SasNoTopology], After);
    return;
  }
  // No words fit a kind above the drive bay one or a set high connection bit, so the whole word is
  // printed and zeros fill the other three fields.
  if (Kind > SasDriveBay || (Topology & SasConnectionHighBit) != 0) {
    AppendFormat(Buffer, u"0x%x,0,0,0%s", Topology, After);
    return;
  }
  // The location and connection tests give index 0 or 1. The device type goes through named
  // indices, as its table also holds the word for no topology.
  AppendFormat(Buffer, u"%s,%s,%s,",
               SasDeviceTypeWords[(Topology & SasSataBit) != 0 ? SasSata : SasSas],
               SasLocationWords[(Topology & SasExternalBit) != 0],
               SasConnectionWords[(Topology & SasExpandedBit) != 0]);
  if (Kind == SasNoDriveBay) {
    AppendFormat(Buffer, u"0%s", After);
  } else {
    // Bays are stored from 0 and printed from 1: a stored 4 prints as 0x5. The sum is an int, so
    // it does not wrap.
    AppendFormat(Buffer, u"0x%x%s", (Topology >> SasDriveBayShift) + 1, After);  // the drive bay
  }
}

extern "C" NODE_FORMATTER(FormatAta) {
  UINT16 Unit = ReadField<AtaLun>(Node);
  if (DisplayOnly) {
    AppendFormat(Buffer, u"Ata(0x%x)", Unit);
    return;
  }
  // Comparing with 1 keeps the index at 0 or 1: a stored 2 takes word 0 and reads nothing past the
  // words.
  AppendFormat(Buffer, u"Ata(%s,%s,0x%x)", AtaChannelWords[ReadField<AtaChannel>(Node) == 1],
               AtaDriveWords[ReadField<AtaDrive>(Node) == 1], Unit);
}

extern "C" NODE_FORMATTER(FormatScsi) {
  AppendFormat(Buffer, u"Scsi(0x%x,0x%x)", ReadField<ScsiTarget>(Node), ReadField<ScsiLun>(Node));
}

extern "C" NODE_FORMATTER(FormatFibre) {
  AppendFormat(Buffer, u"Fibre(0x%lx,0x%lx)", ReadField<FibreWwn>(Node), ReadField<FibreLun>(Node));
}

namespace {
// Two 8-byte numbers stored most significant byte first, as "0x" and their
// bytes in stored order each: the extended Fibre Channel and SAS nodes.
VOID AppendStoredPair(TextBuffer *Buffer, const CHAR16 *Keyword, const UINT8 *First,
                      const UINT8 *Second) {
  // The parenthesis stays open for the caller, since the SAS node still has fields to add.
  AppendFormat(Buffer, u"%s(0x", Keyword);
  AppendHexBytes(Buffer, First, 8);
  AppendFormat(Buffer, u",0x");
  AppendHexBytes(Buffer, Second, 8);
}
}  // namespace

extern "C" NODE_FORMATTER(FormatFibreEx) {
  AppendStoredPair(Buffer, u"FibreEx", NodeFieldOf(Node, FibreExWwn),
                   NodeFieldOf(Node, FibreExLun));
  AppendFormat(Buffer, u")");
}

extern "C" NODE_FORMATTER(FormatSasEx) {
  AppendStoredPair(Buffer, u"SasEx", NodeFieldOf(Node, SasExAddress), NodeFieldOf(Node, SasExLun));
  AppendFormat(Buffer, u",0x%x,", ReadField<SasExTargetPort>(Node));
  AppendSasTopology(Buffer, ReadField<SasExTopology>(Node), u"");
  AppendFormat(Buffer, u")");
}

extern "C" NODE_FORMATTER(FormatNvme) {
  const UINT8 *Eui =
      NodeFieldOf(Node, NvmeEui64);  // printed from the last stored byte to the first
  // Two digits a byte keep leading zeros: bytes stored as 01 to 08 print as
  // 08-07-06-05-04-03-02-01.
  AppendFormat(Buffer, u"NVMe(0x%x,%02x-%02x-%02x-%02x-%02x-%02x-%02x-%02x)",
               ReadField<NvmeNamespaceId>(Node), Eui[7], Eui[6], Eui[5], Eui[4], Eui[3], Eui[2],
               Eui[1], Eui[0]);
}

extern "C" NODE_FORMATTER(FormatUfs) {
  AppendFormat(Buffer, u"UFS(0x%x,0x%x)", ReadField<UfsTarget>(Node), ReadField<UfsLun>(Node));
}

extern "C" NODE_FORMATTER(FormatSd) {
  AppendFormat(Buffer, u"SD(0x%x)", ReadField<SdSlot>(Node));
}

extern "C" NODE_FORMATTER(FormatEmmc) {
  AppendFormat(Buffer, u"eMMC(0x%x)", ReadField<EmmcSlot>(Node));
}

extern "C" NODE_FORMATTER(FormatI1394) {
  // Padded to sixteen digits with no 0x before them: 0x12 prints as 0000000000000012.
  AppendFormat(Buffer, u"I1394(%016lx)", ReadField<I1394Guid>(Node));
}

extern "C" NODE_FORMATTER(FormatUnit) {
  AppendFormat(Buffer, u"Unit(0x%x)", ReadField<UnitLun>(Node));
}

extern "C" NODE_FORMATTER(FormatSata) {
  AppendFormat(Buffer, u"Sata(0x%x,0x%x,0x%x)", ReadField<SataHbaPort>(Node),
               ReadField<SataMultiplierPort>(Node), ReadField<SataLun>(Node));
}

extern "C" NODE_FORMATTER(FormatNvdimm) {
  EFI_GUID Uuid;  // copied so the engine reads an aligned EFI_GUID
  CopyBytes(&Uuid, NodeFieldOf(Node, NvdimmUuid), sizeof(Uuid));
  AppendFormat(Buffer, u"NVDIMM(%g)", &Uuid);
}

extern "C" NODE_FORMATTER(FormatI2o) {
  AppendFormat(Buffer, u"I2O(0x%x)", ReadField<I2oTargetId>(Node));
}

extern "C" NODE_FORMATTER(FormatInfiniband) {
  EFI_GUID PortGid;  // copied so the engine reads an aligned EFI_GUID
  CopyBytes(&PortGid, NodeFieldOf(Node, InfinibandPortGid), sizeof(PortGid));
  AppendFormat(Buffer, u"Infiniband(0x%x,%g,0x%lx,0x%lx,0x%lx)",
               ReadField<InfinibandResourceFlags>(Node), &PortGid,
               ReadField<InfinibandServiceId>(Node), ReadField<InfinibandTargetPortId>(Node),
               ReadField<InfinibandDeviceId>(Node));
}

extern "C" NODE_FORMATTER(FormatUart) {
  // Unsigned: the parser stores any 64-bit number, and a signed rate of 2^63
  // or more would print negative.
  UINT64 BaudRate = ReadField<UartBaudRate>(Node);
  UINT8 DataBits = ReadField<UartDataBits>(Node);
  UINT8 Parity = ReadField<UartParityCode>(Node);
  UINT8 StopBits = ReadField<UartStopBitsCode>(Node);
  // A rate of 0 stands for the default and prints as its word, as do data bits of 0 below.
  if (BaudRate == 0) {
    AppendFormat(Buffer, u"Uart(%s,", UartDefaultWord);
  } else {
    AppendFormat(Buffer, u"Uart(%lu,", BaudRate);
  }
  if (DataBits == 0) {
    AppendFormat(Buffer, u"%s,", UartDefaultWord);
  } else {
    AppendFormat(Buffer, u"%d,", DataBits);
  }
  // The parity code indexes the letters directly, so a code past the table prints x instead of
  // reading beyond it.
  AppendFormat(Buffer, u"%c,", Parity < UART_PARITY_COUNT ? UartParityLetters[Parity] : u'x');
  // The same bound for stop bits, but the fallback is a string because %s takes a pointer.
  AppendFormat(Buffer, u"%s)",
               StopBits < WordCount(UartStopBitsWords) ? UartStopBitsWords[StopBits] : u"x");
}
