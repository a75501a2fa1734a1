#include "devpath/NodeKinds.h"
#include "totext/Formatters.h"

namespace {

constexpr UINTN kIscsiTargetName = NodeKinds[NodeIscsi].MinimumLength;
constexpr UINTN kDnsServers = NodeKinds[NodeDns].Length;
constexpr UINTN kUriText = NodeKinds[NodeUri].Length;

// The lengths at which the optional trailing fields are present.
constexpr UINT16 kIpv4WithGateway = NodeKinds[NodeIpv4].Length;
constexpr UINT16 kIpv6WithGateway = NodeKinds[NodeIpv6].Length;

VOID AppendIpv4Address(TextBuffer *Buffer, const UINT8 *Address) {
  AppendFormatted(Buffer, u"%d.%d.%d.%d", Address[0], Address[1], Address[2], Address[3]);
}

VOID AppendIpProtocol(TextBuffer *Buffer, UINT16 Protocol) {
  if (Protocol == IpProtocolTcp) {
    AppendFormatted(Buffer, u"%s", TcpWord);
  } else if (Protocol == IpProtocolUdp) {
    AppendFormatted(Buffer, u"%s", UdpWord);
  } else {
    AppendFormatted(Buffer, u"0x%x", Protocol);
  }
}

const CHAR16 *Crc32cOrNone(UINT16 Options, UINT16 Bit) {
  return (Options & Bit) != 0 ? IscsiCrc32cWord : IscsiNoneWord;
}

}  // namespace

extern "C" VOID AppendIpv6Address(TextBuffer *Buffer, const UINT8 *Address) {
  AppendFormatted(Buffer,
                  u"%02x%02x:%02x%02x:%02x%02x:%02x%02x:%02x%02x:%02x%02x:%02x%02x:%02x%02x",
                  Address[0], Address[1], Address[2], Address[3], Address[4], Address[5],
                  Address[6], Address[7], Address[8], Address[9], Address[10], Address[11],
                  Address[12], Address[13], Address[14], Address[15]);
}

extern "C" NODE_FORMATTER(FormatMac) {
  UINT8 InterfaceType = *NodeField(Node, 36);
  AppendFormatted(Buffer, u"MAC(");
  AppendHexBytes(Buffer, NodeField(Node, 4),
                 InterfaceType <= LastShortMacInterface ? ShortMacAddressSize : MacAddressSize);
  AppendFormatted(Buffer, u",0x%x)", InterfaceType);
}

extern "C" NODE_FORMATTER(FormatIpv4) {
  AppendFormatted(Buffer, u"IPv4(");
  AppendIpv4Address(Buffer, NodeField(Node, 8));
  if (DisplayOnly) {
    AppendFormatted(Buffer, u")");
    return;
  }
  AppendFormatted(Buffer, u",");
  AppendIpProtocol(Buffer, ReadUnaligned16(NodeField(Node, 16)));
  AppendFormatted(Buffer, u",%s,", Ipv4OriginWords[*NodeField(Node, 18) != 0]);
  AppendIpv4Address(Buffer, NodeField(Node, 4));
  if (NodeLength(Node) == kIpv4WithGateway) {
    AppendFormatted(Buffer, u",");
    AppendIpv4Address(Buffer, NodeField(Node, 19));
    AppendFormatted(Buffer, u",");
    AppendIpv4Address(Buffer, NodeField(Node, 23));
  }
  AppendFormatted(Buffer, u")");
}

extern "C" NODE_FORMATTER(FormatIpv6) {
  AppendFormatted(Buffer, u"IPv6(");
  AppendIpv6Address(Buffer, NodeField(Node, 20));
  if (DisplayOnly) {
    AppendFormatted(Buffer, u")");
    return;
  }
  AppendFormatted(Buffer, u",");
  AppendIpProtocol(Buffer, ReadUnaligned16(NodeField(Node, 40)));
  UINT8 Origin = *NodeField(Node, 42);
  constexpr UINT8 Stateful = WordCount(Ipv6OriginWords) - 1;
  AppendFormatted(Buffer, u",%s,", Ipv6OriginWords[Origin < Stateful ? Origin : Stateful]);
  AppendIpv6Address(Buffer, NodeField(Node, 4));
  if (NodeLength(Node) == kIpv6WithGateway) {
    AppendFormatted(Buffer, u",0x%x,", *NodeField(Node, 43));
    AppendIpv6Address(Buffer, NodeField(Node, 44));
  }
  AppendFormatted(Buffer, u")");
}

extern "C" NODE_FORMATTER(FormatIscsi) {
  UINT16 Options = ReadUnaligned16(NodeField(Node, 6));
  UINT64 Length;
  const CHAR8 *TargetName = AsciiField(Node, kIscsiTargetName, &Length);
  AppendFormatted(Buffer, u"iSCSI(%.*a,0x%x,0x", Length, TargetName,
                  ReadUnaligned16(NodeField(Node, 16)));
  // Stored most significant byte first, so the bytes in order read as the number.
  AppendHexBytes(Buffer, NodeField(Node, 8), 8);
  AppendFormatted(Buffer, u",%s,", Crc32cOrNone(Options, IscsiHeaderDigestCrc32c));
  AppendFormatted(Buffer, u"%s,", Crc32cOrNone(Options, IscsiDataDigestCrc32c));
  const CHAR16 *Authentication = (Options & IscsiAuthenticationNone) != 0      ? IscsiNoneWord
                                 : (Options & IscsiAuthenticationChapUni) != 0 ? IscsiChapUniWord
                                                                               : IscsiChapBiWord;
  AppendFormatted(Buffer, u"%s,", Authentication);
  AppendFormatted(Buffer, u"%s)",
                  ReadUnaligned16(NodeField(Node, 4)) == 0 ? TcpWord : IscsiReservedProtocolWord);
}

extern "C" NODE_FORMATTER(FormatVlan) {
  AppendFormatted(Buffer, u"Vlan(%d)", ReadUnaligned16(NodeField(Node, 4)));
}

extern "C" NODE_FORMATTER(FormatDns) {
  BOOLEAN IsIpv6 = *NodeField(Node, 4);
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
  const UINT8 *Address = NodeField(Node, 4);
  AppendFormatted(Buffer, u"Bluetooth(%02x%02x%02x%02x%02x%02x)", Address[0], Address[1],
                  Address[2], Address[3], Address[4], Address[5]);
}

extern "C" NODE_FORMATTER(FormatWiFi) {
  // An SSID of all 32 bytes has no terminator of its own.
  CHAR8 Ssid[SsidSize + 1];
  CopyBytes(Ssid, NodeField(Node, 4), SsidSize);
  Ssid[SsidSize] = 0;
  AppendFormatted(Buffer, u"Wi-Fi(%a)", Ssid);
}

extern "C" NODE_FORMATTER(FormatBluetoothLe) {
  const UINT8 *Address = NodeField(Node, 4);
  AppendFormatted(Buffer, u"BluetoothLE(%02x%02x%02x%02x%02x%02x,0x%02x)", Address[0], Address[1],
                  Address[2], Address[3], Address[4], Address[5], *NodeField(Node, 10));
}
