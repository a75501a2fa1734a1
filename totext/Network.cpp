#include "totext/Formatters.h"

namespace {

constexpr UINTN kIscsiTargetName = 18;
constexpr UINTN kDnsServers = 5;
constexpr UINTN kUriText = 4;
constexpr UINTN kSsidSize = 32;
constexpr UINTN kIpv6AddressSize = 16;

// The lengths at which the optional trailing fields are present.
constexpr UINT16 kIpv4WithGateway = 27;
constexpr UINT16 kIpv6WithGateway = 60;

VOID AppendIpv4Address(TextBuffer *Buffer, const UINT8 *Address) {
  AppendFormatted(Buffer, u"%d.%d.%d.%d", Address[0], Address[1], Address[2], Address[3]);
}

VOID AppendIpProtocol(TextBuffer *Buffer, UINT16 Protocol) {
  if (Protocol == 6) {
    AppendFormatted(Buffer, u"TCP");
  } else if (Protocol == 17) {
    AppendFormatted(Buffer, u"UDP");
  } else {
    AppendFormatted(Buffer, u"0x%x", Protocol);
  }
}

// Indexed by the IPv6 address origin; every value above 1 reads as stateful.
constexpr const CHAR16 *kIpv6Origins[] = {u",Static,", u",StatelessAutoConfigure,",
                                          u",StatefulAutoConfigure,"};
static_assert(sizeof(kIpv6Origins) / sizeof(kIpv6Origins[0]) == 3);

const CHAR16 *Crc32cOrNone(UINT16 Options, UINT16 Bit) {
  return (Options & Bit) != 0 ? u"CRC32C" : u"None";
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
  AppendHexBytes(Buffer, NodeField(Node, 4), InterfaceType <= 1 ? 6 : 32);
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
  AppendFormatted(Buffer, u",%s,", *NodeField(Node, 18) != 0 ? u"Static" : u"DHCP");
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
  AppendFormatted(Buffer, kIpv6Origins[Origin < 2 ? Origin : 2]);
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
  AppendFormatted(Buffer, u",%s,", Crc32cOrNone(Options, 0x0002));
  AppendFormatted(Buffer, u"%s,", Crc32cOrNone(Options, 0x0008));
  const CHAR16 *Authentication = (Options & 0x0800) != 0   ? u"None"
                                 : (Options & 0x1000) != 0 ? u"CHAP_UNI"
                                                           : u"CHAP_BI";
  AppendFormatted(Buffer, u"%s,", Authentication);
  AppendFormatted(Buffer, u"%s)", ReadUnaligned16(NodeField(Node, 4)) == 0 ? u"TCP" : u"reserved");
}

extern "C" NODE_FORMATTER(FormatVlan) {
  AppendFormatted(Buffer, u"Vlan(%d)", ReadUnaligned16(NodeField(Node, 4)));
}

extern "C" NODE_FORMATTER(FormatDns) {
  BOOLEAN IsIpv6 = *NodeField(Node, 4);
  UINTN Count = (NodeLength(Node) - kDnsServers) / kIpv6AddressSize;
  AppendFormatted(Buffer, u"Dns(");
  for (UINTN Index = 0; Index < Count; Index++) {
    if (Index != 0) {
      AppendFormatted(Buffer, u",");
    }
    const UINT8 *Address = NodeField(Node, kDnsServers + kIpv6AddressSize * Index);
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
  CHAR8 Ssid[kSsidSize + 1];
  CopyBytes(Ssid, NodeField(Node, 4), kSsidSize);
  Ssid[kSsidSize] = 0;
  AppendFormatted(Buffer, u"Wi-Fi(%a)", Ssid);
}

extern "C" NODE_FORMATTER(FormatBluetoothLe) {
  const UINT8 *Address = NodeField(Node, 4);
  AppendFormatted(Buffer, u"BluetoothLE(%02x%02x%02x%02x%02x%02x,0x%02x)", Address[0], Address[1],
                  Address[2], Address[3], Address[4], Address[5], *NodeField(Node, 10));
}
