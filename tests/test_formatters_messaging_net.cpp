// USB, network and wireless messaging nodes to text: each formatter's forms
// and flags, counts and texts bounded by the node, the temporary copies when
// the pool is exhausted, short nodes, and the texts parsed nodes give back.
#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "FieldHex.h"
#include "NodeText.h"

using namespace std::string_literals;

namespace {

using MessagingNetFormatterTest = SimTest;

// Payload is hex text, two digits to a byte, placed after the four-byte header, so a node is 4
// bytes plus half the digits: "0102" makes the six-byte USB node. The helpers below list their
// fields in stored order, which is often not the order of the printed text.
std::vector<std::uint8_t> Msg(std::uint8_t SubType, const std::string &Payload) {
  return NodeOf(3, SubType, Payload);
}

// Vendor 0x1234, product 0x5678, interface 1; the serial number's bytes follow.
std::vector<std::uint8_t> UsbWwid(const std::string &SerialHex) {
  // The interface is stored first but printed third. The fixed part is ten bytes, 4 of header and
  // three 16-bit fields. No terminator is added to the serial number, so a caller that wants one
  // puts it in SerialHex.
  return Msg(0x10, U16(1) + U16(0x1234) + U16(0x5678) + SerialHex);
}

// Vendor, product and protocol stay fixed, so the texts differ only by what the class and subclass
// select. The protocol, 0xFF, is the node's last byte and also the last value printed.
std::vector<std::uint8_t> UsbClass(std::uint8_t Class, std::uint8_t SubClass) {
  return Msg(0x0F, U16(0x10) + U16(0xFFFF) + U8(Class) + U8(SubClass) + U8(0xFF));
}

std::vector<std::uint8_t> Mac(std::uint8_t InterfaceType) {
  std::string Address;
  for (int Index = 0; Index < 32; Index++) {
    // The bytes run A0, 01, 02 up to 1F with no two alike, so a text shows exactly which bytes
    // were printed and where the printing stopped.
    Address += U8(Index == 0 ? 0xA0 : Index);
  }
  // The interface type sits after the whole 32-byte address, however few bytes are printed, which
  // makes 4 + 32 + 1 = 37 bytes.
  return Msg(0x0B, Address + U8(InterfaceType));
}

// Remote 192.168.0.1, local 192.168.0.2, gateway 192.168.0.254, mask 255.255.255.0;
// Extra bytes lengthen the node past 27.
std::vector<std::uint8_t> Ipv4(std::uint16_t Protocol, std::uint8_t Static,
                               const std::string &Extra = "") {
  // The local address is stored before the remote one, the reverse of the text. Header 4,
  // addresses 8, ports and protocol 6, static flag 1, gateway and mask 8 add up to 27 bytes. The
  // ports 0x1111 and 0x2222 appear in no expected text, so a formatter that printed them would
  // fail.
  return Msg(0x0C,
             "C0A80002"
             "C0A80001" +
                 U16(0x1111) + U16(0x2222) + U16(Protocol) + U8(Static) +
                 "C0A800FE"
                 "FFFFFF00" +
                 Extra);
}

const std::string kLinkLocal = "FE800000000000000000000000000001";
// The groups 0DB8 and 00EF start with zeros and there is a run of zero groups, so a text that
// dropped leading zeros or shortened the run would not match the full form the rows expect.
const std::string kDocumentation = "20010DB8000000000000ABCD00EF0000";

// Remote FE80::1, local 2001:DB8::ABCD:EF:0, prefix 0x40, gateway FE80::1.
std::vector<std::uint8_t> Ipv6(std::uint16_t Protocol, std::uint8_t Origin) {
  // Stored local first, like IPv4. The sum is 4 + 32 + 6 + 1 + 1 + 16 = 60 bytes, of which the
  // prefix length and the gateway are the last 17.
  return Msg(0x0D, kDocumentation + kLinkLocal + U16(0) + U16(0) + U16(Protocol) + U8(Origin) +
                       U8(0x40) + kLinkLocal);
}

// Eighteen bytes, 4 + 2 + 2 + 8 + 2, come before the name, although the text prints the name
// first. The name goes in without a terminator, so rows that want one append '\0' themselves.
std::vector<std::uint8_t> Iscsi(std::uint16_t Protocol, std::uint16_t Options,
                                const std::string &Name) {
  return Msg(0x13, U16(Protocol) + U16(Options) + "0000000000000001" + U16(1) + AsciiHex(Name));
}

// One flag byte is followed by a 16-byte slot for each server, for IPv4 as well, so the node is 5
// + 16 * Servers bytes long.
std::vector<std::uint8_t> Dns(std::uint8_t IsIpv6, int Servers) {
  std::string Payload = U8(IsIpv6);
  for (int Index = 1; Index <= Servers; Index++) {
    // An IPv4 address takes the first four bytes of its slot and 24 zero digits fill the other
    // twelve: Index 2 gives 10.0.0.2.
    Payload += "0A0000" + U8(Index) + std::string(24, '0');
  }
  return Msg(0x1F, Payload);
}

}  // namespace

TEST_F(MessagingNetFormatterTest, UsbAndUsbWwid) {
  // A row is a label, the node, the display flag and the expected text. Serial characters are two
  // bytes wide, so the single byte 41 is no character at all and the odd 43 after "AB" is dropped.
  // The serial ends at its first 0 or at the node's end, whichever comes first.
  ExpectTexts({
      {"USB", Msg(0x05, "0102"), FALSE, "USB(0x1,0x2)"},
      {"no serial number", UsbWwid(""), FALSE, "UsbWwid(0x1234,0x5678,0x1,\"\")"},
      {"half a character", UsbWwid("41"), FALSE, "UsbWwid(0x1234,0x5678,0x1,\"\")"},
      {"serial without terminator", UsbWwid(Ucs2Hex("AB")), FALSE,
       "UsbWwid(0x1234,0x5678,0x1,\"AB\")"},
      {"serial with trailing 0", UsbWwid(Ucs2Hex("AB"s + '\0')), FALSE,
       "UsbWwid(0x1234,0x5678,0x1,\"AB\")"},
      {"stops at an inner 0", UsbWwid(Ucs2Hex("A\0B"s)), FALSE, "UsbWwid(0x1234,0x5678,0x1,\"A\")"},
      {"odd byte after the serial", UsbWwid(Ucs2Hex("AB") + "43"), FALSE,
       "UsbWwid(0x1234,0x5678,0x1,\"AB\")"},
  });
}

TEST_F(MessagingNetFormatterTest, UsbClassNamesAndApplicationSubclasses) {
  // A named class leaves the class value out of the text and keeps the subclass: class 3 with
  // subclass 1 gives UsbHID and 0x1. Class 0xFE is named by its subclass, so 1 to 3 leave out both
  // values, while 4 has no name and falls back to UsbClass with five values. The wireless row sets
  // the display flag and still expects the full text.
  ExpectTexts({
      {"HID", UsbClass(0x03, 0x01), FALSE, "UsbHID(0x10,0xFFFF,0x1,0xFF)"},
      {"audio", UsbClass(0x01, 0x02), FALSE, "UsbAudio(0x10,0xFFFF,0x2,0xFF)"},
      {"video", UsbClass(0x0E, 0x00), FALSE, "UsbVideo(0x10,0xFFFF,0x0,0xFF)"},
      {"diagnostic", UsbClass(0xDC, 0x00), FALSE, "UsbDiagnostic(0x10,0xFFFF,0x0,0xFF)"},
      {"wireless", UsbClass(0xE0, 0x01), TRUE, "UsbWireless(0x10,0xFFFF,0x1,0xFF)"},
      {"firmware update", UsbClass(0xFE, 0x01), FALSE, "UsbDeviceFirmwareUpdate(0x10,0xFFFF,0xFF)"},
      {"IrDA bridge", UsbClass(0xFE, 0x02), FALSE, "UsbIrdaBridge(0x10,0xFFFF,0xFF)"},
      {"test and measurement", UsbClass(0xFE, 0x03), FALSE,
       "UsbTestAndMeasurement(0x10,0xFFFF,0xFF)"},
      {"0xFE, unnamed subclass", UsbClass(0xFE, 0x04), FALSE,
       "UsbClass(0x10,0xFFFF,0xFE,0x4,0xFF)"},
      {"class 0", UsbClass(0x00, 0x00), FALSE, "UsbClass(0x10,0xFFFF,0x0,0x0,0xFF)"},
      {"class 5", UsbClass(0x05, 0x01), FALSE, "UsbClass(0x10,0xFFFF,0x5,0x1,0xFF)"},
      {"class 0xFF", UsbClass(0xFF, 0xFF), FALSE, "UsbClass(0x10,0xFFFF,0xFF,0xFF,0xFF)"},
  });
}

TEST_F(MessagingNetFormatterTest, MacShowsSixOrThirtyTwoBytes) {
  // The interface type decides how much is printed, not the node's length, which is 37 bytes in
  // these rows: types 0 and 1 show six bytes, type 6 shows 32, or 64 digits.
  std::string All = "A0";
  for (int Index = 1; Index < 32; Index++) {
    All += U8(Index);
  }
  ExpectTexts({
      {"type 0", Mac(0), FALSE, "MAC(A00102030405,0x0)"},
      {"type 1", Mac(1), FALSE, "MAC(A00102030405,0x1)"},
      {"type 6", Mac(6), FALSE, ("MAC(" + All + ",0x6)")},
  });
}

TEST_F(MessagingNetFormatterTest, Ipv4FormsByFlagAndLength) {
  // Gateway and mask are printed at 27 bytes but not at 28, so a test for a minimum length would
  // fail the second row. The shortest node ends after the static flag, at 4 + 8 + 4 + 2 + 1 = 19
  // bytes. Its protocol 0x106 has the low byte 6 of TCP and must still print as a number, so both
  // bytes have to be compared.
  ExpectTexts({
      {"27 bytes: six items", Ipv4(6, 1), FALSE,
       "IPv4(192.168.0.1,TCP,Static,192.168.0.2,192.168.0.254,255.255.255.0)"},
      {"28 bytes: four items", Ipv4(6, 1, "00"), FALSE, "IPv4(192.168.0.1,TCP,Static,192.168.0.2)"},
      {"display", Ipv4(6, 1), TRUE, "IPv4(192.168.0.1)"},
      {"UDP, DHCP", Ipv4(17, 0), FALSE,
       "IPv4(192.168.0.1,UDP,DHCP,192.168.0.2,192.168.0.254,255.255.255.0)"},
      {"protocol 1, static flag 2", Ipv4(1, 2), FALSE,
       "IPv4(192.168.0.1,0x1,Static,192.168.0.2,192.168.0.254,255.255.255.0)"},
      {"shortest node",
       Msg(0x0C,
           "C0A80002"
           "C0A80001" +
               U32(0) + U16(0x106) + U8(0)),
       FALSE, "IPv4(192.168.0.1,0x106,DHCP,192.168.0.2)"},
  });
}

TEST_F(MessagingNetFormatterTest, Ipv6FormsOriginsAndFullAddresses) {
  const std::string Remote = "FE80:0000:0000:0000:0000:0000:0000:0001";
  const std::string Local = "2001:0DB8:0000:0000:0000:ABCD:00EF:0000";
  // Cutting at 43 bytes, 4 + 32 + 6 + 1, ends the node right after the origin byte.
  std::vector<std::uint8_t> Short = Ipv6(6, 0);
  Short.resize(43);
  // Byte 2 is the low byte of the header's length. Left alone it would still say 60, which is 17
  // bytes past the end of the resized vector.
  Short[2] = 43;
  // Origin 0 is Static and 1 is StatelessAutoConfigure. Both 2 and 0xFF expect
  // StatefulAutoConfigure, which is therefore the fallback and not the name of one value.
  ExpectTexts({
      {"60 bytes, static", Ipv6(6, 0), FALSE,
       ("IPv6(" + Remote + ",TCP,Static," + Local + ",0x40," + Remote + ")")},
      {"stateless", Ipv6(17, 1), FALSE,
       ("IPv6(" + Remote + ",UDP,StatelessAutoConfigure," + Local + ",0x40," + Remote + ")")},
      {"origin 2", Ipv6(0x29, 2), FALSE,
       ("IPv6(" + Remote + ",0x29,StatefulAutoConfigure," + Local + ",0x40," + Remote + ")")},
      {"origin 0xFF", Ipv6(6, 0xFF), FALSE,
       ("IPv6(" + Remote + ",TCP,StatefulAutoConfigure," + Local + ",0x40," + Remote + ")")},
      {"43 bytes: no prefix or gateway", Short, FALSE,
       ("IPv6(" + Remote + ",TCP,Static," + Local + ")")},
      {"display", Ipv6(6, 0), TRUE, ("IPv6(" + Remote + ")")},
  });
}

TEST_F(MessagingNetFormatterTest, IscsiLoginWordsInPrecedence) {
  // Bit 1 of the options selects the header digest and bit 3 the data digest, so 0x000A sets both.
  // For the login word bit 11 is tested first, then bit 12, and CHAP_BI remains when both are
  // clear: 0x1802 gives None and 0x1000 gives CHAP_UNI. The last row uses Msg because Iscsi fixes
  // the logical unit number; its bytes print as stored, not reversed as a little-endian number
  // would be.
  ExpectTexts({
      {"header digest", Iscsi(0, 0x0002, "iqn.test"s + '\0'), FALSE,
       "iSCSI(iqn.test,0x1,0x0000000000000001,CRC32C,None,CHAP_BI,TCP)"},
      {"bit 11 wins over bit 12", Iscsi(0, 0x1802, "t"s + '\0'), FALSE,
       "iSCSI(t,0x1,0x0000000000000001,CRC32C,None,None,TCP)"},
      {"both digests", Iscsi(0, 0x000A, "t"s + '\0'), FALSE,
       "iSCSI(t,0x1,0x0000000000000001,CRC32C,CRC32C,CHAP_BI,TCP)"},
      {"CHAP_UNI, reserved protocol", Iscsi(1, 0x1000, "t"s + '\0'), FALSE,
       "iSCSI(t,0x1,0x0000000000000001,None,None,CHAP_UNI,reserved)"},
      {"name without terminator", Iscsi(0, 0, "abc"), FALSE,
       "iSCSI(abc,0x1,0x0000000000000001,None,None,CHAP_BI,TCP)"},
      {"no name bytes", Iscsi(0, 0, ""), FALSE,
       "iSCSI(,0x1,0x0000000000000001,None,None,CHAP_BI,TCP)"},
      {"logical unit number in stored order",
       Msg(0x13, U16(0) + U16(0) + "0123456789ABCDEF" + U16(0xFFFF) + "00"), FALSE,
       "iSCSI(,0xFFFF,0x0123456789ABCDEF,None,None,CHAP_BI,TCP)"},
  });
}

TEST_F(MessagingNetFormatterTest, VlanDnsUriAndWireless) {
  // This name fills the 32-byte field and leaves no 0 to stop at, so the field's size has to end
  // it. The "home" row reaches the same 32 bytes with 28 zero bytes of padding.
  std::string Ssid32(32, 'S');
  ExpectTexts({
      {"VLAN", Msg(0x14, U16(5)), FALSE, "Vlan(5)"},
      {"VLAN, 16 bits unsigned", Msg(0x14, U16(0xFFFF)), FALSE, "Vlan(65535)"},
      {"DNS, 5 bytes", Dns(0, 0), FALSE, "Dns()"},
      {"DNS, IPv6", Msg(0x1F, U8(1) + kLinkLocal + kDocumentation), FALSE,
       "Dns(FE80:0000:0000:0000:0000:0000:0000:0001,2001:0DB8:0000:0000:0000:ABCD:00EF:0000)"},
      {"empty URI", Msg(0x18, ""), FALSE, "Uri()"},
      {"URI", Msg(0x18, AsciiHex("http://a/b")), FALSE, "Uri(http://a/b)"},
      {"URI stops at a 0", Msg(0x18, AsciiHex("ab\0cd"s)), FALSE, "Uri(ab)"},
      {"Bluetooth", Msg(0x1B, "0123456789AB"), FALSE, "Bluetooth(0123456789AB)"},
      {"Bluetooth LE", Msg(0x1E, "0123456789AB01"), FALSE, "BluetoothLE(0123456789AB,0x01)"},
      {"SSID", Msg(0x1C, AsciiHex("home") + std::string(56, '0')), FALSE, "Wi-Fi(home)"},
      {"SSID of 32 bytes", Msg(0x1C, AsciiHex(Ssid32)), FALSE, ("Wi-Fi(" + Ssid32 + ")")},
  });
}

TEST_F(MessagingNetFormatterTest, DnsCountsWholeAddressesOnly) {
  // Two servers make 37 bytes. The count is (Length - 5) / 16 rounded down: 36 gives 31 / 16 = 1,
  // 37 gives 2, and 52 gives 47 / 16 = 2 with 15 bytes left over.
  std::vector<std::uint8_t> Node = Dns(0, 2);
  for (std::size_t Length : {36u, 37u, 52u}) {
    // std::min keeps the copy inside the 37 bytes when Length is 52. The resize then adds 15 zero
    // bytes, which must not come out as a third address, 0.0.0.0.
    std::vector<std::uint8_t> Cut(Node.begin(), Node.begin() + std::min(Length, Node.size()));
    Cut.resize(Length, 0);
    Cut[2] = static_cast<std::uint8_t>(Length);
    EXPECT_EQ(TextOfNode(Cut), Length == 36 ? "Dns(10.0.0.1)" : "Dns(10.0.0.1,10.0.0.2)") << Length;
  }
}

// The serial number and the URI are printed from a terminated pool copy; when
// that allocation fails the same text comes from the node, bounded by its end.
TEST_F(MessagingNetFormatterTest, TemporaryCopyFailureGivesTheSameText) {
  // Neither serial number here ends in a 0. A terminated one takes no copy, as the next test
  // shows, and the failure armed below would then hit the text buffer instead.
  const struct {
    std::vector<std::uint8_t> Node;
    const char *Expected;
  } Rows[] = {
      {UsbWwid(Ucs2Hex("SN01")), "UsbWwid(0x1234,0x5678,0x1,\"SN01\")"},
      {UsbWwid(Ucs2Hex("A\0B"s)), "UsbWwid(0x1234,0x5678,0x1,\"A\")"},
      {Msg(0x18, AsciiHex("http://a/b")), "Uri(http://a/b)"},
      {Msg(0x18, AsciiHex("ab\0cd"s)), "Uri(ab)"},
      {Msg(0x18, ""), "Uri()"},
  };
  for (const auto &Row : Rows) {
    // Formatting with a working pool first tells a fault in the copy's path from one in the path
    // without it.
    EXPECT_EQ(TextOfNode(Row.Node), Row.Expected);
    Firmware.FailAllocation(1);  // the copy's; the text buffer's succeeds
    EXPECT_EQ(TextOfNode(Row.Node), Row.Expected) << "without the copy";
  }
}

TEST_F(MessagingNetFormatterTest, OnlyAnUnterminatedSerialNumberIsCopied) {
  // The terminator is appended to a std::string, so it counts in the size and reaches the node.
  // The first allocation is the text buffer; the second, for "AB" alone, is the terminated copy.
  for (auto [Serial, Allocations] : {std::pair{"AB"s + '\0', 1u}, std::pair{"AB"s, 2u}}) {
    // The counter runs on from row to row, so only the difference is compared.
    std::size_t Before = Firmware.TotalAllocations();
    EXPECT_EQ(TextOfNode(UsbWwid(Ucs2Hex(Serial))), "UsbWwid(0x1234,0x5678,0x1,\"AB\")");
    EXPECT_EQ(Firmware.TotalAllocations() - Before, Allocations) << Serial.size();
  }
}

// One byte short of the fixed fields gives the raw form; the exact length the
// formatter's text, with nothing read past the node (exact allocation, ASan).
TEST_F(MessagingNetFormatterTest, ShortNodesGiveTheRawForm) {
  // MinimumLength covers the header and the fixed fields: 10 for UsbWwid is 4 + 6. The parenthesis
  // in Keyword keeps "Bluetooth(" from matching a BluetoothLE text. Uri has no row because its
  // payload may be empty, so a bare header is already a full node.
  const struct {
    std::uint8_t SubType;
    std::size_t MinimumLength;
    const char *Keyword;
  } Rows[] = {{0x05, 6, "USB("},        {0x10, 10, "UsbWwid("}, {0x0F, 11, "UsbClass("},
              {0x0B, 37, "MAC("},       {0x0C, 19, "IPv4("},    {0x0D, 43, "IPv6("},
              {0x13, 18, "iSCSI("},     {0x14, 6, "Vlan("},     {0x1F, 5, "Dns("},
              {0x1B, 10, "Bluetooth("}, {0x1C, 36, "Wi-Fi("},   {0x1E, 11, "BluetoothLE("}};
  for (const auto &Row : Rows) {
    std::vector<std::uint8_t> Node = Msg(Row.SubType, "");
    // The filler 0x22 prints as two equal digits, which makes the raw text a plain run of 2s. As a
    // USB class it has no name of its own, so that row keeps the generic UsbClass keyword.
    Node.resize(Row.MinimumLength - 1, 0x22);
    Node[2] = static_cast<std::uint8_t>(Node.size());
    char Head[16];
    std::snprintf(Head, sizeof Head, "Msg(0x%X", Row.SubType);
    std::string Raw = Head;
    // A Dns node one byte short is a bare header and prints "Msg(0x1F)" with no comma. USB has one
    // byte left and prints "Msg(0x5,22)".
    if (Node.size() > 4) {
      Raw += "," + std::string(2 * (Node.size() - 4), '2');
    }
    EXPECT_EQ(TextOfNode(Node), Raw + ")");

    Node.push_back(0);
    Node[2] = static_cast<std::uint8_t>(Node.size());
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(TextOfNode(Node).rfind(Row.Keyword, 0), 0u) << TextOfNode(Node);
  }
}

TEST_F(MessagingNetFormatterTest, ParsedNodesFormatBack) {
  // Expected differs from Text where a field is left out, cut or renamed. A missing UsbClass
  // number becomes all ones, a missing IPv4 one 0. Vlan 0x10005 keeps its low 16 bits, 5, and a
  // 40-character SSID its first 32. UsbClass with class 3 comes back as UsbHID, and UDP in iSCSI
  // as reserved.
  const struct {
    const char *Text;
    const char *Expected;
  } Rows[] = {
      {"USB(1,2)", "USB(0x1,0x2)"},
      {"UsbWwid(0x1234,0x5678,1,\"AB\")", "UsbWwid(0x1234,0x5678,0x1,\"AB\")"},
      {"UsbWwid(1,2,3,SN)", "UsbWwid(0x1,0x2,0x3,\"SN\")"},
      {"UsbWwid(1,2,3,)", "UsbWwid(0x1,0x2,0x3,\"\")"},
      {"UsbClass()", "UsbClass(0xFFFF,0xFFFF,0xFF,0xFF,0xFF)"},
      {"UsbClass(1,2,5,4,3)", "UsbClass(0x1,0x2,0x5,0x4,0x3)"},
      {"UsbClass(1,2,3,4,5)", "UsbHID(0x1,0x2,0x4,0x5)"},
      {"UsbAudio(1,2,3,4)", "UsbAudio(0x1,0x2,0x3,0x4)"},
      {"UsbCDCControl(1,2,3,4)", "UsbCDCControl(0x1,0x2,0x3,0x4)"},
      {"UsbHID(0x10,,1)", "UsbHID(0x10,0xFFFF,0x1,0xFF)"},
      {"UsbImage(1,2,3,4)", "UsbImage(0x1,0x2,0x3,0x4)"},
      {"UsbPrinter(1,2,3,4)", "UsbPrinter(0x1,0x2,0x3,0x4)"},
      {"UsbMassStorage(1,2,3,4)", "UsbMassStorage(0x1,0x2,0x3,0x4)"},
      {"UsbHub(1,2,3,4)", "UsbHub(0x1,0x2,0x3,0x4)"},
      {"UsbCDCData(1,2,3,4)", "UsbCDCData(0x1,0x2,0x3,0x4)"},
      {"UsbSmartCard(1,2,3,4)", "UsbSmartCard(0x1,0x2,0x3,0x4)"},
      {"UsbVideo(1,2,3,4)", "UsbVideo(0x1,0x2,0x3,0x4)"},
      {"UsbDiagnostic(1,2,3,4)", "UsbDiagnostic(0x1,0x2,0x3,0x4)"},
      {"UsbWireless(1,2,3,4)", "UsbWireless(0x1,0x2,0x3,0x4)"},
      {"UsbDeviceFirmwareUpdate(1,2,3)", "UsbDeviceFirmwareUpdate(0x1,0x2,0x3)"},
      {"UsbIrdaBridge(1,2,3)", "UsbIrdaBridge(0x1,0x2,0x3)"},
      {"UsbTestAndMeasurement(1,2,3)", "UsbTestAndMeasurement(0x1,0x2,0x3)"},
      {"Bluetooth(0123456789AB)", "Bluetooth(0123456789AB)"},
      {"BluetoothLE(0123456789AB,1)", "BluetoothLE(0123456789AB,0x01)"},
      {"Wi-Fi(home)", "Wi-Fi(home)"},
      {"Wi-Fi(0123456789012345678901234567890123456789)",
       "Wi-Fi(01234567890123456789012345678901)"},
      {"MAC(001122334455,1)", "MAC(001122334455,0x1)"},
      {"IPv4(192.168.0.10)", "IPv4(192.168.0.10,0x0,DHCP,0.0.0.0,0.0.0.0,0.0.0.0)"},
      {"IPv4(10.0.0.2,UDP,Static,10.0.0.1,10.0.0.254,255.0.0.0)",
       "IPv4(10.0.0.2,UDP,Static,10.0.0.1,10.0.0.254,255.0.0.0)"},
      {"IPv6(fe80::1,TCP,StatelessAutoConfigure,2001:db8::5,64,fe80::2)",
       "IPv6(FE80:0000:0000:0000:0000:0000:0000:0001,TCP,StatelessAutoConfigure,"
       "2001:0DB8:0000:0000:0000:0000:0000:0005,0x40,FE80:0000:0000:0000:0000:0000:0000:0002)"},
      {"IPv6(::1)",
       "IPv6(0000:0000:0000:0000:0000:0000:0000:0001,0x0,StatefulAutoConfigure,"
       "0000:0000:0000:0000:0000:0000:0000:0000,0x0,0000:0000:0000:0000:0000:0000:0000:0000)"},
      {"iSCSI(iqn.test,1,1,CRC32C,None,CHAP_BI)",
       "iSCSI(iqn.test,0x1,0x0000000000000001,CRC32C,None,CHAP_BI,TCP)"},
      {"iSCSI(t,2,0x1234,None,CRC32C,CHAP_UNI,UDP)",
       "iSCSI(t,0x2,0x0000000000001234,None,CRC32C,CHAP_UNI,reserved)"},
      {"Vlan(0x10005)", "Vlan(5)"},
      {"Dns(10.0.0.1,10.0.0.2)", "Dns(10.0.0.1,10.0.0.2)"},
      {"Dns(,10.0.0.2)", "Dns(0.0.0.0,10.0.0.2)"},
      {"Dns(fe80::1)", "Dns(FE80:0000:0000:0000:0000:0000:0000:0001)"},
      {"Uri(http://example.com/boot.efi)", "Uri(http://example.com/boot.efi)"},
      {"Uri()", "Uri()"},
  };
  for (const auto &Row : Rows) {
    // The text goes to a node and back, so a row can fail through the parser or through the
    // formatter.
    EXPECT_EQ(ReformatText(Row.Text), Row.Expected) << Row.Text;
  }
}
