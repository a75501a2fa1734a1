// The generic forms: any type and subtype with raw hexadecimal data.
#include "ParseText.h"
#include "fromtext/Parsers.h"

using GenericParserTest = SimTest;

TEST_F(GenericParserTest, BuildsTypeSubtypeAndData) {
  ExpectParses({
      {u"Path()", "00 00 04 00"},
      {u"HardwarePath(1)", "01 01 04 00"},
      {u"Path(1,1,0102)", "01 01 06 00 01 02"},
      {u"AcpiPath(3,a0B1)", "02 03 06 00 A0 B1"},
      {u"Msg( 5,0a0B)", "03 05 06 00 0A 0B"},
      // Type and subtype keep their low 8 bits.
      {u"Path(0x101,0x102)", "01 02 04 00"},
      {u"Msg(300)", "03 2C 04 00"},
      {u"Path(,,AB)", "00 00 05 00 AB"},
      // Parameters past the data are not read.
      {u"Msg(5,0102,FFFF)", "03 05 06 00 01 02"},
  });
}

TEST_F(GenericParserTest, DataLengthComesFromTheTextEvenWhenTheDataIsNotHex) {
  ExpectParses({
      {u"Msg(10,ABC)", "03 0A 05 00 AB"},  // the odd last digit is dropped
      {u"AcpiPath(1,12G4)", "02 01 06 00 00 00"},
      {u"Msg(5,0x0102)", "03 05 07 00 00 00 00"},
      {u"Msg(5, 0102)", "03 05 06 00 00 00"},  // a blank is part of the data
      {u"Msg(5,G)", "03 05 04 00"},            // one character makes no byte
  });
}

TEST_F(GenericParserTest, PathSplitsOffOnlyTheType) {
  std::u16string Text = u"4,1,AB,CD,EF";
  EFI_DEVICE_PATH_PROTOCOL *Node = ParsePath(Text.data());
  EXPECT_EQ(NodeHex(Node), "04 01 05 00 AB");
  PoolFree(Node);
  // Type, subtype and data are split; the text after the data is left whole.
  EXPECT_EQ(Text, std::u16string(u"4\0"
                                 u"1\0"
                                 u"AB\0"
                                 u"CD,EF",
                                 12));
}

TEST_F(GenericParserTest, DataThatWouldOverflowTheLengthIsRefused) {
  const std::u16string MaxData = Repeat(u"5A", 65531);
  {
    ParsedNode Node(ParseMsg, u"1," + MaxData);
    ASSERT_FALSE(Node.IsNull());
    EXPECT_EQ(Node.Length(), 0xFFFFu);
    EXPECT_EQ(Node.Hex(0xFFFF - 2, 2), "5A 5A");
  }
  {
    ParsedNode Odd(ParsePath, u"1,2," + MaxData + u"F");  // the extra digit is dropped
    ASSERT_FALSE(Odd.IsNull());
    EXPECT_EQ(Odd.Length(), 0xFFFFu);
  }
  const std::size_t Allocations = Firmware.TotalAllocations();
  EXPECT_TRUE(ParsedNode(ParseHardwarePath, u"1," + MaxData + u"00").IsNull());
  EXPECT_TRUE(ParsedNode(ParseAcpiPath, u"1," + MaxData + u"00").IsNull());
  EXPECT_EQ(Firmware.TotalAllocations(), Allocations) << "a refused text allocates nothing";
}

TEST_F(GenericParserTest, ExhaustedPoolGivesNull) {
  for (NodeParser Parser : {ParsePath, ParseHardwarePath, ParseAcpiPath, ParseMsg}) {
    Firmware.FailAllocation(1);
    EXPECT_EQ(ParseHex(Parser, u"1,0102"), "null");
  }
}
