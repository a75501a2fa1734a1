// Parsers of the network messaging nodes.
#include "ParseText.h"
#include "fromtext/Parsers.h"

namespace {
// The IPv6 loopback address ::1.
const std::string kLoopback = Zeros(15) + " 01";

// Count copies of Item joined by commas.
std::u16string Repeated(const std::u16string &Item, std::size_t Count) {
  std::u16string Text;
  for (std::size_t Index = 0; Index < Count; Index++) {
    // The comma goes before every copy but the first, so the text has no trailing comma and the
    // number of parameters equals Count.
    Text += Index == 0 ? Item : u"," + Item;
  }
  return Text;
}
}  // namespace

using NetworkParsers = SimTest;

// The interface type is cut to a byte before it selects the address length, so 0x101 counts as 1.
// Types 0 and 1 take 6 bytes, that is 12 digits, while type 6 takes all 32 bytes and needs 64
// digits. Too few digits or a bad one leave the address zero but keep the type. The node has 4 +
// 32 + 1 = 37 (0x25) bytes throughout.
TEST_F(NetworkParsers, MacAddressLengthFollowsTheStoredInterfaceType) {
  const std::string Six = "00 11 22 33 44 55";
  const std::string All =
      "00 11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF "
      "00 11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF";
  ExpectRows(ParseMAC, {
                           {u"001122334455,1", Bytes({"03 0B 25 00", Six, Zeros(26), "01"})},
                           {u"001122334455", Bytes({"03 0B 25 00", Six, Zeros(26), "00"})},
                           {u"001122334455,0x101", Bytes({"03 0B 25 00", Six, Zeros(26), "01"})},
                           {u"001122334455,6", Bytes({"03 0B 25 00", Zeros(32), "06"})},
                           {u"0011223344,1", Bytes({"03 0B 25 00", Zeros(32), "01"})},
                           {u"00112233445G,1", Bytes({"03 0B 25 00", Zeros(32), "01"})},
                           {u"00112233445566778899aabbccddeeff00112233445566778899AABBCCDDEEFF,6",
                            Bytes({"03 0B 25 00", All, "06"})},
                       });
}

TEST_F(NetworkParsers, Ipv4ReadsTheGatewayAndMaskOnlyAsAPair) {
  const std::string Header = "03 0C 1B 00";
  // The text has no parameters for the two ports, so these four bytes stay zero.
  const std::string Ports = Zeros(4);
  // The text names the remote address first and the local one fourth, but the node stores local
  // before remote. A gateway without a mask, or a mask without a gateway, leaves both zero. An
  // address that cannot be read becomes zero without failing the node, and 300000 (0x493E0) is
  // stored as 0x93E0.
  ExpectRows(ParseIPv4,
             {
                 {u"192.168.0.10",
                  Bytes({Header, Zeros(4), "C0 A8 00 0A", Ports, "00 00", "00", Zeros(8)})},
                 {u"10.0.0.2,UDP,Static,10.0.0.1,10.0.0.254",
                  Bytes({Header, "0A 00 00 01", "0A 00 00 02", Ports, "11 00", "01", Zeros(8)})},
                 {u"10.0.0.2,TCP,DHCP,10.0.0.1,10.0.0.254,255.255.255.0",
                  Bytes({Header, "0A 00 00 01", "0A 00 00 02", Ports, "06 00", "00", "0A 00 00 FE",
                         "FF FF FF 00"})},
                 {u"10.0.0.2,0x11,static,,,255.255.255.0",
                  Bytes({Header, Zeros(4), "0A 00 00 02", Ports, "11 00", "00", Zeros(8)})},
                 // Protocol words are case-sensitive; numbers keep their low 16 bits.
                 {u"bad,udp,Static", Bytes({Header, Zeros(8), Ports, "00 00", "01", Zeros(8)})},
                 {u"1.2.3.4,300000",
                  Bytes({Header, Zeros(4), "01 02 03 04", Ports, "E0 93", "00", Zeros(8)})},
             });
}

TEST_F(NetworkParsers, Ipv6ReadsThePrefixAndGatewayOnlyAsAPair) {
  const std::string Header = "03 0D 3C 00";
  const std::string LinkLocal1 = "FE 80 " + Zeros(13) + " 01";
  const std::string Local2 = Zeros(15) + " 02";
  // The address origin is 0 for Static, 1 for StatelessAutoConfigure and 2 for everything else,
  // including the lower-case word and an absent parameter; that is why the empty text yields a 02
  // among zeros. A prefix length without a gateway is dropped, and so is a gateway without a
  // prefix length.
  ExpectRows(ParseIPv6,
             {
                 {u"::1,UDP,Static,fe80::2,64,fe80::1",
                  Bytes({Header, "FE 80", Zeros(13), "02", kLoopback, Zeros(4), "11 00", "00", "40",
                         LinkLocal1})},
                 {u"::1,0x11,StatefulAutoConfigure",
                  Bytes({Header, Zeros(16), kLoopback, Zeros(4), "11 00", "02", "00", Zeros(16)})},
                 {u"::1,TCP,StatelessAutoConfigure,::2,64",
                  Bytes({Header, Local2, kLoopback, Zeros(4), "06 00", "01", "00", Zeros(16)})},
                 {u"::1,6,,::2,,fe80::1",
                  Bytes({Header, Local2, kLoopback, Zeros(4), "06 00", "02", "00", Zeros(16)})},
                 {u"::1,6,static",
                  Bytes({Header, Zeros(16), kLoopback, Zeros(4), "06 00", "02", "00", Zeros(16)})},
                 {u"", Bytes({Header, Zeros(38), "02", Zeros(17)})},
             });
}

TEST_F(NetworkParsers, IscsiLoginBitsAndBigEndianLun) {
  // The login options add up: a CRC32C header digest is 0x0002, a CRC32C data digest 0x0008, no
  // authentication 0x0800 and CHAP_UNI 0x1000, so the third row gives 0x100A. CHAP_BI and unknown
  // words add nothing. The protocol is 0 for TCP or when absent, and 1 for other text. The LUN
  // keeps the byte order of the text, while the portal group after it is little-endian.
  ExpectRows(
      ParseiSCSI,
      {
          {u"iqn.test,1,1,CRC32C,None,CHAP_BI",
           Bytes({"03 13 1B 00", "00 00", "02 00", "00 00 00 00 00 00 00 01", "01 00",
                  "69 71 6E 2E 74 65 73 74 00"})},
          {u"t,0x10001,0x0102030405060708,None,CRC32C,None,TCP",
           Bytes({"03 13 14 00", "00 00", "08 08", "01 02 03 04 05 06 07 08", "01 00", "74 00"})},
          {u"t,,,CRC32C,CRC32C,CHAP_UNI,UDP",
           Bytes({"03 13 14 00", "01 00", "0A 10", Zeros(8), "00 00", "74 00"})},
          {u"t,,,crc32c,,chap_uni,tcp",
           Bytes({"03 13 14 00", "01 00", "00 00", Zeros(8), "00 00", "74 00"})},
          {u"", Bytes({"03 13 13 00", Zeros(15)})},
      });
}

TEST_F(NetworkParsers, IscsiRefusesATargetNameTheLengthCannotHold) {
  // The fixed part takes 18 bytes and the name ends in a zero byte, so 65516 characters give 18 +
  // 65516 + 1 = 65535, the largest length 16 bits hold.
  for (std::size_t Characters : {65516u, 65517u}) {
    SCOPED_TRACE(Characters);
    std::u16string Text = std::u16string(Characters, u'n') + u",1,1";
    std::size_t AllocationsBefore = Firmware.TotalAllocations();
    EFI_DEVICE_PATH_PROTOCOL *Node = ParseNode(ParseiSCSI, Text);
    if (Characters > 65516) {
      EXPECT_EQ(Node, nullptr);
      // The length is checked before the node is allocated, so a refusal leaves the total
      // unchanged.
      EXPECT_EQ(Firmware.TotalAllocations(), AllocationsBefore);
      continue;
    }
    ASSERT_NE(Node, nullptr);
    ASSERT_EQ(NodeLength(Node), 0xFFFF);
    // The node must end in the last n (0x6E) and its terminator: the name is stored whole up to
    // the limit.
    EXPECT_EQ(HexBytes(reinterpret_cast<const UINT8 *>(Node) + 0xFFFF - 2, 2), "6E 00");
    PoolFree(Node);
  }
}

TEST_F(NetworkParsers, Vlan) {
  // The number keeps its low 16 bits, so 0x10005 gives 5.
  ExpectRows(ParseVlan, {{u"0x10005", "03 14 06 00 05 00"},
                         {u"100,2", "03 14 06 00 64 00"},
                         {u"", "03 14 06 00 00 00"}});
}

TEST_F(NetworkParsers, DnsFamilyAndCommaCounting) {
  const std::string Ten1 = "0A 00 00 01 " + Zeros(12);
  // The length is 5 + 16 for each server, as in 0x25 for two. An IPv4 address fills 4 bytes of its
  // slot and leaves 12 zero. A server of the family not chosen keeps its slot, filled with zeros,
  // so the later ones do not move. Text without '.' or ':' counts as IPv4.
  ExpectRows(
      ParseDns,
      {
          {u"", "null"},
          {u"10.0.0.1,10.0.0.2", Bytes({"03 1F 25 00 00", Ten1, "0A 00 00 02", Zeros(12)})},
          // The first '.' or ':' of the whole text picks one family for all.
          {u"fe80::1,10.0.0.1", Bytes({"03 1F 25 00 01", "FE 80", Zeros(13), "01", Zeros(16)})},
          {u"10.0.0.1,::1", Bytes({"03 1F 25 00 00", Ten1, Zeros(16)})},
          {u"::1", Bytes({"03 1F 15 00 01", kLoopback})},
          {u"abc", Bytes({"03 1F 15 00 00", Zeros(16)})},
          // A trailing comma adds no slot; an empty parameter before a comma does.
          {u"10.0.0.1,", Bytes({"03 1F 15 00 00", Ten1})},
          {u",10.0.0.1", Bytes({"03 1F 25 00 00", Zeros(16), Ten1})},
          {u"10.0.0.1,,10.0.0.3",
           Bytes({"03 1F 35 00 00", Ten1, Zeros(16), "0A 00 00 03", Zeros(12)})},
          {u",", Bytes({"03 1F 15 00 00", Zeros(16)})},
      });
}

TEST_F(NetworkParsers, DnsRefusesMoreAddressesThanTheLengthCanHold) {
  // 4095 servers need 5 + 16 * 4095 = 65525 bytes; one more would need 65541, beyond the 16-bit
  // length.
  for (std::size_t Count : {4095u, 4096u}) {
    SCOPED_TRACE(Count);
    std::u16string Text = Repeated(u"10.0.0.9", Count);
    std::size_t LiveBefore = Firmware.LiveAllocations();
    EFI_DEVICE_PATH_PROTOCOL *Node = ParseNode(ParseDns, Text);
    if (Count > 4095) {
      EXPECT_EQ(Node, nullptr);
      // The live count is compared here, not the total, because the parser copies the text to
      // count the servers before it can refuse; that copy must be freed again.
      EXPECT_EQ(Firmware.LiveAllocations(), LiveBefore);
      continue;
    }
    ASSERT_NE(Node, nullptr);
    ASSERT_EQ(NodeLength(Node), 5 + 16 * 4095);
    // The last slot is checked to show that the parser reads on to the final server.
    const auto *LastSlot = reinterpret_cast<const UINT8 *>(Node) + 5 + 16 * 4094;
    EXPECT_EQ(HexBytes(LastSlot, 16), "0A 00 00 09 " + Zeros(12));
    PoolFree(Node);
  }
}

// The copy that counts the servers is refused, like the scanners refuse it,
// for a text beyond the longest the library reads.
TEST_F(NetworkParsers, DnsRefusesATextLongerThanTheReadersAccept) {
  // The prefix has 9 characters, so the blanks fill the text exactly to the limit. They form a
  // second parameter that is not empty but holds no address: 12 bytes of padding and a zero slot
  // of 16 make the 28 zeros.
  std::u16string Text = u"10.0.0.1," + std::u16string(MaxTextLength - 9, u' ');
  ASSERT_EQ(Text.size(), std::size_t{MaxTextLength});
  EXPECT_EQ(Parse(ParseDns, Text), Bytes({"03 1F 25 00 00", "0A 00 00 01", Zeros(28)}));
  Text += u' ';
  EXPECT_EQ(Parse(ParseDns, Text), "null");
}

TEST_F(NetworkParsers, DnsLeaksNothingWhenTheCopyOrTheNodeCannotBeAllocated) {
  // The first allocation is the counting copy, the second the node. When the second fails, the
  // copy already exists and has to be released on the way out.
  for (std::size_t Failing : {1u, 2u}) {
    SCOPED_TRACE(Failing);
    Firmware.FailAllocation(Failing);
    EXPECT_EQ(Parse(ParseDns, u"10.0.0.1,10.0.0.2"), "null");
    EXPECT_EQ(Firmware.LiveAllocations(), 0u);
  }
}

// An overlong URI is shortened, not refused like an overlong iSCSI name. The node holds one byte
// per character and no terminator, so the empty URI is just the 4-byte header. A comma ends the
// URI.
TEST_F(NetworkParsers, UriIsCutToWhatTheLengthCanHold) {
  ExpectRows(ParseUri, {
                           {u"", "03 18 04 00"},
                           {u"http://a/b", "03 18 0E 00 68 74 74 70 3A 2F 2F 61 2F 62"},
                           {u"http://a,b", "03 18 0C 00 68 74 74 70 3A 2F 2F 61"},
                           {u"\u0141", "03 18 05 00 41"},
                       });
  for (std::size_t Characters : {65531u, 65532u, 70000u}) {
    SCOPED_TRACE(Characters);
    // The length leaves room for 65535 - 4 = 65531 characters. Those that fit are u and the rest
    // X, so the last byte tells where the cut fell. Characters must not be below 65531, or the
    // unsigned subtraction would wrap.
    std::u16string Text = std::u16string(65531, u'u') + std::u16string(Characters - 65531, u'X');
    EFI_DEVICE_PATH_PROTOCOL *Node = ParseNode(ParseUri, Text);
    ASSERT_NE(Node, nullptr);
    ASSERT_EQ(NodeLength(Node), 0xFFFF);
    EXPECT_EQ(HexBytes(reinterpret_cast<const UINT8 *>(Node) + 0xFFFF - 1, 1), "75");
    PoolFree(Node);
  }
}

TEST_F(NetworkParsers, EveryParserReturnsNullWhenThePoolIsExhausted) {
  struct Case {
    NodeParser Parser;
    const char16_t *Text;
  };
  // For ParseDns the failing allocation is the copy of the text; the failing node has its own test
  // above.
  for (Case Each : {Case{ParseMAC, u"001122334455,1"}, Case{ParseIPv4, u"1.2.3.4"},
                    Case{ParseIPv6, u"::1"}, Case{ParseiSCSI, u"iqn,1,1"}, Case{ParseVlan, u"1"},
                    Case{ParseDns, u"1.2.3.4"}, Case{ParseUri, u"http://a"}}) {
    SCOPED_TRACE(Narrow(Each.Text));
    Firmware.FailAllocation(1);
    EXPECT_EQ(Parse(Each.Parser, Each.Text), "null");
  }
}
