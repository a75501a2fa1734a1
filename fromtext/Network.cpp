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

constexpr FixedNodeLayout VlanLayout = {NodeVlan, 1, {{4, 2, FIELD_NUMBER}}};
static_assert(LayoutIsSound(VlanLayout));

// Each limit is the longest text whose node length still fits in 16 bits.
constexpr UINTN kIscsiTargetNameMax = MaxNodeLength - kIscsiFixedLength;  // 65516
constexpr UINTN kUriMax = MaxNodeLength - kUriFixedLength;                // 65531
constexpr UINTN kDnsAddressMax = (MaxNodeLength - kDnsFixedLength) / kDnsSlotSize;
static_assert(kDnsAddressMax == 4095);

// Any text but the first two words means stateful.
UINT8 Ipv6Origin(const CHAR16 *Text) {
  constexpr UINTN Stateful = WordCount(Ipv6OriginWords) - 1;
  UINTN Origin = WordIndex(Text, Ipv6OriginWords, Stateful);
  return (UINT8)Origin;
}

UINT16 IscsiLoginOptions(const CHAR16 *HeaderDigest, const CHAR16 *DataDigest,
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
VOID StoreBluetoothAddress(EFI_DEVICE_PATH_PROTOCOL *Node, const CHAR16 *Text) {
  HexTextToBytes(Text, 2 * BluetoothAddressSize, (UINT8 *)Node + 4, BluetoothAddressSize);
}

}  // namespace

extern "C" UINTN TextToIpProtocol(const CHAR16 *Text) {
  if (TextIs(Text, UdpWord)) {
    return IpProtocolUdp;
  }
  return TextIs(Text, TcpWord) ? IpProtocolTcp : TextToUintn(Text);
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
  UINT8 *Bytes = (UINT8 *)Node;
  Bytes[36] = (UINT8)TextToUintn(InterfaceType);
  UINTN Size = Bytes[36] <= LastShortMacInterface ? ShortMacAddressSize : MacAddressSize;
  HexTextToBytes(Address, 2 * Size, Bytes + 4, Size);
  return Node;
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
  UINT8 *Bytes = (UINT8 *)Node;
  TextToIpv4(Remote, Bytes + 8);
  WriteUnaligned16(Bytes + 16, (UINT16)TextToIpProtocol(Protocol));
  Bytes[18] = TextIs(Kind, Ipv4OriginWords[1]);
  TextToIpv4(Local, Bytes + 4);
  // Gateway and mask only mean something together.
  if (*Gateway != 0 && *Mask != 0) {
    TextToIpv4(Gateway, Bytes + 19);
    TextToIpv4(Mask, Bytes + 23);
  }
  return Node;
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
  UINT8 *Bytes = (UINT8 *)Node;
  TextToIpv6(Remote, Bytes + 20);
  WriteUnaligned16(Bytes + 40, (UINT16)TextToIpProtocol(Protocol));
  Bytes[42] = Ipv6Origin(Origin);
  TextToIpv6(Local, Bytes + 4);
  // Prefix length and gateway only mean something together.
  if (*PrefixLength != 0 && *Gateway != 0) {
    Bytes[43] = (UINT8)TextToUintn(PrefixLength);
    TextToIpv6(Gateway, Bytes + 44);
  }
  return Node;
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
  UINT8 *Bytes = (UINT8 *)Node;
  StoreAscii(Bytes + 18, TargetName, Count);
  WriteUnaligned16(Bytes + 16, (UINT16)TextToUintn(PortalGroup));
  // The logical unit number travels in SCSI byte order, most significant first.
  WriteUnaligned64(Bytes + 8, SwapBytes64(TextToUintn(Lun)));
  WriteUnaligned16(Bytes + 6, IscsiLoginOptions(HeaderDigest, DataDigest, Authentication));
  WriteUnaligned16(Bytes + 4, (*Protocol == 0 || TextIs(Protocol, TcpWord)) ? 0 : 1);
  return Node;
}

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseVlan(CHAR16 *Text) {
  return ParseFixedNode(Text, &VlanLayout);
}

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
  UINT8 *Bytes = (UINT8 *)Node;
  BOOLEAN IsIpv6 = FirstSeparatorIsColon(Text);
  Bytes[4] = IsIpv6;
  CHAR16 *Cursor = Text;
  for (UINTN Slot = 0; Slot < Count; Slot++) {
    UINT8 *Address = Bytes + kDnsFixedLength + kDnsSlotSize * Slot;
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
    StoreAscii((UINT8 *)Node + 4, Uri, Count);
  }
  return Node;
}

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseBluetooth(CHAR16 *Text) {
  CHAR16 *Cursor = Text;
  CHAR16 *Address = NextParameter(&Cursor);
  EFI_DEVICE_PATH_PROTOCOL *Node = NewNodeOf(NodeBluetooth);
  if (Node != nullptr) {
    StoreBluetoothAddress(Node, Address);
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
  StoreAscii((UINT8 *)Node + 4, Ssid, Count);
  return Node;
}

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseBluetoothLE(CHAR16 *Text) {
  CHAR16 *Cursor = Text;
  CHAR16 *Address = NextParameter(&Cursor);
  CHAR16 *AddressType = NextParameter(&Cursor);
  EFI_DEVICE_PATH_PROTOCOL *Node = NewNodeOf(NodeBluetoothLe);
  if (Node != nullptr) {
    StoreBluetoothAddress(Node, Address);
    ((UINT8 *)Node)[10] = (UINT8)TextToUintn(AddressType);
  }
  return Node;
}
