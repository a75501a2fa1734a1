#include "devpath/NodeFields.h"
#include "totext/Formatters.h"
#include "totext/TextWriter.h"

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
  UINT16 Unit = ReadField<AtaLun>(Node);
  if (DisplayOnly) {
    AppendFormatted(Buffer, u"Ata(0x%x)", Unit);
    return;
  }
  AppendFormatted(Buffer, u"Ata(%s,%s,0x%x)", AtaChannelWords[ReadField<AtaChannel>(Node) == 1],
                  AtaDriveWords[ReadField<AtaDrive>(Node) == 1], Unit);
}

extern "C" NODE_FORMATTER(FormatScsi) {
  AppendFormatted(Buffer, u"Scsi(0x%x,0x%x)", ReadField<ScsiTarget>(Node),
                  ReadField<ScsiLun>(Node));
}

extern "C" NODE_FORMATTER(FormatFibre) {
  AppendFormatted(Buffer, u"Fibre(0x%lx,0x%lx)", ReadField<FibreWwn>(Node),
                  ReadField<FibreLun>(Node));
}

namespace {
// Two 8-byte numbers stored most significant byte first, as "0x" and their
// bytes in stored order each: the extended Fibre Channel and SAS nodes.
VOID AppendStoredPair(TextBuffer *Buffer, const CHAR16 *Keyword, const UINT8 *First,
                      const UINT8 *Second) {
  AppendFormatted(Buffer, u"%s(0x", Keyword);
  AppendHexBytes(Buffer, First, 8);
  AppendFormatted(Buffer, u",0x");
  AppendHexBytes(Buffer, Second, 8);
}
}  // namespace

extern "C" NODE_FORMATTER(FormatFibreEx) {
  AppendStoredPair(Buffer, u"FibreEx", NodeFieldOf(Node, FibreExWwn),
                   NodeFieldOf(Node, FibreExLun));
  AppendFormatted(Buffer, u")");
}

extern "C" NODE_FORMATTER(FormatSasEx) {
  AppendStoredPair(Buffer, u"SasEx", NodeFieldOf(Node, SasExAddress), NodeFieldOf(Node, SasExLun));
  AppendFormatted(Buffer, u",0x%x,", ReadField<SasExTargetPort>(Node));
  AppendSasTopology(Buffer, ReadField<SasExTopology>(Node), u"");
  AppendFormatted(Buffer, u")");
}

extern "C" NODE_FORMATTER(FormatNvme) {
  constexpr UINTN EuiBytes = FieldWidth(NvmeEui64);
  constexpr UINTN Most = LiteralLength(u"NVMe(0x,)") + HexDigitsOf(FieldWidth(NvmeNamespaceId)) +
                         HexDigitsOf(EuiBytes) + EuiBytes - 1;
  WriteText(Buffer, Most, [Node](CHAR16 *Out) {
    Out = PutLiteral(Out, u"NVMe(0x");
    Out = PutHex(Out, ReadField<NvmeNamespaceId>(Node));
    // Printed from the last stored byte to the first, a dash between bytes.
    const UINT8 *Eui = NodeFieldOf(Node, NvmeEui64);
    for (UINTN Byte = EuiBytes; Byte > 0; Byte--) {
      *Out++ = Byte == EuiBytes ? u',' : u'-';
      Out = PutHexBytes(Out, Eui + Byte - 1, 1);
    }
    return PutLiteral(Out, u")");
  });
}

extern "C" NODE_FORMATTER(FormatUfs) {
  AppendFormatted(Buffer, u"UFS(0x%x,0x%x)", ReadField<UfsTarget>(Node), ReadField<UfsLun>(Node));
}

extern "C" NODE_FORMATTER(FormatSd) {
  AppendFormatted(Buffer, u"SD(0x%x)", ReadField<SdSlot>(Node));
}

extern "C" NODE_FORMATTER(FormatEmmc) {
  AppendFormatted(Buffer, u"eMMC(0x%x)", ReadField<EmmcSlot>(Node));
}

extern "C" NODE_FORMATTER(FormatI1394) {
  AppendFormatted(Buffer, u"I1394(%016lx)", ReadField<I1394Guid>(Node));
}

extern "C" NODE_FORMATTER(FormatUnit) {
  AppendFormatted(Buffer, u"Unit(0x%x)", ReadField<UnitLun>(Node));
}

extern "C" NODE_FORMATTER(FormatSata) {
  constexpr UINTN Most = LiteralLength(u"Sata(0x,0x,0x)") + HexDigitsOf(FieldWidth(SataHbaPort)) +
                         HexDigitsOf(FieldWidth(SataMultiplierPort)) +
                         HexDigitsOf(FieldWidth(SataLun));
  WriteText(Buffer, Most, [Node](CHAR16 *Out) {
    Out = PutLiteral(Out, u"Sata(0x");
    Out = PutHex(Out, ReadField<SataHbaPort>(Node));
    Out = PutLiteral(Out, u",0x");
    Out = PutHex(Out, ReadField<SataMultiplierPort>(Node));
    Out = PutLiteral(Out, u",0x");
    Out = PutHex(Out, ReadField<SataLun>(Node));
    return PutLiteral(Out, u")");
  });
}

extern "C" NODE_FORMATTER(FormatNvdimm) {
  EFI_GUID Uuid;  // copied so the engine reads an aligned EFI_GUID
  CopyBytes(&Uuid, NodeFieldOf(Node, NvdimmUuid), sizeof(Uuid));
  AppendFormatted(Buffer, u"NVDIMM(%g)", &Uuid);
}

extern "C" NODE_FORMATTER(FormatI2o) {
  AppendFormatted(Buffer, u"I2O(0x%x)", ReadField<I2oTargetId>(Node));
}

extern "C" NODE_FORMATTER(FormatInfiniband) {
  EFI_GUID PortGid;  // copied so the engine reads an aligned EFI_GUID
  CopyBytes(&PortGid, NodeFieldOf(Node, InfinibandPortGid), sizeof(PortGid));
  AppendFormatted(Buffer, u"Infiniband(0x%x,%g,0x%lx,0x%lx,0x%lx)",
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
