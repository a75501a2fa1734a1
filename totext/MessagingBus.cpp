#include "devpath/Vocabulary.h"
#include "totext/Formatters.h"

extern "C" VOID AppendSasTopology(TextBuffer *Buffer, UINT16 Topology, const CHAR16 *After) {
  UINT32 Kind = Topology & SasKindMask;
  if ((Topology & (SasKindMask | SasConnectionHighBit)) == 0) {
    AppendFormatted(Buffer, u"%s,0,0,0%s", SasDeviceTypeWords[SasNoTopology], After);
    return;
  }
  if (Kind > SasDriveBay || (Topology & SasConnectionHighBit) != 0) {
    AppendFormatted(Buffer, u"0x%x,0,0,0%s", Topology, After);
    return;
  }
  AppendFormatted(Buffer, u"%s,%s,%s,",
                  SasDeviceTypeWords[(Topology & SasSataBit) != 0 ? SasSata : SasSas],
                  SasLocationWords[(Topology & SasExternalBit) != 0],
                  SasConnectionWords[(Topology & SasExpandedBit) != 0]);
  if (Kind == SasNoDriveBay) {
    AppendFormatted(Buffer, u"0%s", After);
  } else {
    AppendFormatted(Buffer, u"0x%x%s", (Topology >> SasDriveBayShift) + 1, After);  // the drive bay
  }
}

extern "C" NODE_FORMATTER(FormatAta) {
  UINT16 Unit = ReadUnaligned16(NodeField(Node, 6));
  if (DisplayOnly) {
    AppendFormatted(Buffer, u"Ata(0x%x)", Unit);
    return;
  }
  AppendFormatted(Buffer, u"Ata(%s,%s,0x%x)", AtaChannelWords[*NodeField(Node, 4) == 1],
                  AtaDriveWords[*NodeField(Node, 5) == 1], Unit);
}

extern "C" NODE_FORMATTER(FormatScsi) {
  AppendFormatted(Buffer, u"Scsi(0x%x,0x%x)", ReadUnaligned16(NodeField(Node, 4)),
                  ReadUnaligned16(NodeField(Node, 6)));
}

extern "C" NODE_FORMATTER(FormatFibre) {
  AppendFormatted(Buffer, u"Fibre(0x%lx,0x%lx)", ReadUnaligned64(NodeField(Node, 8)),
                  ReadUnaligned64(NodeField(Node, 16)));
}

namespace {
// Two 8-byte numbers stored most significant byte first, as "0x" and their
// bytes in stored order each: the extended Fibre Channel and SAS nodes.
VOID AppendStoredPair(TextBuffer *Buffer, const CHAR16 *Keyword, const UINT8 *Pair) {
  AppendFormatted(Buffer, u"%s(0x", Keyword);
  AppendHexBytes(Buffer, Pair, 8);
  AppendFormatted(Buffer, u",0x");
  AppendHexBytes(Buffer, Pair + 8, 8);
}
}  // namespace

extern "C" NODE_FORMATTER(FormatFibreEx) {
  AppendStoredPair(Buffer, u"FibreEx", NodeField(Node, 8));
  AppendFormatted(Buffer, u")");
}

extern "C" NODE_FORMATTER(FormatSasEx) {
  AppendStoredPair(Buffer, u"SasEx", NodeField(Node, 4));
  AppendFormatted(Buffer, u",0x%x,", ReadUnaligned16(NodeField(Node, 22)));
  AppendSasTopology(Buffer, ReadUnaligned16(NodeField(Node, 20)), u"");
  AppendFormatted(Buffer, u")");
}

extern "C" NODE_FORMATTER(FormatNvme) {
  const UINT8 *Eui = NodeField(Node, 8);  // printed from the last stored byte to the first
  AppendFormatted(Buffer, u"NVMe(0x%x,%02x-%02x-%02x-%02x-%02x-%02x-%02x-%02x)",
                  ReadUnaligned32(NodeField(Node, 4)), Eui[7], Eui[6], Eui[5], Eui[4], Eui[3],
                  Eui[2], Eui[1], Eui[0]);
}

extern "C" NODE_FORMATTER(FormatUfs) {
  AppendFormatted(Buffer, u"UFS(0x%x,0x%x)", *NodeField(Node, 4), *NodeField(Node, 5));
}

extern "C" NODE_FORMATTER(FormatSd) {
  AppendFormatted(Buffer, u"SD(0x%x)", *NodeField(Node, 4));
}

extern "C" NODE_FORMATTER(FormatEmmc) {
  AppendFormatted(Buffer, u"eMMC(0x%x)", *NodeField(Node, 4));
}

extern "C" NODE_FORMATTER(FormatI1394) {
  AppendFormatted(Buffer, u"I1394(%016lx)", ReadUnaligned64(NodeField(Node, 8)));
}

extern "C" NODE_FORMATTER(FormatUnit) {
  AppendFormatted(Buffer, u"Unit(0x%x)", *NodeField(Node, 4));
}

extern "C" NODE_FORMATTER(FormatSata) {
  AppendFormatted(Buffer, u"Sata(0x%x,0x%x,0x%x)", ReadUnaligned16(NodeField(Node, 4)),
                  ReadUnaligned16(NodeField(Node, 6)), ReadUnaligned16(NodeField(Node, 8)));
}

extern "C" NODE_FORMATTER(FormatNvdimm) {
  EFI_GUID Uuid;  // copied so the engine reads an aligned EFI_GUID
  CopyBytes(&Uuid, NodeField(Node, 4), sizeof(Uuid));
  AppendFormatted(Buffer, u"NVDIMM(%g)", &Uuid);
}

extern "C" NODE_FORMATTER(FormatI2o) {
  AppendFormatted(Buffer, u"I2O(0x%x)", ReadUnaligned32(NodeField(Node, 4)));
}

extern "C" NODE_FORMATTER(FormatInfiniband) {
  EFI_GUID PortGid;  // copied so the engine reads an aligned EFI_GUID
  CopyBytes(&PortGid, NodeField(Node, 8), sizeof(PortGid));
  AppendFormatted(Buffer, u"Infiniband(0x%x,%g,0x%lx,0x%lx,0x%lx)",
                  ReadUnaligned32(NodeField(Node, 4)), &PortGid,
                  ReadUnaligned64(NodeField(Node, 24)), ReadUnaligned64(NodeField(Node, 32)),
                  ReadUnaligned64(NodeField(Node, 40)));
}

extern "C" NODE_FORMATTER(FormatUart) {
  // Unsigned: the parser stores any 64-bit number, and a signed rate of 2^63
  // or more would print negative.
  UINT64 BaudRate = ReadUnaligned64(NodeField(Node, 8));
  UINT8 DataBits = *NodeField(Node, 16);
  UINT8 Parity = *NodeField(Node, 17);
  UINT8 StopBits = *NodeField(Node, 18);
  if (BaudRate == 0) {
    AppendFormatted(Buffer, u"Uart(%s,", UartDefaultWord);
  } else {
    AppendFormatted(Buffer, u"Uart(%lu,", BaudRate);
  }
  if (DataBits == 0) {
    AppendFormatted(Buffer, u"%s,", UartDefaultWord);
  } else {
    AppendFormatted(Buffer, u"%d,", DataBits);
  }
  AppendFormatted(Buffer, u"%c,", Parity < UART_PARITY_COUNT ? UartParityLetters[Parity] : u'x');
  AppendFormatted(Buffer, u"%s)",
                  StopBits < WordCount(UartStopBitsWords) ? UartStopBitsWords[StopBits] : u"x");
}
