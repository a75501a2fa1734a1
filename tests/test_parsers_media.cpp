// Parsers of the media nodes, the BBS node and the SATA node.
#include "ParseText.h"
#include "devpath/Vocabulary.h"
#include "fromtext/Parsers.h"

namespace {
// A GUID's first three fields are stored least significant byte first and its last eight bytes in
// text order, so 15E39A00 becomes 00 9A E3 15 while 8D7F stays 8D 7F.
const std::string kGuidText = "15E39A00-1DD2-1000-8D7F-00A0C92408FC";
const std::string kGuidBytes = "00 9A E3 15 D2 1D 00 10 8D 7F 00 A0 C9 24 08 FC";

// Widens one character at a time without decoding, so it suits ASCII text such as the GUID above.
std::u16string Wide(const std::string &Text) {
  return std::u16string(Text.begin(), Text.end());
}
}  // namespace

using MediaParsers = SimTest;

// These parsers supply the type byte themselves, so the text starts at the subtype: "4,0102" after
// ParseMediaPath gives type 04, subtype 04 and a length of 4 + 2 = 6.
TEST_F(MediaParsers, GenericAndVendorFormsUseTheMediaAndBbsTypes) {
  ExpectRows(ParseMediaPath, {{u"4,0102", "04 04 06 00 01 02"}});
  ExpectRows(ParseBbsPath, {{u"1,AB", "05 01 05 00 AB"}});
  std::u16string Vendor = Wide(kGuidText) + u",0102";
  EXPECT_EQ(Parse(ParseVenMedia, Vendor), Bytes({"04 03 16 00", kGuidBytes, "01 02"}));
}

// Each row is 0x2A = 42 bytes: the header (4), partition number (4), start (8), size (8),
// signature (16) and two closing bytes. The kind decides both how the signature text is read and
// what those two bytes hold: 01 01 for MBR, 02 02 for GPT, and 00 followed by the number for
// another kind. An MBR signature fills 4 of the 16 bytes, hence Zeros(12). A GUID cut short leaves
// the signature zero but keeps 02 02, and lower-case gpt reads as the number 0, although the start
// and size after it are still taken.
TEST_F(MediaParsers, HardDriveSignatureFollowsItsKind) {
  const std::string Header = "04 01 2A 00";
  std::u16string Gpt = u"2,GPT," + Wide(kGuidText) + u",0x22,0x100";
  std::u16string LowerGpt = u"2,gpt," + Wide(kGuidText) + u",0x22,0x100";
  struct Row {
    std::u16string Text;
    std::string Hex;
  };
  const Row Rows[] = {
      {u"1,MBR,0x1,0x800,0x1000",
       Bytes({Header, "01 00 00 00", "00 08 00 00 00 00 00 00", "00 10 00 00 00 00 00 00",
              "01 00 00 00", Zeros(12), "01 01"})},
      // Values keep their low bits: 32 for the partition number and the MBR signature.
      {u"0x100000001,MBR,0x123456789",
       Bytes({Header, "01 00 00 00", Zeros(16), "89 67 45 23", Zeros(12), "01 01"})},
      {Gpt, Bytes({Header, "02 00 00 00", "22 00 00 00 00 00 00 00", "00 01 00 00 00 00 00 00",
                   kGuidBytes, "02 02"})},
      {u"1,GPT,15E39A00-1DD2-1000-8D7F,0,0",
       Bytes({Header, "01 00 00 00", Zeros(16), Zeros(16), "02 02"})},
      // Any other kind keeps no signature and stores the kind as a number.
      {u"1,3,0x12345678,0,0", Bytes({Header, "01 00 00 00", Zeros(16), Zeros(16), "00 03"})},
      {LowerGpt, Bytes({Header, "02 00 00 00", "22 00 00 00 00 00 00 00", "00 01 00 00 00 00 00 00",
                        Zeros(16), "00 00"})},
      {u"", Bytes({Header, Zeros(38)})},
  };
  for (const Row &Each : Rows) {
    EXPECT_EQ(Parse(ParseHD, Each.Text), Each.Hex) << Narrow(Each.Text.c_str());
  }
}

// Missing parameters become zeros and the length stays fixed, except that an empty second Sata
// parameter is stored as FF FF. A written 0 there stays 00 00, so the two must not be merged.
// Offset keeps four zero bytes between the header and the start, which puts the start at offset 8.
// Sata fields keep 16 bits: 0x10001 is stored as 01 00.
TEST_F(MediaParsers, FixedLayouts) {
  ExpectRows(ParseCDROM,
             {
                 {u"1", Bytes({"04 02 18 00 01 00 00 00", Zeros(16)})},
                 {u"2,0x10,0x20", Bytes({"04 02 18 00 02 00 00 00", "10 00 00 00 00 00 00 00",
                                         "20 00 00 00 00 00 00 00"})},
             });
  ExpectRows(ParseOffset,
             {
                 {u"0x200,0x3FF", Bytes({"04 08 18 00", Zeros(4), "00 02 00 00 00 00 00 00",
                                         "FF 03 00 00 00 00 00 00"})},
                 {u"", Bytes({"04 08 18 00", Zeros(20)})},
             });
  ExpectRows(ParseSata, {
                            {u"1,,0", "03 12 0A 00 01 00 FF FF 00 00"},
                            {u"1,2,3", "03 12 0A 00 01 00 02 00 03 00"},
                            {u"0x10001,0,0x10002", "03 12 0A 00 01 00 00 00 02 00"},
                            {u"", "03 12 0A 00 00 00 FF FF 00 00"},
                        });
}

// The three nodes share one layout, a header and a 16-byte GUID (4 + 16 = 0x14), and differ in the
// subtype. A GUID in braces is not accepted and leaves zeros instead of refusing the node, and
// text after the GUID's comma has no effect.
TEST_F(MediaParsers, GuidNodes) {
  struct Case {
    NodeParser Parser;
    const char *Header;
  };
  std::u16string Named = Wide(kGuidText) + u",ignored";
  for (Case Each : {Case{ParseMedia, "04 05 14 00"}, Case{ParseFvFile, "04 06 14 00"},
                    Case{ParseFv, "04 07 14 00"}}) {
    SCOPED_TRACE(Each.Header);
    EXPECT_EQ(Parse(Each.Parser, u""), Bytes({Each.Header, Zeros(16)}));
    EXPECT_EQ(Parse(Each.Parser, u"{15E39A00-1DD2-1000-8D7F-00A0C92408FC}"),
              Bytes({Each.Header, Zeros(16)}));
    EXPECT_EQ(Parse(Each.Parser, Named), Bytes({Each.Header, kGuidBytes}));
  }
}

TEST_F(MediaParsers, RamDiskTypes) {
  // 0x1000 and 0x1FFF as two 8-byte numbers. With the header, the 16-byte disk type and the 2-byte
  // instance they make 4 + 16 + 16 + 2 = 38 = 0x26 bytes.
  const std::string Range = "00 10 00 00 00 00 00 00 FF 1F 00 00 00 00 00 00";
  EXPECT_EQ(Parse(ParseRamDisk, u"0x1000,0x1FFF,1," + Wide(kGuidText)),
            Bytes({"04 09 26 00", Range, kGuidBytes, "01 00"}));
  // A fourth parameter that is not a GUID leaves the disk type zero; the keyword's own name is not
  // a valid value there.
  EXPECT_EQ(Parse(ParseRamDisk, u"0x1000,0x1FFF,1,RamDisk"),
            Bytes({"04 09 26 00", Range, Zeros(16), "01 00"}));
  // The implied type wins over any fourth parameter.
  EXPECT_EQ(Parse(ParseVirtualCD, u"0x100,0x1FF,2," + Wide(kGuidText)),
            Bytes({"04 09 26 00", "00 01 00 00 00 00 00 00 FF 01 00 00 00 00 00 00",
                   "30 BD 5A 3D 75 41 CE 87 6D 64 D2 AD E5 23 C4 BB", "02 00"}));
  // Looks each parser up by the table's keyword and expects the table's own disk type, so a kind
  // whose keyword leads to no parser, or to one storing another GUID, fails here. The instance
  // 0x10003 keeps its low 16 bits, 03 00.
  for (const RamDiskKind &Kind : RamDiskKinds) {
    SCOPED_TRACE(Narrow(Kind.Keyword));
    NodeParser Parser = ParserOf(Kind.Keyword);
    ASSERT_NE(Parser, nullptr);
    EXPECT_EQ(Parse(Parser, u"0x1000,0x1FFF,0x10003"),
              Bytes({"04 09 26 00", Range, HexBytes(&Kind.DiskType, 16), "03 00"}));
  }
}

// The length is 4 for the header, 2 for the device type, 2 for the status flag, then the
// description and its terminating 0: "abc" gives 8 + 3 + 1 = 12 = 0x0C. An empty description still
// stores its terminator, hence 9.
TEST_F(MediaParsers, Bbs) {
  ExpectRows(ParseBBS, {
                           {u"HD,abc,0x1", "05 01 0C 00 02 00 01 00 61 62 63 00"},
                           {u"HD,,0", "05 01 09 00 02 00 00 00 00"},
                           {u"0x80,x,0", "05 01 0A 00 80 00 00 00 78 00"},
                           {u"Floppy,a b,0x10001", "05 01 0C 00 01 00 01 00 61 20 62 00"},
                           {u"Network,\u0141", "05 01 0A 00 06 00 00 00 41 00"},
                           // Device-type words match whole and case-sensitively.
                           {u"hd,a,1", "05 01 0A 00 00 00 01 00 61 00"},
                           {u"USBs,a,1", "05 01 0A 00 00 00 01 00 61 00"},
                       });
  // Type numbers start at 1 and the name array at 0, so number 1 belongs to BbsTypeNames[0]. The
  // counter is a single byte because HexBytes prints it as stored; the loop ends only while the
  // count is below 255.
  for (UINT8 Type = 1; Type <= BBS_TYPE_NAME_COUNT; Type++) {
    std::u16string Text = std::u16string(BbsTypeNames[Type - 1]) + u",,";
    EXPECT_EQ(Parse(ParseBBS, Text), Bytes({"05 01 09 00", HexBytes(&Type, 1), "00 00 00 00"}));
  }
}

TEST_F(MediaParsers, BbsRefusesADescriptionTheLengthCannotHold) {
  // The node takes 9 bytes besides the description, so 65526 characters reach exactly 0xFFFF and
  // 65527 are one too many. With 70000 the total is 70009, which cut to 16 bits would pass for a
  // small length of 4473.
  for (std::size_t Characters : {65526u, 65527u, 70000u}) {
    SCOPED_TRACE(Characters);
    std::u16string Text = u"HD," + std::u16string(Characters, u'd') + u",1";
    // Read before the parser runs, so that the refusal can be shown to come before any allocation.
    std::size_t AllocationsBefore = Firmware.TotalAllocations();
    EFI_DEVICE_PATH_PROTOCOL *Node = ParseNode(ParseBBS, Text);
    if (Characters > 65526) {
      EXPECT_EQ(Node, nullptr);
      EXPECT_EQ(Firmware.TotalAllocations(), AllocationsBefore);
      continue;
    }
    ASSERT_NE(Node, nullptr);
    ASSERT_EQ(NodeLength(Node), 0xFFFF);
    // Checks both ends of the longest node: type 2, flag 1 and two letters d (64) after the
    // header, then the last d and its terminator in the final two bytes.
    const auto *Raw = reinterpret_cast<const UINT8 *>(Node);
    EXPECT_EQ(HexBytes(Raw + 4, 6), "02 00 01 00 64 64");
    EXPECT_EQ(HexBytes(Raw + 0xFFFF - 2, 2), "64 00");
    PoolFree(Node);
  }
}

// None of these texts comes near the length limit, so a null can be put down to the pool. The
// empty ones are enough for the GUID nodes, which are built even without parameters.
TEST_F(MediaParsers, EveryParserReturnsNullWhenThePoolIsExhausted) {
  struct Case {
    NodeParser Parser;
    const char16_t *Text;
  };
  for (Case Each :
       {Case{ParseMediaPath, u"1,00"}, Case{ParseHD, u"1,MBR,1,2,3"}, Case{ParseCDROM, u"1"},
        Case{ParseVenMedia, u""}, Case{ParseMedia, u""}, Case{ParseFv, u""}, Case{ParseFvFile, u""},
        Case{ParseOffset, u"1,2"}, Case{ParseRamDisk, u"1,2,3"}, Case{ParseVirtualDisk, u"1,2,3"},
        Case{ParseVirtualCD, u"1,2,3"}, Case{ParsePersistentVirtualDisk, u"1,2,3"},
        Case{ParsePersistentVirtualCD, u"1,2,3"}, Case{ParseBbsPath, u"1,00"},
        Case{ParseBBS, u"HD,abc,1"}, Case{ParseSata, u"1,2,3"}}) {
    SCOPED_TRACE(Narrow(Each.Text));
    // Set again for each parser, so that every one meets a failure of its own.
    Firmware.FailAllocation(1);
    EXPECT_EQ(Parse(Each.Parser, Each.Text), "null");
  }
}
