/*
 * Prints network device-path nodes as text, such as IPv4(...) or Dns(...). Each formatter reads
 * its fields from the node by offset and appends keyword, values and closing bracket to the shared
 * TextBuffer in output order, so the order of the calls is the syntax. No append result is checked
 * here: a buffer whose growth failed takes no more text, and AppendNodeText hands the null Text to
 * its caller.
 */
#include "devpath/NodeFields.h"
#include "totext/CompiledFormat.h"
#include "totext/Formatters.h"

namespace {

constexpr UINTN kDnsServers = FieldOffset(DnsServers);
constexpr UINTN kUriText = FieldOffset(UriText);

// The lengths at which the optional trailing fields are present.
constexpr UINT16 kIpv4WithGateway = FieldEnd(Ipv4SubnetMask);
constexpr UINT16 kIpv6WithGateway = FieldEnd(Ipv6Gateway);
// The IP formatters test these lengths for equality, so a layout that drifted from the table would
// silently drop the gateway; this stops the build instead.
static_assert(kIpv4WithGateway == NodeKinds[NodeIpv4].Length &&
              kIpv6WithGateway == NodeKinds[NodeIpv6].Length);

VOID AppendIpv4Address(TextBuffer *Buffer, const UINT8 *Address) {
  AppendFormat(Buffer, u"%d.%d.%d.%d", Address[0], Address[1], Address[2], Address[3]);
}

// A protocol without a word keeps its number, so protocol 1 prints as 0x1.
VOID AppendIpProtocol(TextBuffer *Buffer, UINT16 Protocol) {
  if (Protocol == IpProtocolTcp) {
    AppendFormat(Buffer, u"%s", TcpWord);
  } else if (Protocol == IpProtocolUdp) {
    AppendFormat(Buffer, u"%s", UdpWord);
  } else {
    AppendFormat(Buffer, u"0x%x", Protocol);
  }
}

const CHAR16 *Crc32cOrNone(UINT16 Options, UINT16 Bit) {
  return (Options & Bit) != 0 ? IscsiCrc32cWord : IscsiNoneWord;
}

}  // namespace

extern "C" VOID AppendIpv6Address(TextBuffer *Buffer, const UINT8 *Address) {
  // Written straight into room reserved once: sixteen %02x directives cost
  // the engine six times the address's text.
  constexpr UINTN Groups = Ipv6AddressSize / 2;
  // Eight groups of four digits and seven colons make 39 characters. The bound must cover all the
  // lambda writes, and WriteText advances Count from the returned end. Zero groups are printed in
  // full, not shortened to "::".
  WriteText(Buffer, Groups * 4 + Groups - 1, [Address](CHAR16 *Out) {
    for (UINTN Byte = 0; Byte < Ipv6AddressSize; Byte += 2) {
      if (Byte != 0) {
        *Out++ = u':';
      }
      Out = PutHexBytes(Out, Address + Byte, 2);
    }
    return Out;
  });
}

extern "C" NODE_FORMATTER(FormatMac) {
  UINT8 InterfaceType = ReadField<MacInterfaceType>(Node);
  AppendFormat(Buffer, u"MAC(");
  // The interface type decides how many bytes of the address field are printed; types above
  // LastShortMacInterface show the whole field.
  AppendHexBytes(Buffer, NodeFieldOf(Node, MacAddress),
                 InterfaceType <= LastShortMacInterface ? ShortMacAddressSize : MacAddressSize);
  AppendFormat(Buffer, u",0x%x)", InterfaceType);
}

extern "C" NODE_FORMATTER(FormatIpv4) {
  AppendFormat(Buffer, u"IPv4(");
  AppendIpv4Address(Buffer, NodeFieldOf(Node, Ipv4Remote));
  // The display form ends after the remote address, with the bracket closed here.
  if (DisplayOnly) {
    AppendFormat(Buffer, u")");
    return;
  }
  AppendFormat(Buffer, u",");
  AppendIpProtocol(Buffer, ReadField<Ipv4Protocol>(Node));
  // Comparing with 0 folds every non-zero byte to 1, so the index stays within two words.
  AppendFormat(Buffer, u",%s,", Ipv4OriginWords[ReadField<Ipv4StaticAddress>(Node) != 0]);
  AppendIpv4Address(Buffer, NodeFieldOf(Node, Ipv4Local));
  // Any other length, longer ones included, prints no gateway or mask.
  if (NodeLength(Node) == kIpv4WithGateway) {
    AppendFormat(Buffer, u",");
    AppendIpv4Address(Buffer, NodeFieldOf(Node, Ipv4Gateway));
    AppendFormat(Buffer, u",");
    AppendIpv4Address(Buffer, NodeFieldOf(Node, Ipv4SubnetMask));
  }
  AppendFormat(Buffer, u")");
}

extern "C" NODE_FORMATTER(FormatIpv6) {
  AppendFormat(Buffer, u"IPv6(");
  AppendIpv6Address(Buffer, NodeFieldOf(Node, Ipv6Remote));
  if (DisplayOnly) {
    AppendFormat(Buffer, u")");
    return;
  }
  AppendFormat(Buffer, u",");
  AppendIpProtocol(Buffer, ReadField<Ipv6Protocol>(Node));
  UINT8 Origin = ReadField<Ipv6AddressOrigin>(Node);
  constexpr UINT8 Stateful = WordCount(Ipv6OriginWords) - 1;
  // Origins past the table share its last word, so a byte of 255 cannot index beyond the end.
  AppendFormat(Buffer, u",%s,", Ipv6OriginWords[Origin < Stateful ? Origin : Stateful]);
  AppendIpv6Address(Buffer, NodeFieldOf(Node, Ipv6Local));
  if (NodeLength(Node) == kIpv6WithGateway) {
    AppendFormat(Buffer, u",0x%x,", ReadField<Ipv6PrefixLength>(Node));
    AppendIpv6Address(Buffer, NodeFieldOf(Node, Ipv6Gateway));
  }
  AppendFormat(Buffer, u")");
}

extern "C" NODE_FORMATTER(FormatIscsi) {
  UINT16 Options = ReadField<IscsiLoginOptions>(Node);
  UINT64 Length;
  const CHAR8 *TargetName = AsciiField(Node, FieldOffset(IscsiTargetName), &Length);
  // The trailing "0x" belongs to the LUN, whose bytes follow as two digits each, leading zeros
  // kept.
  AppendFormat(Buffer, u"iSCSI(%.*a,0x%x,0x", Length, TargetName,
               ReadField<IscsiPortalGroup>(Node));
  // Stored most significant byte first, so the bytes in order read as the number.
  AppendHexBytes(Buffer, NodeFieldOf(Node, IscsiLun), FieldWidth(IscsiLun));
  AppendFormat(Buffer, u",%s,", Crc32cOrNone(Options, IscsiHeaderDigestCrc32c));
  AppendFormat(Buffer, u"%s,", Crc32cOrNone(Options, IscsiDataDigestCrc32c));
  // The bits are tested in order: with both set, none wins over one-way CHAP, and with neither set
  // the result is two-way CHAP.
  const CHAR16 *Authentication = (Options & IscsiAuthenticationNone) != 0      ? IscsiNoneWord
                                 : (Options & IscsiAuthenticationChapUni) != 0 ? IscsiChapUniWord
                                                                               : IscsiChapBiWord;
  AppendFormat(Buffer, u"%s,", Authentication);
  AppendFormat(Buffer, u"%s)",
               ReadField<IscsiNetworkProtocol>(Node) == 0 ? TcpWord : IscsiReservedProtocolWord);
}

extern "C" NODE_FORMATTER(FormatVlan) {
  AppendFormat(Buffer, u"Vlan(%d)", ReadField<VlanId>(Node));
}

extern "C" NODE_FORMATTER(FormatDns) {
  BOOLEAN IsIpv6 = ReadField<DnsIpv6Flag>(Node);
  // Division drops a partial last entry: 39 bytes after the flag give two servers. No servers
  // print as "Dns()". The subtraction is unsigned, so the node must reach at least kDnsServers
  // bytes.
  UINTN Count = (NodeLength(Node) - kDnsServers) / Ipv6AddressSize;
  AppendFormat(Buffer, u"Dns(");
  for (UINTN Index = 0; Index < Count; Index++) {
    if (Index != 0) {
      AppendFormat(Buffer, u",");
    }
    const UINT8 *Address = NodeField(Node, kDnsServers + Ipv6AddressSize * Index);
    if (IsIpv6) {
      AppendIpv6Address(Buffer, Address);
    } else {
      // IPv4 servers also occupy 16-byte slots; only the first four bytes of each are printed.
      AppendIpv4Address(Buffer, Address);
    }
  }
  AppendFormat(Buffer, u")");
}

extern "C" NODE_FORMATTER(FormatUri) {
  // The URI fills the node and has no terminator: print a terminated copy, or,
  // when no copy can be had, the same characters bounded by the node's end.
  UINTN Count = NodeLength(Node) - kUriText;
  CHAR8 *Copy = (CHAR8 *)PoolAllocate(Count + 1);
  if (Copy != nullptr) {
    CopyBytes(Copy, NodeField(Node, kUriText), Count);
    Copy[Count] = 0;
    AppendFormat(Buffer, u"Uri(%a)", Copy);
    // The characters are in the buffer once AppendFormat returns, so the copy can be released.
    PoolFree(Copy);
    return;
  }
  UINT64 Length;
  const CHAR8 *Uri = AsciiField(Node, kUriText, &Length);
  AppendFormat(Buffer, u"Uri(%.*a)", Length, Uri);
}

extern "C" NODE_FORMATTER(FormatBluetooth) {
  const UINT8 *Address = NodeFieldOf(Node, BluetoothDeviceAddress);
  AppendFormat(Buffer, u"Bluetooth(%02x%02x%02x%02x%02x%02x)", Address[0], Address[1], Address[2],
               Address[3], Address[4], Address[5]);
}

extern "C" NODE_FORMATTER(FormatWiFi) {
  // An SSID of all 32 bytes has no terminator of its own.
  CHAR8 Ssid[SsidSize + 1];
  // The copy is on the stack, so there is no allocation to fail; a shorter SSID ends at its first
  // zero byte, where %a stops.
  CopyBytes(Ssid, NodeFieldOf(Node, WiFiSsid), SsidSize);
  Ssid[SsidSize] = 0;
  AppendFormat(Buffer, u"Wi-Fi(%a)", Ssid);
}

extern "C" NODE_FORMATTER(FormatBluetoothLe) {
  const UINT8 *Address = NodeFieldOf(Node, BluetoothLeDeviceAddress);
  AppendFormat(Buffer, u"BluetoothLE(%02x%02x%02x%02x%02x%02x,0x%02x)", Address[0], Address[1],
               Address[2], Address[3], Address[4], Address[5],
               ReadField<BluetoothLeAddressType>(Node));
}
