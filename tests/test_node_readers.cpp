// Nodes read where their text stands: a reader given a node's parameters
// inside a whole path text takes the node only when it reads what the
// keyword's parser reads of a terminated copy, nothing past them, and a
// strict reading only where the strict check takes it; the forms the
// formatters write it takes itself, and also before their end is measured.
#include <string>

#include "ParseText.h"
#include "SimFixture.h"
#include "fromtext/FixedNode.h"
#include "fromtext/KeywordCheck.h"
#include "fromtext/KeywordTable.h"

namespace {

class NodeReaderTest : public SimTest {};

// Hex holds the built node's bytes when Taken is true. Otherwise it is empty, or says "no reader"
// when the keyword has none.
struct Reading {
  bool Taken;
  std::string Hex;
};

// The node text's reader over its parameters as they stand in a path that
// goes on after them; strict with the keyword's syntax row; unmeasured, to
// find their ')' itself, which must then be the node's.
Reading ReadInPlace(const std::u16string &Node, bool Strict, bool Unmeasured = false) {
  // The keyword is what stands before the first '(', so Node must contain one and end in its own
  // ')'.
  std::size_t Open = Node.find(u'(');
  UINTN Row = FindKeywordRow(Node.data(), Open);
  // An unknown keyword gives a row outside the table, which must not index KeywordReaders. A known
  // keyword may still have a null entry. Both cases count as not taken.
  InPlaceReader Reader = Row < KEYWORD_COUNT ? KeywordReaders[Row] : nullptr;
  if (Reader == nullptr) {
    return {false, "no reader"};
  }
  // The tail brings another ')', commas and digits, so a reader that runs past its own parameters
  // finds plausible text there and gives a wrong result instead of stopping by luck.
  std::u16string Path = Node + u"/Pci(0x1,0x2),9";
  std::vector<char16_t> Exact = ExactText(Path);
  const CHAR16 *Close = nullptr;
  // The measured length leaves out both parentheses: "Pci(0x1F,0x2)" has 13 characters and Open is
  // 3, so 13 - 3 - 2 = 8, the length of "0x1F,0x2". A null syntax row asks for the lenient
  // reading. Close receives the position of the ')' found.
  NodeParameters Parameters = {Exact.data() + Open + 1,
                               Unmeasured ? NODE_PARAMETERS_UNMEASURED : Node.size() - Open - 2,
                               Strict ? &KeywordSyntaxTable[Row] : nullptr, FALSE, &Close};
  EFI_DEVICE_PATH_PROTOCOL *Built = nullptr;
  bool Taken = Reader(&Parameters, &Built) != FALSE;
  if (Taken && Unmeasured) {
    // Close is checked only for an unmeasured reading that was taken. It must point at the node's
    // last character, not at an inner ')' as in "Pci((1),2)" nor at the one in the tail.
    EXPECT_EQ(Close, Exact.data() + Node.size() - 1) << "its ')'";
  }
  // The bytes are turned into text before the node goes back to the pool. The node is freed
  // whenever one was built, whatever the reader returned.
  std::string Hex = Taken ? NodeHex(Built) : "";
  if (Built != nullptr) {
    PoolFree(Built);
  }
  return {Taken, Hex};
}

// Runs the strict check on a terminated copy of the parameters alone, as the independent answer
// that a strict in-place reading is held to.
bool CheckTakes(const std::u16string &Node) {
  std::size_t Open = Node.find(u'(');
  std::u16string Parameters = Node.substr(Open + 1, Node.size() - Open - 2);
  ParameterCheck Check;
  return CheckParameters(FindKeywordRow(Node.data(), Open), Parameters.c_str(), Parameters.size(),
                         &Check) != FALSE;
}

// Every form a parameter is written in, or mistyped in, across the readers.
const char16_t *const OddTexts[] = {
    u"Pci(0x1F,0x2)",
    u"Pci(0x1f,2)",
    u"Pci( 0x1F,\t2)",
    u"Pci(0x1F 0x2)",
    u"Pci(00x1F,0x)",
    u"Pci(0x100,-1)",
    u"Pci()",
    u"Pci(,)",
    u"Pci(1,2,3)",
    u"Pci((1),2)",
    u"Ctrl(18446744073709551616)",
    u"Ctrl(0x10000000000000000)",
    u"Ctrl(000000000000000000000000000000000000000007)",
    u"Ctrl(0x0000000000000000000000000000000000000007)",
    u"BMC(1,0xFFFFFFFFFFFFFFFFF)",
    u"BMC(1,AB)",
    u"BMC(1, 0xAB)",
    u"PciRoot(0x0)",
    u"PciRoot(4294967296)",
    u"Acpi(PNP0A03,0)",
    u"Acpi(pnp0a03,0)",
    u"Acpi(0x41D00A03,0x1)",
    u"Acpi(PNP10000,0)",
    u"Acpi(PN,0)",
    u"Acpi(0,0)",
    u"Sata(0x0,0xFFFF,0x0)",
    u"Sata(0x1,,0x0)",
    u"Sata(0x1)",
    u"USB(0x1,0x0)",
    u"HD(1,GPT,0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9,0x800,0x100000)",
    u"HD(1,GPT,0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9,0x800,0x100000)",
    u"HD(1,GPT,0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9x,0x800,0x100000)",
    u"HD(1,GPT,0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F,0x800,0x100000)",
    u"HD(1,GPT,65535,0x800,0x100000)",
    u"HD(1,MBR,0x12345678,0x800,0x100000)",
    u"HD(1,MBR,0x123456789,0x800,0x100000)",
    u"HD(1,mbr,0x1234,0x800,0x100000)",
    u"HD(1,2,0x1234,0x800,0x100000)",
    u"HD(1,GPT)",
    u"HD(1)",
    u"Media(0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9)",
    u"Media({0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9})",
    u"Infiniband(0x1,0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9,0x2,0x3,0x4)",
    u"Infiniband(x,65535,0xx5,18446744073709551616,0X1f)",
    u"VirtualDisk(0x1000,0x1FFF,0x0)",
    u"CDROM(0x1)",
    u"I1394(0x0123456789ABCDEF)",
    u"MAC(0123456789ab,0x1)",
    u"MAC(0123456789A,0x1)",
    u"MAC(0123456789AB,0x2)",
    u"MAC(0123456789AB,0x101)",
    u"MAC(,0x1)",
    u"MAC(01:23:45:67:89:ab,0x1)",
    u"MAC(0123456789AB)",
    u"IPv4(192.168.0.1,UDP,DHCP,0.0.0.0)",
    u"IPv4(192.168.0.1,0x11,DHCP,0.0.0.0,10.0.0.1,)",
    u"IPv4(192.168.0.1,,Static,0.0.0.0,,)",
    u"IPv4(192.168.0.1/24,TCP,DHCP,0.0.0.0)",
    u"IPv4(192.168.0.256,TCP,DHCP,0.0.0.0)",
    u"IPv4(192.168.0.1, 6,DHCP,0.0.0.0)",
    u"IPv4(192.168.0.1,tcp,DHCP,0.0.0.0)",
    u"IPv4(192.168.0.1,65536,DHCP,0.0.0.0)",
    u"IPv4(192.168.0.1,TCP,dhcp,0.0.0.0)",
    u"IPv4(192.168.0.1)",
    u"IPv4(0000000192.168.0.1,TCP,Static,1.2.3.4)",
    u"IPv6(fe80::1,0x0,Static,::,0x40,fe80::2)",
    u"IPv6(fe80::1,TCP,StatelessAutoConfigure,::)",
    u"IPv6(fe80::1,0x6,Static,::,0x40,)",
    u"IPv6(fe80::1,0x6,Static,::,,fe80::2)",
    u"IPv6(0xfe80::1,TCP,Static,::)",
    u"IPv6(fe80::1::2,TCP,Static,::)",
    u"IPv6(1:2:3:4:5:6:7:8:9,TCP,Static,::)",
    u"IPv6(12345::,TCP,Static,::)",
    u"IPv6(::ffff:1.2.3.4,TCP,Static,::)",
    u"IPv6(fe80::1,TCP,Stateful,::)",
    u"NVMe(0x1,1-2-3-4-5-6-7-8)",
    u"NVMe(0x1,01-23-45-67-89-AB-CD)",
    u"NVMe(0x1,01-23-45-67-89-AB-CD-EF-01)",
    u"NVMe(0x1,012-23-45-67-89-AB-CD-EF)",
    u"NVMe(0x1,01-23-45-67-89-AB-CD-)",
    u"NVMe(0x1,)",
    u"NVMe(0x1,0x1-23-45-67-89-AB-CD-EF)",
    u"NVMe(0x100000000,01-23-45-67-89-AB-CD-EF)",
};

// The checks run one way. A reader may decline a text that the parser would accept, and a row that
// nothing takes passes. What it does take must match the parser byte for byte.
TEST_F(NodeReaderTest, TakesOnlyWhatItsParserAndTheCheckRead) {
  for (const char16_t *Text : OddTexts) {
    std::u16string Node = Text;
    Reading Lenient = ReadInPlace(Node, false);
    Reading Strict = ReadInPlace(Node, true);
    if (Lenient.Taken) {
      EXPECT_EQ(Lenient.Hex, NodeTextHex(Node)) << Narrow(Text);
    }
    // A strict reading may take only what the lenient one takes too, so strictness can narrow the
    // accepted texts but not widen them, and the node built is the same.
    if (Strict.Taken) {
      EXPECT_TRUE(Lenient.Taken) << Narrow(Text);
      EXPECT_TRUE(CheckTakes(Node)) << Narrow(Text);
      EXPECT_EQ(Strict.Hex, NodeTextHex(Node)) << Narrow(Text);
    }
    // Unmeasured, a reader takes what it takes measured, or gives it back.
    for (bool StrictToo : {false, true}) {
      // The same text is read without a length, so the reader has to find the end itself.
      // Declining is again allowed, but taking a text that the measured reading declined is not.
      Reading Ahead = ReadInPlace(Node, StrictToo, true);
      const Reading &Measured = StrictToo ? Strict : Lenient;
      if (Ahead.Taken) {
        EXPECT_TRUE(Measured.Taken) << Narrow(Text);
        EXPECT_EQ(Ahead.Hex, Measured.Hex) << Narrow(Text);
      }
    }
  }
}

// The forms the formatters write, which the strict reading takes itself.
TEST_F(NodeReaderTest, StrictReadingTakesTheFormattersForms) {
  // The two IPv6 texts differ in the gateway, one set and one all zeros, and between them cover a
  // numeric and a named protocol and two of the origins.
  const char16_t *Ipv6WithGateway =
      u"IPv6(FE80:0000:0000:0000:0000:0000:0000:0001,0x0,Static,"
      u"0000:0000:0000:0000:0000:0000:0000:0000,0x40,FE80:0000:0000:0000:0000:0000:0000:0002)";
  const char16_t *Ipv6WithoutGateway =
      u"IPv6(FE80:0000:0000:0000:0000:0000:0000:0001,UDP,StatelessAutoConfigure,"
      u"0000:0000:0000:0000:0000:0000:0000:0000,0x0,0000:0000:0000:0000:0000:0000:0000:0000)";
  // Here declining is a failure, which the test above would let pass: without these rows a reader
  // that took nothing would go unnoticed. The two MAC rows cover the printed lengths, six bytes
  // with type 1 and 32 with type 6.
  for (const char16_t *Text : {
           u"Pci(0x1F,0x2)",
           u"Pci(0x1F)",
           u"PciRoot(0x0)",
           u"Acpi(PNP0A03,0x0)",
           u"Sata(0x0,0xFFFF,0x0)",
           u"USB(0x1,0x0)",
           u"HD(1,GPT,0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9,0x800,0x100000)",
           u"HD(1,MBR,0x12345678,0x800,0x100000)",
           u"Media(0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9)",
           u"Infiniband(0x1,0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9,0x2,0x3,0x4)",
           u"VirtualDisk(0x1000,0x1FFF,0x0)",
           u"I1394(0123456789ABCDEF)",
           u"MAC(0123456789AB,0x1)",
           u"MAC(000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F,0x6)",
           u"IPv4(192.168.0.1,TCP,Static,10.0.0.2,10.0.0.1,255.255.255.0)",
           u"IPv4(192.168.0.1,0x0,DHCP,0.0.0.0,0.0.0.0,0.0.0.0)",
           Ipv6WithGateway,
           Ipv6WithoutGateway,
           u"NVMe(0x1,01-23-45-67-89-AB-CD-EF)",
       }) {
    EXPECT_TRUE(ReadInPlace(Text, false).Taken) << Narrow(Text);
    EXPECT_TRUE(ReadInPlace(Text, true).Taken) << Narrow(Text);
    // The strict reading is repeated without a length, which also makes ReadInPlace check the ')'
    // that was found.
    EXPECT_TRUE(ReadInPlace(Text, true, true).Taken) << Narrow(Text);
  }
}

}  // namespace
