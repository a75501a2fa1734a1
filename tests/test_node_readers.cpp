// Nodes read where their text stands: a reader given a node's parameters
// inside a whole path text takes the node only when it reads what the
// keyword's parser reads of a terminated copy, nothing past them, and a
// strict reading only where the strict check takes it; the forms the
// formatters write it takes itself.
#include <string>

#include "ParseText.h"
#include "SimFixture.h"
#include "fromtext/FixedNode.h"
#include "fromtext/KeywordCheck.h"
#include "fromtext/KeywordTable.h"

namespace {

class NodeReaderTest : public SimTest {};

struct Reading {
  bool Taken;
  std::string Hex;
};

// The node text's reader over its parameters as they stand in a path that
// goes on after them; strict with the keyword's syntax row.
Reading ReadInPlace(const std::u16string &Node, bool Strict) {
  std::size_t Open = Node.find(u'(');
  UINTN Row = FindKeywordRow(Node.data(), Open);
  InPlaceReader Reader = Row < KEYWORD_COUNT ? KeywordReaders[Row] : nullptr;
  if (Reader == nullptr) {
    return {false, "no reader"};
  }
  std::u16string Path = Node + u"/Pci(0x1,0x2),9";
  std::vector<char16_t> Exact = ExactText(Path);
  NodeParameters Parameters = {Exact.data() + Open + 1, Node.size() - Open - 2,
                               Strict ? &KeywordSyntaxTable[Row] : nullptr};
  EFI_DEVICE_PATH_PROTOCOL *Built = nullptr;
  bool Taken = Reader(&Parameters, &Built) != FALSE;
  std::string Hex = Taken ? NodeHex(Built) : "";
  if (Built != nullptr) {
    PoolFree(Built);
  }
  return {Taken, Hex};
}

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
};

TEST_F(NodeReaderTest, TakesOnlyWhatItsParserAndTheCheckRead) {
  for (const char16_t *Text : OddTexts) {
    std::u16string Node = Text;
    Reading Lenient = ReadInPlace(Node, false);
    Reading Strict = ReadInPlace(Node, true);
    if (Lenient.Taken) {
      EXPECT_EQ(Lenient.Hex, NodeTextHex(Node)) << Narrow(Text);
    }
    if (Strict.Taken) {
      EXPECT_TRUE(Lenient.Taken) << Narrow(Text);
      EXPECT_TRUE(CheckTakes(Node)) << Narrow(Text);
      EXPECT_EQ(Strict.Hex, NodeTextHex(Node)) << Narrow(Text);
    }
  }
}

// The forms the formatters write, which the strict reading takes itself.
TEST_F(NodeReaderTest, StrictReadingTakesTheFormattersForms) {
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
       }) {
    EXPECT_TRUE(ReadInPlace(Text, false).Taken) << Narrow(Text);
    EXPECT_TRUE(ReadInPlace(Text, true).Taken) << Narrow(Text);
  }
}

}  // namespace
