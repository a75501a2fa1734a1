// Hardware and ACPI parsers, the vendor node, and the EISA identifier reader.
#include "ParseText.h"
#include "fromtext/Parsers.h"

using HardwareParserTest = SimTest;
using AcpiParserTest = SimTest;

// 7CE88FB3-4BD7-4679-87A8-A8D8DEE50D2B as the node stores it.
#define GUID_TEXT u"7CE88FB3-4BD7-4679-87A8-A8D8DEE50D2B"
#define GUID_BYTES "B3 8F E8 7C D7 4B 79 46 87 A8 A8 D8 DE E5 0D 2B"
#define ZERO_GUID "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"

// Digits after leading zeros, Length characters in all: past MaxTextLength the readers refuse it.
static std::u16string PaddedNumber(std::size_t Length, const std::u16string &Digits) {
  return std::u16string(Length - Digits.size(), u'0') + Digits;
}

TEST_F(HardwareParserTest, FixedLayouts) {
  ExpectParses({
      // The text gives the device first, the node stores the function first.
      {u"Pci(0x1F,0x2)", "01 01 06 00 02 1F"},
      {u"Pci(31)", "01 01 06 00 00 1F"},
      {u"Pci(300,0X101)", "01 01 06 00 01 2C"},
      {u"PcCard(5)", "01 02 05 00 05"},
      {u"MemoryMapped(11,0x1000)",
       "01 03 18 00 0B 00 00 00 00 10 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
      {u"MemoryMapped(0x100000001,18446744073709551615,18446744073709551616)",
       "01 03 18 00 01 00 00 00 FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF"},
      {u"Ctrl(0x12345678)", "01 05 08 00 78 56 34 12"},
      {u"Ctrl(FF)", "01 05 08 00 00 00 00 00"},  // decimal reading stops at F
      // The BMC base address is always hexadecimal and lies unaligned at offset 5.
      {u"BMC(0,FF)", "01 06 0D 00 00 FF 00 00 00 00 00 00 00"},
      {u"BMC(1,10)", "01 06 0D 00 01 10 00 00 00 00 00 00 00"},
      {u"BMC(2,0x123456789ABCDEF0)", "01 06 0D 00 02 F0 DE BC 9A 78 56 34 12"},
      {u"BMC()", "01 06 0D 00 00 00 00 00 00 00 00 00 00"},
  });
}

TEST_F(HardwareParserTest, VendorGuidAndData) {
  ExpectParses({
      {u"VenHw(" GUID_TEXT u",0102)", "01 04 16 00 " GUID_BYTES " 01 02"},
      {u"VenHw(" GUID_TEXT u")", "01 04 14 00 " GUID_BYTES},
      {u"VenHw(" GUID_TEXT u",aBcD)", "01 04 16 00 " GUID_BYTES " AB CD"},
      // An odd digit count rounds the length up and leaves the data zero.
      {u"VenHw(" GUID_TEXT u",ABC)", "01 04 16 00 " GUID_BYTES " 00 00"},
      {u"VenHw(" GUID_TEXT u",0G)", "01 04 15 00 " GUID_BYTES " 00"},
      {u"VenHw({" GUID_TEXT u"},01)", "01 04 15 00 " ZERO_GUID " 01"},
      {u"VenHw(7CE88FB3-4BD7-4679-87A8-A8D8DEE50D2,01)", "01 04 15 00 " ZERO_GUID " 01"},
      {u"VenHw()", "01 04 14 00 " ZERO_GUID},
  });
}

TEST_F(HardwareParserTest, VendorNodeTakesTheCallersTypeAndSubtype) {
  EXPECT_EQ(ParseHex([](CHAR16 *Text) { return ParseVendorNode(Text, 4, 3); }, u",EE"),
            "04 03 15 00 " ZERO_GUID " EE");
}

TEST_F(HardwareParserTest, VendorDataThatWouldOverflowTheLengthIsRefused) {
  const std::u16string Prefix = GUID_TEXT u",";
  const std::u16string MaxData = Repeat(u"C3", 65515);
  {
    ParsedNode Node(ParseVenHw, Prefix + MaxData);
    ASSERT_FALSE(Node.IsNull());
    EXPECT_EQ(Node.Length(), 0xFFFFu);
    EXPECT_EQ(Node.Hex(4, 16), GUID_BYTES);
    EXPECT_EQ(Node.Hex(0xFFFF - 2, 2), "C3 C3");
  }
  {
    ParsedNode Odd(ParseVenHw, Prefix + MaxData.substr(1));
    ASSERT_FALSE(Odd.IsNull());
    EXPECT_EQ(Odd.Length(), 0xFFFFu);
    EXPECT_EQ(Odd.Hex(0xFFFF - 2, 2), "00 00");
  }
  const std::size_t Allocations = Firmware.TotalAllocations();
  EXPECT_TRUE(ParsedNode(ParseVenHw, Prefix + MaxData + u"0").IsNull());
  EXPECT_TRUE(ParsedNode(ParseVenHw, Prefix + MaxData + u"00").IsNull());
  EXPECT_EQ(Firmware.TotalAllocations(), Allocations);
}

TEST_F(HardwareParserTest, NumbersTooLongForTheReadersStoreZero) {
  const std::size_t Limit = MaxTextLength;
  EXPECT_EQ(ParseHex(ParseCtrl, PaddedNumber(Limit, u"7")), "01 05 08 00 07 00 00 00");
  EXPECT_EQ(ParseHex(ParseCtrl, PaddedNumber(Limit + 1, u"7")), "01 05 08 00 00 00 00 00");
  EXPECT_EQ(ParseHex(ParseBMC, u"1," + PaddedNumber(Limit, u"AB")),
            "01 06 0D 00 01 AB 00 00 00 00 00 00 00");
  EXPECT_EQ(ParseHex(ParseBMC, u"1," + PaddedNumber(Limit + 1, u"AB")),
            "01 06 0D 00 01 00 00 00 00 00 00 00 00");
}

TEST_F(AcpiParserTest, EisaIdentifiers) {
  struct {
    const char16_t *Text;
    UINT32 Id;
  } const Cases[] = {
      {u"PNP0A03", 0x0A0341D0},
      {u"pnp0a03", 0x0A0341D0},  // letters count by their low 5 bits
      {u"PNP", 0x000041D0},      // the product number starts at the terminator
      {u"PNP0x12", 0x001241D0},
      {u"PNPFFFFF", 0xFFFF41D0},  // low 16 bits of the product number
      {u"PNP 0A", 0x000A41D0},
      // 0x and hexadecimal digits: the 32-bit value itself, as printed for ids
      // that are not PNP ones.
      {u"0x0A0341D0", 0x0A0341D0},
      {u"0X000222F0", 0x000222F0},
      {u"0x1FFFFFFFF", 0xFFFFFFFF},  // low 32 bits
      {u"0y0A0341D0", 0x41D04330},   // not a prefix: three characters and a product
      // Shorter than three characters: nothing past the terminator is read.
      {u"", 0},
      {u"P", 0},
      {u"PN", 0},
  };
  for (const auto &Case : Cases) {
    EXPECT_EQ(TextToEisaId(ExactText(Case.Text).data()), Case.Id) << Narrow(Case.Text);
  }
  EXPECT_EQ(TextToEisaId(nullptr), 0u);
  EXPECT_EQ(TextToEisaId((u"PNP" + PaddedNumber(MaxTextLength - 3, u"1")).c_str()), 0x000141D0u);
  EXPECT_EQ(TextToEisaId((u"PNP" + PaddedNumber(MaxTextLength - 2, u"1")).c_str()), 0u);
}

TEST_F(AcpiParserTest, HidNodes) {
  ExpectParses({
      {u"Acpi(PNP0A03,0)", "02 01 0C 00 D0 41 03 0A 00 00 00 00"},
      {u"Acpi(pnp0a03,0)", "02 01 0C 00 D0 41 03 0A 00 00 00 00"},
      {u"Acpi(PNP0501,0x12345678)", "02 01 0C 00 D0 41 01 05 78 56 34 12"},
      {u"Acpi(,5)", "02 01 0C 00 00 00 00 00 05 00 00 00"},
      {u"Acpi()", "02 01 0C 00 00 00 00 00 00 00 00 00"},
      {u"PciRoot(1)", "02 01 0C 00 D0 41 03 0A 01 00 00 00"},
      {u"PcieRoot(0x2)", "02 01 0C 00 D0 41 08 0A 02 00 00 00"},
      {u"Floppy(3)", "02 01 0C 00 D0 41 04 06 03 00 00 00"},
      {u"Keyboard()", "02 01 0C 00 D0 41 01 03 00 00 00 00"},
      {u"Serial(4294967297)", "02 01 0C 00 D0 41 01 05 01 00 00 00"},
      {u"ParallelPort(0,9)", "02 01 0C 00 D0 41 01 04 00 00 00 00"},
  });
}

TEST_F(AcpiParserTest, ExpandedNodes) {
  ExpectParses({
      // Strings are stored HID, UID, CID: not in text order.
      {u"AcpiEx(PNP0A03,PNP0A08,7,AB,,XYZ)",
       "02 02 18 00 D0 41 03 0A 07 00 00 00 D0 41 08 0A 41 42 00 58 59 5A 00 00"},
      {u"AcpiEx(PNP0A03,PNP0A08,0,H,C,U)",
       "02 02 16 00 D0 41 03 0A 00 00 00 00 D0 41 08 0A 48 00 55 00 43 00"},
      // A CID written 0 is too short to be read as an identifier.
      {u"AcpiEx(,0,1)", "02 02 13 00 00 00 00 00 01 00 00 00 00 00 00 00 00 00 00"},
      {u"AcpiExp(PNP0A03,0,UID1)",
       "02 02 17 00 D0 41 03 0A 00 00 00 00 00 00 00 00 00 55 49 44 31 00 00"},
      {u"AcpiExp(PNP0A03,PNP0A08,)", "02 02 13 00 D0 41 03 0A 00 00 00 00 D0 41 08 0A 00 00 00"},
      {u"AcpiExp(PNP0A03,,x)", "02 02 14 00 D0 41 03 0A 00 00 00 00 00 00 00 00 00 78 00 00"},
      {u"AcpiExp(PNP0A03,0PNP,)", "02 02 13 00 D0 41 03 0A 00 00 00 00 00 00 00 00 00 00 00"},
      // A CID written as 0x and its value is that value, not the 0 of a leading digit 0.
      {u"AcpiExp(0x000222F0,0x0A0341D0,)",
       "02 02 13 00 F0 22 02 00 00 00 00 00 D0 41 03 0A 00 00 00"},
      // Characters keep their low 8 bits.
      {u"AcpiExp(,,\u0141)", "02 02 14 00 00 00 00 00 00 00 00 00 00 00 00 00 00 41 00 00"},
  });
}

TEST_F(AcpiParserTest, ExpandedStringsThatWouldOverflowTheLengthAreRefused) {
  const std::u16string Hid(30000, u'h'), Cid(30000, u'c'), Uid(5516, u'u');
  {
    ParsedNode Node(ParseAcpiEx, u"PNP0A03,PNP0A08,1," + Hid + u"," + Cid + u"," + Uid);
    ASSERT_FALSE(Node.IsNull());
    EXPECT_EQ(Node.Length(), 0xFFFFu);
    EXPECT_EQ(Node.Hex(16 + 29999, 3), "68 00 75");
    EXPECT_EQ(Node.Hex(16 + 30001 + 5515, 3), "75 00 63");
    EXPECT_EQ(Node.Hex(0xFFFF - 2, 2), "63 00");
  }
  {
    ParsedNode Node(ParseAcpiExp, u"PNP0A03,0," + std::u16string(65516, u'u'));
    ASSERT_FALSE(Node.IsNull());
    EXPECT_EQ(Node.Length(), 0xFFFFu);
    EXPECT_EQ(Node.Hex(0xFFFF - 3, 3), "75 00 00");
  }
  const std::size_t Allocations = Firmware.TotalAllocations();
  EXPECT_TRUE(ParsedNode(ParseAcpiEx, u"A,B,1," + Hid + u"," + Cid + u"," + Uid + u"u").IsNull());
  EXPECT_TRUE(ParsedNode(ParseAcpiEx, u"A,B,1,," + std::u16string(65517, u'c')).IsNull());
  EXPECT_TRUE(ParsedNode(ParseAcpiExp, u"A,B," + std::u16string(65517, u'u')).IsNull());
  EXPECT_EQ(Firmware.TotalAllocations(), Allocations);
}

TEST_F(AcpiParserTest, AddressLists) {
  ExpectParses({
      {u"AcpiAdr(1,2,3)", "02 03 10 00 01 00 00 00 02 00 00 00 03 00 00 00"},
      {u"AcpiAdr(0x80010100)", "02 03 08 00 00 01 01 80"},
      // The first empty parameter ends the list.
      {u"AcpiAdr(1,,3)", "02 03 08 00 01 00 00 00"},
      {u"AcpiAdr(1,2,)", "02 03 0C 00 01 00 00 00 02 00 00 00"},
      {u"AcpiAdr()", "02 03 08 00 00 00 00 00"},
      {u"AcpiAdr(,5)", "02 03 08 00 00 00 00 00"},
      {u"AcpiAdr( ,x)", "02 03 0C 00 00 00 00 00 00 00 00 00"},
  });
}

TEST_F(AcpiParserTest, AddressListsThatWouldOverflowTheLengthAreRefused) {
  {
    ParsedNode Node(ParseAcpiAdr, Repeat(u"7,", 16381) + u"0x11223344");
    ASSERT_FALSE(Node.IsNull());
    EXPECT_EQ(Node.Length(), 65532u);
    EXPECT_EQ(Node.Hex(65532 - 8, 8), "07 00 00 00 44 33 22 11");
  }
  // Addresses after an empty parameter do not count toward the limit.
  EXPECT_FALSE(ParsedNode(ParseAcpiAdr, Repeat(u"7,", 16382) + u",7").IsNull());
  const std::size_t Allocations = Firmware.TotalAllocations();
  EXPECT_TRUE(ParsedNode(ParseAcpiAdr, Repeat(u"7,", 16383)).IsNull());
  EXPECT_EQ(Firmware.TotalAllocations(), Allocations);
}

TEST_F(HardwareParserTest, ExhaustedPoolGivesNull) {
  const NodeParser Parsers[] = {
      ParsePci,          ParsePcCard,  ParseMemoryMapped, ParseVenHw,   ParseCtrl,     ParseBMC,
      ParseAcpi,         ParsePciRoot, ParsePcieRoot,     ParseFloppy,  ParseKeyboard, ParseSerial,
      ParseParallelPort, ParseAcpiEx,  ParseAcpiExp,      ParseAcpiAdr,
  };
  for (NodeParser Parser : Parsers) {
    Firmware.FailAllocation(1);
    EXPECT_EQ(ParseHex(Parser, u"1,2,3,4,5,6"), "null");
  }
}
