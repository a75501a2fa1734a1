// Network messaging nodes: MAC, IPv4, IPv6, iSCSI, VLAN, DNS, URI and the wireless links.
#include "devpath/TextScan.h"
#include "devpath/Vocabulary.h"
#include "fromtext/FixedNode.h"
#include "fromtext/ParameterText.h"
#include "fromtext/Parsers.h"

namespace {

constexpr UINT16 kIscsiFixedLength = NodeKinds[NodeIscsi].Length;
constexpr UINT16 kUriFixedLength = NodeKinds[NodeUri].Length;
constexpr UINT16 kDnsFixedLength = NodeKinds[NodeDns].Length;
constexpr UINT16 kDnsSlotSize = Ipv6AddressSize;  // an IPv4 server takes a slot of the same size
static_assert(kDnsFixedLength == FieldOffset(DnsServers));

constexpr FixedNodeLayout VlanLayout = {NodeVlan, 1, {Take(VlanId)}};
static_assert(LayoutIsSound(VlanLayout));

// Each limit is the longest text whose node length still fits in 16 bits.
constexpr UINTN kIscsiTargetNameMax = MaxNodeLength - kIscsiFixedLength;  // 65516
constexpr UINTN kUriMax = MaxNodeLength - kUriFixedLength;                // 65531
constexpr UINTN kDnsAddressMax = (MaxNodeLength - kDnsFixedLength) / kDnsSlotSize;
static_assert(kDnsAddressMax == 4095);

// Any text but the first two words means stateful.
UINT8 Ipv6OriginOf(const CHAR16 *Text) {
  constexpr UINTN Stateful = WordCount(Ipv6OriginWords) - 1;
  UINTN Origin = WordIndex(Text, Ipv6OriginWords, Stateful);
  return (UINT8)Origin;
}

UINT16 IscsiLoginOptionsOf(const CHAR16 *HeaderDigest, const CHAR16 *DataDigest,
                           const CHAR16 *Authentication) {
  UINT16 Options = 0;
  if (TextIs(HeaderDigest, IscsiCrc32cWord)) {
    Options |= IscsiHeaderDigestCrc32c;
  }
  if (TextIs(DataDigest, IscsiCrc32cWord)) {
    Options |= IscsiDataDigestCrc32c;
  }
  if (TextIs(Authentication, IscsiNoneWord)) {
    Options |= IscsiAuthenticationNone;
  } else if (TextIs(Authentication, IscsiChapUniWord)) {
    Options |= IscsiAuthenticationChapUni;
  }
  return Options;
}

// The same count NextParameter would reach, taken on a copy because the
// caller's text must stay whole for the address-family scan that follows.
// Zero means no parameter, or no memory for the copy.
UINTN CountParameters(const CHAR16 *Text, UINTN Length) {
  CHAR16 *Copy = (CHAR16 *)PoolAllocateCopy((Length + 1) * sizeof(CHAR16), Text);
  if (Copy == nullptr) {
    return 0;
  }
  UINTN Count = 0;
  for (CHAR16 *Cursor = Copy; *Cursor != 0; Count++) {
    NextParameter(&Cursor);
  }
  PoolFree(Copy);
  return Count;
}

// One family holds for every server: the first separator of the whole text decides it.
BOOLEAN FirstSeparatorIsColon(const CHAR16 *Text) {
  while (*Text != 0 && *Text != u'.' && *Text != u':') {
    Text++;
  }
  return *Text == u':';
}

// Twelve hex digits, in text order from the lowest byte; anything shorter
// or not hexadecimal leaves the address zero.
VOID StoreBluetoothAddress(UINT8 *Field, const CHAR16 *Text) {
  HexTextToBytes(Text, 2 * BluetoothAddressSize, Field, BluetoothAddressSize);
}

// The protocol as the formatters write it, a word or a number.
UINT16 TakeIpProtocol(ParameterCursor &Cursor) {
  UINTN Word;
  UINT64 Number = Cursor.TakeWordOrNumber(IpProtocolWords, WordCount(IpProtocolWords), &Word);
  return Word < WordCount(IpProtocolWords) ? IpProtocolCodes[Word] : (UINT16)Number;
}

}  // namespace

extern "C" UINTN TextToIpProtocol(const CHAR16 *Text) {
  if (TextIs(Text, UdpWord)) {
    return IpProtocolUdp;
  }
  return TextIs(Text, TcpWord) ? IpProtocolTcp : NumberFromText(Text);
}

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseMAC(CHAR16 *Text) {
  CHAR16 *Cursor = Text;
  CHAR16 *Address = NextParameter(&Cursor);
  CHAR16 *InterfaceType = NextParameter(&Cursor);
  EFI_DEVICE_PATH_PROTOCOL *Node = NewNodeOf(NodeMac);
  if (Node == nullptr) {
    return nullptr;
  }
  // Ethernet-like interfaces (type 0 or 1) carry a 6-byte address; the length
  // follows the stored byte, so 0x101 reads as type 1.
  WriteField<MacInterfaceType>(Node, NumberFromText(InterfaceType));
  UINTN Size = ReadField<MacInterfaceType>(Node) <= LastShortMacInterface ? ShortMacAddressSize
                                                                          : MacAddressSize;
  HexTextToBytes(Address, 2 * Size, NodeFieldOf(Node, MacAddress), Size);
  return Node;
}

// A MAC address's size follows the stored byte of its interface type.
extern "C" BOOLEAN ReadMAC(const NodeParameters *Parameters, EFI_DEVICE_PATH_PROTOCOL **Built) {
  EFI_DEVICE_PATH_PROTOCOL *Node = NewFixedNodeOf(NodeMac);
  ParameterCursor Cursor(*Parameters);
  const CHAR16 *Address;
  UINTN Digits = Cursor.TakeHexDigits(ParameterMacAddress, &Address, ParameterMacSized);
  auto InterfaceType = (UINT8)Cursor.TakeNumber(ParameterNumber);
  UINTN Size = InterfaceType <= LastShortMacInterface ? ShortMacAddressSize : MacAddressSize;
  if (Digits != 0 && Digits != 2 * Size) {
    Cursor.GiveBack();
  } else if (Node != nullptr) {
    WriteField<MacInterfaceType>(Node, InterfaceType);
    HexTextToBytes(Address, Digits, NodeFieldOf(Node, MacAddress), Size);
  }
  return Cursor.Finish(Node, Built);
}

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseIPv4(CHAR16 *Text) {
  CHAR16 *Cursor = Text;
  CHAR16 *Remote = NextParameter(&Cursor);
  CHAR16 *Protocol = NextParameter(&Cursor);
  CHAR16 *Kind = NextParameter(&Cursor);
  CHAR16 *Local = NextParameter(&Cursor);
  CHAR16 *Gateway = NextParameter(&Cursor);
  CHAR16 *Mask = NextParameter(&Cursor);
  EFI_DEVICE_PATH_PROTOCOL *Node = NewNodeOf(NodeIpv4);
  if (Node == nullptr) {
    return nullptr;
  }
  TextToIpv4(Remote, NodeFieldOf(Node, Ipv4Remote));
  WriteField<Ipv4Protocol>(Node, TextToIpProtocol(Protocol));
  WriteField<Ipv4StaticAddress>(Node, TextIs(Kind, Ipv4OriginWords[1]));
  TextToIpv4(Local, NodeFieldOf(Node, Ipv4Local));
  // Gateway and mask only mean something together.
  if (*Gateway != 0 && *Mask != 0) {
    TextToIpv4(Gateway, NodeFieldOf(Node, Ipv4Gateway));
    TextToIpv4(Mask, NodeFieldOf(Node, Ipv4SubnetMask));
  }
  return Node;
}

extern "C" BOOLEAN ReadIPv4(const NodeParameters *Parameters, EFI_DEVICE_PATH_PROTOCOL **Built) {
  EFI_DEVICE_PATH_PROTOCOL *Node = NewFixedNodeOf(NodeIpv4);
  if (Node == nullptr) {
    return FALSE;
  }
  ParameterCursor Cursor(*Parameters);
  Cursor.TakeAddress(ParameterIpv4, NodeFieldOf(Node, Ipv4Remote));
  WriteField<Ipv4Protocol>(Node, TakeIpProtocol(Cursor));
  WriteField<Ipv4StaticAddress>(Node, Cursor.TakeWord(Ipv4OriginWords, WordCount(Ipv4OriginWords)));
  Cursor.TakeAddress(ParameterIpv4, NodeFieldOf(Node, Ipv4Local));
  Cursor.TakeAddress(ParameterIpv4, NodeFieldOf(Node, Ipv4Gateway), ParameterPaired);
  BOOLEAN Gateway = Cursor.LastFilled();
  Cursor.TakeAddress(ParameterIpv4, NodeFieldOf(Node, Ipv4SubnetMask), ParameterPaired);
  Cursor.EndPair(Gateway);
  return Cursor.Finish(Node, Built);
}

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseIPv6(CHAR16 *Text) {
  CHAR16 *Cursor = Text;
  CHAR16 *Remote = NextParameter(&Cursor);
  CHAR16 *Protocol = NextParameter(&Cursor);
  CHAR16 *Origin = NextParameter(&Cursor);
  CHAR16 *Local = NextParameter(&Cursor);
  CHAR16 *PrefixLength = NextParameter(&Cursor);
  CHAR16 *Gateway = NextParameter(&Cursor);
  EFI_DEVICE_PATH_PROTOCOL *Node = NewNodeOf(NodeIpv6);
  if (Node == nullptr) {
    return nullptr;
  }
  TextToIpv6(Remote, NodeFieldOf(Node, Ipv6Remote));
  WriteField<Ipv6Protocol>(Node, TextToIpProtocol(Protocol));
  WriteField<Ipv6AddressOrigin>(Node, Ipv6OriginOf(Origin));
  TextToIpv6(Local, NodeFieldOf(Node, Ipv6Local));
  // Prefix length and gateway only mean something together.
  if (*PrefixLength != 0 && *Gateway != 0) {
    WriteField<Ipv6PrefixLength>(Node, NumberFromText(PrefixLength));
    TextToIpv6(Gateway, NodeFieldOf(Node, Ipv6Gateway));
  }
  return Node;
}

extern "C" BOOLEAN ReadIPv6(const NodeParameters *Parameters, EFI_DEVICE_PATH_PROTOCOL **Built) {
  EFI_DEVICE_PATH_PROTOCOL *Node = NewFixedNodeOf(NodeIpv6);
  if (Node == nullptr) {
    return FALSE;
  }
  ParameterCursor Cursor(*Parameters);
  Cursor.TakeAddress(ParameterIpv6, NodeFieldOf(Node, Ipv6Remote));
  WriteField<Ipv6Protocol>(Node, TakeIpProtocol(Cursor));
  WriteField<Ipv6AddressOrigin>(Node, Cursor.TakeWord(Ipv6OriginWords, WordCount(Ipv6OriginWords)));
  Cursor.TakeAddress(ParameterIpv6, NodeFieldOf(Node, Ipv6Local));
  WriteField<Ipv6PrefixLength>(Node, Cursor.TakeNumber(ParameterNumber, 0, ParameterPaired));
  BOOLEAN PrefixLength = Cursor.LastFilled();
  Cursor.TakeAddress(ParameterIpv6, NodeFieldOf(Node, Ipv6Gateway), ParameterPaired);
  Cursor.EndPair(PrefixLength);
  return Cursor.Finish(Node, Built);
}

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseiSCSI(CHAR16 *Text) {
  CHAR16 *Cursor = Text;
  CHAR16 *TargetName = NextParameter(&Cursor);
  CHAR16 *PortalGroup = NextParameter(&Cursor);
  CHAR16 *Lun = NextParameter(&Cursor);
  CHAR16 *HeaderDigest = NextParameter(&Cursor);
  CHAR16 *DataDigest = NextParameter(&Cursor);
  CHAR16 *Authentication = NextParameter(&Cursor);
  CHAR16 *Protocol = NextParameter(&Cursor);
  // A target name the 16-bit length cannot cover is refused, not cut.
  UINTN Count = TextLength(TargetName, kIscsiTargetNameMax + 1);
  if (Count > kIscsiTargetNameMax) {
    return nullptr;
  }
  EFI_DEVICE_PATH_PROTOCOL *Node = NewNodeOf(NodeIscsi, (UINT16)(kIscsiFixedLength + Count));
  if (Node == nullptr) {
    return nullptr;
  }
  StoreAscii(NodeFieldOf(Node, IscsiTargetName), TargetName, Count);
  WriteField<IscsiPortalGroup>(Node, NumberFromText(PortalGroup));
  // The logical unit number travels in SCSI byte order, most significant first.
  WriteUnaligned64(NodeFieldOf(Node, IscsiLun), SwapBytes64(NumberFromText(Lun)));
  WriteField<IscsiLoginOptions>(Node,
                                IscsiLoginOptionsOf(HeaderDigest, DataDigest, Authentication));
  WriteField<IscsiNetworkProtocol>(Node, (*Protocol == 0 || TextIs(Protocol, TcpWord)) ? 0 : 1);
  return Node;
}

FIXED_NODE_KEYWORD(Vlan, VlanLayout)

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseDns(CHAR16 *Text) {
  // The scanners refuse texts beyond MaxTextLength; so does the copy.
  UINTN Length = TextLength(Text, MaxTextLength + 1);
  if (Length > MaxTextLength) {
    return nullptr;
  }
  UINTN Count = CountParameters(Text, Length);
  if (Count == 0 || Count > kDnsAddressMax) {
    return nullptr;
  }
  EFI_DEVICE_PATH_PROTOCOL *Node =
      NewNodeOf(NodeDns, (UINT16)(kDnsFixedLength + kDnsSlotSize * Count));
  if (Node == nullptr) {
    return nullptr;
  }
  BOOLEAN IsIpv6 = FirstSeparatorIsColon(Text);
  WriteField<DnsIpv6Flag>(Node, IsIpv6);
  CHAR16 *Cursor = Text;
  for (UINTN Slot = 0; Slot < Count; Slot++) {
    UINT8 *Address = NodeFieldOf(Node, DnsServers) + kDnsSlotSize * Slot;
    CHAR16 *Server = NextParameter(&Cursor);
    if (IsIpv6) {
      TextToIpv6(Server, Address);
    } else {
      TextToIpv4(Server, Address);
    }
  }
  return Node;
}

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseUri(CHAR16 *Text) {
  CHAR16 *Cursor = Text;
  CHAR16 *Uri = NextParameter(&Cursor);
  // Unlike the sized nodes above, an over-long URI is cut to what the length can hold.
  UINTN Count = TextLength(Uri, kUriMax);
  EFI_DEVICE_PATH_PROTOCOL *Node = NewNodeOf(NodeUri, (UINT16)(kUriFixedLength + Count));
  if (Node != nullptr) {
    StoreAscii(NodeFieldOf(Node, UriText), Uri, Count);
  }
  return Node;
}

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseBluetooth(CHAR16 *Text) {
  CHAR16 *Cursor = Text;
  CHAR16 *Address = NextParameter(&Cursor);
  EFI_DEVICE_PATH_PROTOCOL *Node = NewNodeOf(NodeBluetooth);
  if (Node != nullptr) {
    StoreBluetoothAddress(NodeFieldOf(Node, BluetoothDeviceAddress), Address);
  }
  return Node;
}

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseWiFi(CHAR16 *Text) {
  CHAR16 *Cursor = Text;
  CHAR16 *Ssid = NextParameter(&Cursor);
  EFI_DEVICE_PATH_PROTOCOL *Node = NewNodeOf(NodeWiFi);
  if (Node == nullptr) {
    return nullptr;
  }
  // A network name has at most 32 bytes; a longer text is cut there.
  UINTN Count = TextLength(Ssid, SsidSize + 1);
  if (Count > SsidSize) {
    Ssid[SsidSize] = 0;
    Count = SsidSize;
  }
  StoreAscii(NodeFieldOf(Node, WiFiSsid), Ssid, Count);
  return Node;
}

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseBluetoothLE(CHAR16 *Text) {
  CHAR16 *Cursor = Text;
  CHAR16 *Address = NextParameter(&Cursor);
  CHAR16 *AddressType = NextParameter(&Cursor);
  EFI_DEVICE_PATH_PROTOCOL *Node = NewNodeOf(NodeBluetoothLe);
  if (Node != nullptr) {
    StoreBluetoothAddress(NodeFieldOf(Node, BluetoothLeDeviceAddress), Address);
    WriteField<BluetoothLeAddressType>(Node, NumberFromText(AddressType));
  }
  return Node;
}
