// Network messaging nodes: MAC, IPv4, IPv6, iSCSI, VLAN, DNS, URI and the wireless links.
#include "devpath/TextScan.h"
#include "fromtext/FixedNode.h"
#include "fromtext/ParameterText.h"
#include "fromtext/Parsers.h"

namespace {

constexpr UINT8 kMacSubType = 0x0B;
constexpr UINT8 kIpv4SubType = 0x0C;
constexpr UINT8 kIpv6SubType = 0x0D;
constexpr UINT8 kIscsiSubType = 0x13;
constexpr UINT8 kVlanSubType = 0x14;
constexpr UINT8 kUriSubType = 0x18;
constexpr UINT8 kDnsSubType = 0x1F;

constexpr UINT16 kMacLength = 37;
constexpr UINT16 kIpv4Length = 27;
constexpr UINT16 kIpv6Length = 60;
constexpr UINT16 kIscsiFixedLength = 19;
constexpr UINT16 kVlanLength = 6;
constexpr UINT16 kUriFixedLength = 4;
constexpr UINT16 kDnsFixedLength = 5;
constexpr UINT16 kDnsSlotSize = 16;

constexpr FixedNodeLayout VlanLayout = {
    MESSAGING_DEVICE_PATH, kVlanSubType, kVlanLength, 1, {{4, 2, FIELD_NUMBER}}};
static_assert(LayoutIsSound(VlanLayout));

constexpr UINTN kMacAddressSize = 32;
constexpr UINTN kShortMacAddressSize = 6;

// Each limit is the longest text whose node length still fits in 16 bits.
constexpr UINTN kIscsiTargetNameMax = 0xFFFF - kIscsiFixedLength;  // 65516
constexpr UINTN kUriMax = 0xFFFF - kUriFixedLength;                // 65531
constexpr UINTN kDnsAddressMax = (0xFFFF - kDnsFixedLength) / kDnsSlotSize;
static_assert(kDnsAddressMax == 4095);

constexpr UINT16 kHeaderDigestCrc32c = 0x0002;
constexpr UINT16 kDataDigestCrc32c = 0x0008;
constexpr UINT16 kAuthenticationNone = 0x0800;
constexpr UINT16 kAuthenticationChapUni = 0x1000;

constexpr UINT8 kIpv6OriginStatic = 0;
constexpr UINT8 kIpv6OriginStateless = 1;
constexpr UINT8 kIpv6OriginStateful = 2;

constexpr UINT64 SwapBytes64(UINT64 Value) {
  UINT64 Swapped = 0;
  for (int Index = 0; Index < 8; Index++) {
    Swapped = (Swapped << 8) | ((Value >> (8 * Index)) & 0xFF);
  }
  return Swapped;
}
static_assert(SwapBytes64(0x0102030405060708) == 0x0807060504030201);

UINT8 Ipv6Origin(const CHAR16 *Text) {
  if (TextIs(Text, u"Static")) {
    return kIpv6OriginStatic;
  }
  return TextIs(Text, u"StatelessAutoConfigure") ? kIpv6OriginStateless : kIpv6OriginStateful;
}

UINT16 IscsiLoginOptions(const CHAR16 *HeaderDigest, const CHAR16 *DataDigest,
                         const CHAR16 *Authentication) {
  UINT16 Options = 0;
  if (TextIs(HeaderDigest, u"CRC32C")) {
    Options |= kHeaderDigestCrc32c;
  }
  if (TextIs(DataDigest, u"CRC32C")) {
    Options |= kDataDigestCrc32c;
  }
  if (TextIs(Authentication, u"None")) {
    Options |= kAuthenticationNone;
  } else if (TextIs(Authentication, u"CHAP_UNI")) {
    Options |= kAuthenticationChapUni;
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

constexpr UINT8 kBluetoothSubType = 0x1B;
constexpr UINT8 kWiFiSubType = 0x1C;
constexpr UINT8 kBluetoothLeSubType = 0x1E;

constexpr UINT16 kBluetoothLength = 10;
constexpr UINT16 kWiFiLength = 36;
constexpr UINT16 kBluetoothLeLength = 11;

constexpr UINTN kBluetoothAddressSize = 6;
constexpr UINTN kSsidMax = 32;

// Twelve hex digits, in text order from the lowest byte; anything shorter
// or not hexadecimal leaves the address zero.
VOID StoreBluetoothAddress(EFI_DEVICE_PATH_PROTOCOL *Node, const CHAR16 *Text) {
  HexTextToBytes(Text, 2 * kBluetoothAddressSize, (UINT8 *)Node + 4, kBluetoothAddressSize);
}

}  // namespace

extern "C" UINTN TextToIpProtocol(const CHAR16 *Text) {
  if (TextIs(Text, u"UDP")) {
    return 17;
  }
  return TextIs(Text, u"TCP") ? 6 : TextToUintn(Text);
}

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseMAC(CHAR16 *Text) {
  CHAR16 *Cursor = Text;
  CHAR16 *Address = NextParameter(&Cursor);
  CHAR16 *InterfaceType = NextParameter(&Cursor);
  EFI_DEVICE_PATH_PROTOCOL *Node = NewNode(MESSAGING_DEVICE_PATH, kMacSubType, kMacLength);
  if (Node == nullptr) {
    return nullptr;
  }
  // Ethernet-like interfaces (type 0 or 1) carry a 6-byte address; the length
  // follows the stored byte, so 0x101 reads as type 1.
  UINT8 *Bytes = (UINT8 *)Node;
  Bytes[36] = (UINT8)TextToUintn(InterfaceType);
  UINTN Size = Bytes[36] <= 1 ? kShortMacAddressSize : kMacAddressSize;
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
  EFI_DEVICE_PATH_PROTOCOL *Node = NewNode(MESSAGING_DEVICE_PATH, kIpv4SubType, kIpv4Length);
  if (Node == nullptr) {
    return nullptr;
  }
  UINT8 *Bytes = (UINT8 *)Node;
  TextToIpv4(Remote, Bytes + 8);
  WriteUnaligned16(Bytes + 16, (UINT16)TextToIpProtocol(Protocol));
  Bytes[18] = TextIs(Kind, u"Static");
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
  EFI_DEVICE_PATH_PROTOCOL *Node = NewNode(MESSAGING_DEVICE_PATH, kIpv6SubType, kIpv6Length);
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
  EFI_DEVICE_PATH_PROTOCOL *Node =
      NewNode(MESSAGING_DEVICE_PATH, kIscsiSubType, (UINT16)(kIscsiFixedLength + Count));
  if (Node == nullptr) {
    return nullptr;
  }
  UINT8 *Bytes = (UINT8 *)Node;
  StoreAscii(Bytes + 18, TargetName, Count);
  WriteUnaligned16(Bytes + 16, (UINT16)TextToUintn(PortalGroup));
  // The logical unit number travels in SCSI byte order, most significant first.
  WriteUnaligned64(Bytes + 8, SwapBytes64(Number64(Lun)));
  WriteUnaligned16(Bytes + 6, IscsiLoginOptions(HeaderDigest, DataDigest, Authentication));
  WriteUnaligned16(Bytes + 4, (*Protocol == 0 || TextIs(Protocol, u"TCP")) ? 0 : 1);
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
      NewNode(MESSAGING_DEVICE_PATH, kDnsSubType, (UINT16)(kDnsFixedLength + kDnsSlotSize * Count));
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
  EFI_DEVICE_PATH_PROTOCOL *Node =
      NewNode(MESSAGING_DEVICE_PATH, kUriSubType, (UINT16)(kUriFixedLength + Count));
  if (Node != nullptr) {
    StoreAscii((UINT8 *)Node + 4, Uri, Count);
  }
  return Node;
}

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseBluetooth(CHAR16 *Text) {
  CHAR16 *Cursor = Text;
  CHAR16 *Address = NextParameter(&Cursor);
  EFI_DEVICE_PATH_PROTOCOL *Node =
      NewNode(MESSAGING_DEVICE_PATH, kBluetoothSubType, kBluetoothLength);
  if (Node != nullptr) {
    StoreBluetoothAddress(Node, Address);
  }
  return Node;
}

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseWiFi(CHAR16 *Text) {
  CHAR16 *Cursor = Text;
  CHAR16 *Ssid = NextParameter(&Cursor);
  EFI_DEVICE_PATH_PROTOCOL *Node = NewNode(MESSAGING_DEVICE_PATH, kWiFiSubType, kWiFiLength);
  if (Node == nullptr) {
    return nullptr;
  }
  // A network name has at most 32 bytes; a longer text is cut there.
  UINTN Count = TextLength(Ssid, kSsidMax + 1);
  if (Count > kSsidMax) {
    Ssid[kSsidMax] = 0;
    Count = kSsidMax;
  }
  StoreAscii((UINT8 *)Node + 4, Ssid, Count);
  return Node;
}

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseBluetoothLE(CHAR16 *Text) {
  CHAR16 *Cursor = Text;
  CHAR16 *Address = NextParameter(&Cursor);
  CHAR16 *AddressType = NextParameter(&Cursor);
  EFI_DEVICE_PATH_PROTOCOL *Node =
      NewNode(MESSAGING_DEVICE_PATH, kBluetoothLeSubType, kBluetoothLeLength);
  if (Node != nullptr) {
    StoreBluetoothAddress(Node, Address);
    ((UINT8 *)Node)[10] = (UINT8)TextToUintn(AddressType);
  }
  return Node;
}
