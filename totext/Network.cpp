#include "devpath/NodeFields.h"
#include "totext/Formatters.h"
#include "totext/TextWriter.h"

namespace {

constexpr UINTN kDnsServers = FieldOffset(DnsServers);
constexpr UINTN kUriText = FieldOffset(UriText);

// The lengths at which the optional trailing fields are present.
constexpr UINT16 kIpv4WithGateway = FieldEnd(Ipv4SubnetMask);
constexpr UINT16 kIpv6WithGateway = FieldEnd(Ipv6Gateway);
static_assert(kIpv4WithGateway == NodeKinds[NodeIpv4].Length &&
              kIpv6WithGateway == NodeKinds[NodeIpv6].Length);

// %d.%d.%d.%d
constexpr UINTN Ipv4TextLength = Ipv4AddressSize * (DecimalDigitsOf(1) + 1) - 1;
CHAR16 *PutIpv4Address(CHAR16 *Out, const UINT8 *Address) {
  for (UINTN Byte = 0; Byte < Ipv4AddressSize; Byte++) {
    if (Byte != 0) {
      *Out++ = u'.';
    }
    Out = PutDecimal(Out, Address[Byte]);
  }
  return Out;
}

VOID AppendIpv4Address(TextBuffer *Buffer, const UINT8 *Address) {
  WriteText(Buffer, Ipv4TextLength,
            [Address](CHAR16 *Out) { return PutIpv4Address(Out, Address); });
}

// TCP, UDP or 0x%x of the 16-bit protocol number.
constexpr UINTN IpProtocolTextLength = LiteralLength(u"0x") + HexDigitsOf(sizeof(UINT16));
static_assert(IpProtocolTextLength >= LiteralLength(TcpWord) &&
              IpProtocolTextLength >= LiteralLength(UdpWord));
CHAR16 *PutIpProtocol(CHAR16 *Out, UINT16 Protocol) {
  if (Protocol == IpProtocolTcp) {
    return PutLiteral(Out, TcpWord);
  }
  if (Protocol == IpProtocolUdp) {
    return PutLiteral(Out, UdpWord);
  }
  return PutHex(PutLiteral(Out, u"0x"), Protocol);
}

// Eight groups of four digits, none shortened.
constexpr UINTN Ipv6TextLength = 8 * 4 + 7;
CHAR16 *PutIpv6Address(CHAR16 *Out, const UINT8 *Address) {
  for (UINTN Byte = 0; Byte < Ipv6AddressSize; Byte += 2) {
    if (Byte != 0) {
      *Out++ = u':';
    }
    Out = PutHexBytes(Out, Address + Byte, 2);
  }
  return Out;
}

const CHAR16 *Crc32cOrNone(UINT16 Options, UINT16 Bit) {
  return (Options & Bit) != 0 ? IscsiCrc32cWord : IscsiNoneWord;
}

}  // namespace

extern "C" VOID AppendIpv6Address(TextBuffer *Buffer, const UINT8 *Address) {
  WriteText(Buffer, Ipv6TextLength,
            [Address](CHAR16 *Out) { return PutIpv6Address(Out, Address); });
}

extern "C" NODE_FORMATTER(FormatMac) {
  UINT8 InterfaceType = ReadField<MacInterfaceType>(Node);
  constexpr UINTN Most = LiteralLength(u"MAC(,0x)") + HexDigitsOf(MacAddressSize) +
                         HexDigitsOf(FieldWidth(MacInterfaceType));
  WriteText(Buffer, Most, [Node, InterfaceType](CHAR16 *Out) {
    Out = PutLiteral(Out, u"MAC(");
    Out =
        PutHexBytes(Out, NodeFieldOf(Node, MacAddress),
                    InterfaceType <= LastShortMacInterface ? ShortMacAddressSize : MacAddressSize);
    Out = PutLiteral(Out, u",0x");
    Out = PutHex(Out, InterfaceType);
    return PutLiteral(Out, u")");
  });
}

extern "C" NODE_FORMATTER(FormatIpv4) {
  // IPv4(remote,protocol,origin,local[,gateway,mask]); the display form
  // shows the remote address alone.
  constexpr UINTN Most = LiteralLength(u"IPv4(,,,,,)") + 4 * Ipv4TextLength + IpProtocolTextLength +
                         LongestWord(Ipv4OriginWords);
  WriteText(Buffer, Most, [Node, DisplayOnly](CHAR16 *Out) {
    Out = PutLiteral(Out, u"IPv4(");
    Out = PutIpv4Address(Out, NodeFieldOf(Node, Ipv4Remote));
    if (DisplayOnly) {
      return PutLiteral(Out, u")");
    }
    *Out++ = u',';
    Out = PutIpProtocol(Out, ReadField<Ipv4Protocol>(Node));
    *Out++ = u',';
    Out = PutWord(Out, Ipv4OriginWords[ReadField<Ipv4StaticAddress>(Node) != 0]);
    *Out++ = u',';
    Out = PutIpv4Address(Out, NodeFieldOf(Node, Ipv4Local));
    if (NodeLength(Node) == kIpv4WithGateway) {
      *Out++ = u',';
      Out = PutIpv4Address(Out, NodeFieldOf(Node, Ipv4Gateway));
      *Out++ = u',';
      Out = PutIpv4Address(Out, NodeFieldOf(Node, Ipv4SubnetMask));
    }
    return PutLiteral(Out, u")");
  });
}

extern "C" NODE_FORMATTER(FormatIpv6) {
  // IPv6(remote,protocol,origin,local[,0x%x prefix length,gateway]); the
  // display form shows the remote address alone.
  constexpr UINTN Most = LiteralLength(u"IPv6(,,,,0x,)") + 3 * Ipv6TextLength +
                         IpProtocolTextLength + LongestWord(Ipv6OriginWords) +
                         HexDigitsOf(FieldWidth(Ipv6PrefixLength));
  WriteText(Buffer, Most, [Node, DisplayOnly](CHAR16 *Out) {
    Out = PutLiteral(Out, u"IPv6(");
    Out = PutIpv6Address(Out, NodeFieldOf(Node, Ipv6Remote));
    if (DisplayOnly) {
      return PutLiteral(Out, u")");
    }
    *Out++ = u',';
    Out = PutIpProtocol(Out, ReadField<Ipv6Protocol>(Node));
    UINT8 Origin = ReadField<Ipv6AddressOrigin>(Node);
    constexpr UINT8 Stateful = WordCount(Ipv6OriginWords) - 1;
    *Out++ = u',';
    Out = PutWord(Out, Ipv6OriginWords[Origin < Stateful ? Origin : Stateful]);
    *Out++ = u',';
    Out = PutIpv6Address(Out, NodeFieldOf(Node, Ipv6Local));
    if (NodeLength(Node) == kIpv6WithGateway) {
      Out = PutLiteral(Out, u",0x");
      Out = PutHex(Out, ReadField<Ipv6PrefixLength>(Node));
      *Out++ = u',';
      Out = PutIpv6Address(Out, NodeFieldOf(Node, Ipv6Gateway));
    }
    return PutLiteral(Out, u")");
  });
}

extern "C" NODE_FORMATTER(FormatIscsi) {
  UINT16 Options = ReadField<IscsiLoginOptions>(Node);
  UINT64 Length;
  const CHAR8 *TargetName = AsciiField(Node, FieldOffset(IscsiTargetName), &Length);
  AppendFormatted(Buffer, u"iSCSI(%.*a,0x%x,0x", Length, TargetName,
                  ReadField<IscsiPortalGroup>(Node));
  // Stored most significant byte first, so the bytes in order read as the number.
  AppendHexBytes(Buffer, NodeFieldOf(Node, IscsiLun), FieldWidth(IscsiLun));
  AppendFormatted(Buffer, u",%s,", Crc32cOrNone(Options, IscsiHeaderDigestCrc32c));
  AppendFormatted(Buffer, u"%s,", Crc32cOrNone(Options, IscsiDataDigestCrc32c));
  const CHAR16 *Authentication = (Options & IscsiAuthenticationNone) != 0      ? IscsiNoneWord
                                 : (Options & IscsiAuthenticationChapUni) != 0 ? IscsiChapUniWord
                                                                               : IscsiChapBiWord;
  AppendFormatted(Buffer, u"%s,", Authentication);
  AppendFormatted(Buffer, u"%s)",
                  ReadField<IscsiNetworkProtocol>(Node) == 0 ? TcpWord : IscsiReservedProtocolWord);
}

extern "C" NODE_FORMATTER(FormatVlan) {
  AppendFormatted(Buffer, u"Vlan(%d)", ReadField<VlanId>(Node));
}

extern "C" NODE_FORMATTER(FormatDns) {
  BOOLEAN IsIpv6 = ReadField<DnsIpv6Flag>(Node);
  UINTN Count = (NodeLength(Node) - kDnsServers) / Ipv6AddressSize;
  AppendFormatted(Buffer, u"Dns(");
  for (UINTN Index = 0; Index < Count; Index++) {
    if (Index != 0) {
      AppendFormatted(Buffer, u",");
    }
    const UINT8 *Address = NodeField(Node, kDnsServers + Ipv6AddressSize * Index);
    if (IsIpv6) {
      AppendIpv6Address(Buffer, Address);
    } else {
      AppendIpv4Address(Buffer, Address);
    }
  }
  AppendFormatted(Buffer, u")");
}

extern "C" NODE_FORMATTER(FormatUri) {
  // The URI fills the node and has no terminator: print a terminated copy, or,
  // when no copy can be had, the same characters bounded by the node's end.
  UINTN Count = NodeLength(Node) - kUriText;
  CHAR8 *Copy = (CHAR8 *)PoolAllocate(Count + 1);
  if (Copy != nullptr) {
    CopyBytes(Copy, NodeField(Node, kUriText), Count);
    Copy[Count] = 0;
    AppendFormatted(Buffer, u"Uri(%a)", Copy);
    PoolFree(Copy);
    return;
  }
  UINT64 Length;
  const CHAR8 *Uri = AsciiField(Node, kUriText, &Length);
  AppendFormatted(Buffer, u"Uri(%.*a)", Length, Uri);
}

extern "C" NODE_FORMATTER(FormatBluetooth) {
  const UINT8 *Address = NodeFieldOf(Node, BluetoothDeviceAddress);
  AppendFormatted(Buffer, u"Bluetooth(%02x%02x%02x%02x%02x%02x)", Address[0], Address[1],
                  Address[2], Address[3], Address[4], Address[5]);
}

extern "C" NODE_FORMATTER(FormatWiFi) {
  // An SSID of all 32 bytes has no terminator of its own.
  CHAR8 Ssid[SsidSize + 1];
  CopyBytes(Ssid, NodeFieldOf(Node, WiFiSsid), SsidSize);
  Ssid[SsidSize] = 0;
  AppendFormatted(Buffer, u"Wi-Fi(%a)", Ssid);
}

extern "C" NODE_FORMATTER(FormatBluetoothLe) {
  const UINT8 *Address = NodeFieldOf(Node, BluetoothLeDeviceAddress);
  AppendFormatted(Buffer, u"BluetoothLE(%02x%02x%02x%02x%02x%02x,0x%02x)", Address[0], Address[1],
                  Address[2], Address[3], Address[4], Address[5],
                  ReadField<BluetoothLeAddressType>(Node));
}
