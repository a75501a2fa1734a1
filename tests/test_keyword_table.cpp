// The keyword table: every keyword in order, each wired to the parser of its node kind.
#include <string>

#include "ParseText.h"

using KeywordTableTest = SimTest;

namespace {
struct KeywordKind {
  const char16_t *Keyword;
  UINT8 Type, SubType;  // of the node built from an empty text
};

const KeywordKind Keywords[KEYWORD_COUNT] = {
    {u"Path", 0, 0},
    {u"HardwarePath", 1, 0},
    {u"Pci", 1, 1},
    {u"PcCard", 1, 2},
    {u"MemoryMapped", 1, 3},
    {u"VenHw", 1, 4},
    {u"Ctrl", 1, 5},
    {u"BMC", 1, 6},
    {u"AcpiPath", 2, 0},
    {u"Acpi", 2, 1},
    {u"PciRoot", 2, 1},
    {u"PcieRoot", 2, 1},
    {u"Floppy", 2, 1},
    {u"Keyboard", 2, 1},
    {u"Serial", 2, 1},
    {u"ParallelPort", 2, 1},
    {u"AcpiEx", 2, 2},
    {u"AcpiExp", 2, 2},
    {u"AcpiAdr", 2, 3},
    {u"Msg", 3, 0},
    {u"Ata", 3, 1},
    {u"Scsi", 3, 2},
    {u"Fibre", 3, 3},
    {u"FibreEx", 3, 21},
    {u"I1394", 3, 4},
    {u"USB", 3, 5},
    {u"I2O", 3, 6},
    {u"Infiniband", 3, 9},
    {u"VenMsg", 3, 10},
    {u"VenPcAnsi", 3, 10},
    {u"VenVt100", 3, 10},
    {u"VenVt100Plus", 3, 10},
    {u"VenUtf8", 3, 10},
    {u"UartFlowCtrl", 3, 10},
    {u"SAS", 3, 10},
    {u"SasEx", 3, 22},
    {u"NVMe", 3, 23},
    {u"UFS", 3, 25},
    {u"SD", 3, 26},
    {u"eMMC", 3, 29},
    {u"DebugPort", 3, 10},
    {u"MAC", 3, 11},
    {u"IPv4", 3, 12},
    {u"IPv6", 3, 13},
    {u"Uart", 3, 14},
    {u"UsbClass", 3, 15},
    {u"UsbAudio", 3, 15},
    {u"UsbCDCControl", 3, 15},
    {u"UsbHID", 3, 15},
    {u"UsbImage", 3, 15},
    {u"UsbPrinter", 3, 15},
    {u"UsbMassStorage", 3, 15},
    {u"UsbHub", 3, 15},
    {u"UsbCDCData", 3, 15},
    {u"UsbSmartCard", 3, 15},
    {u"UsbVideo", 3, 15},
    {u"UsbDiagnostic", 3, 15},
    {u"UsbWireless", 3, 15},
    {u"UsbDeviceFirmwareUpdate", 3, 15},
    {u"UsbIrdaBridge", 3, 15},
    {u"UsbTestAndMeasurement", 3, 15},
    {u"UsbWwid", 3, 16},
    {u"Unit", 3, 17},
    {u"iSCSI", 3, 19},
    {u"Vlan", 3, 20},
    {u"Dns", 3, 31},
    {u"Uri", 3, 24},
    {u"Bluetooth", 3, 27},
    {u"Wi-Fi", 3, 28},
    {u"BluetoothLE", 3, 30},
    {u"MediaPath", 4, 0},
    {u"HD", 4, 1},
    {u"CDROM", 4, 2},
    {u"VenMedia", 4, 3},
    {u"Media", 4, 5},
    {u"Fv", 4, 7},
    {u"FvFile", 4, 6},
    {u"Offset", 4, 8},
    {u"RamDisk", 4, 9},
    {u"VirtualDisk", 4, 9},
    {u"VirtualCD", 4, 9},
    {u"PersistentVirtualDisk", 4, 9},
    {u"PersistentVirtualCD", 4, 9},
    {u"BbsPath", 5, 0},
    {u"BBS", 5, 1},
    {u"Sata", 3, 18},
    {u"NVDIMM", 3, 32},
};
}  // namespace

TEST_F(KeywordTableTest, HoldsEveryKeywordInOrderThenANullRow) {
  for (std::size_t Row = 0; Row < KEYWORD_COUNT; Row++) {
    ASSERT_NE(KeywordTable[Row].Keyword, nullptr) << Row;
    EXPECT_EQ(std::u16string(KeywordTable[Row].Keyword), Keywords[Row].Keyword) << Row;
    EXPECT_NE(KeywordTable[Row].Parser, nullptr) << Narrow(Keywords[Row].Keyword);
  }
  EXPECT_EQ(KeywordTable[KEYWORD_COUNT].Keyword, nullptr);
  EXPECT_EQ(KeywordTable[KEYWORD_COUNT].Parser, nullptr);
}

// The path reader looks a node's keyword up before it checks its characters:
// a keyword with any other character would make a file path such as
// "a b(c)" a keyword's node.
TEST_F(KeywordTableTest, KeywordsAreLettersDigitsAndDashes) {
  for (std::size_t Row = 0; Row < KEYWORD_COUNT; Row++) {
    for (const CHAR16 *Character = KeywordTable[Row].Keyword; *Character != 0; Character++) {
      bool Letter =
          (*Character >= u'A' && *Character <= u'Z') || (*Character >= u'a' && *Character <= u'z');
      bool Digit = *Character >= u'0' && *Character <= u'9';
      EXPECT_TRUE(Letter || Digit || *Character == u'-') << Narrow(KeywordTable[Row].Keyword);
    }
  }
}

// Catches a row wired to a neighbour's parser, which the keyword check cannot.
TEST_F(KeywordTableTest, EachParserBuildsItsKeywordsNodeKind) {
  for (std::size_t Row = 0; Row < KEYWORD_COUNT; Row++) {
    std::vector<char16_t> Empty = ExactText(u"");
    EFI_DEVICE_PATH_PROTOCOL *Node = KeywordTable[Row].Parser(Empty.data());
    const std::string Keyword = Narrow(Keywords[Row].Keyword);
    if (Keyword == "Dns") {
      EXPECT_EQ(Node, nullptr) << "an empty Dns text builds no node";
      continue;
    }
    ASSERT_NE(Node, nullptr) << Keyword;
    EXPECT_EQ(Node->Type, Keywords[Row].Type) << Keyword;
    EXPECT_EQ(Node->SubType, Keywords[Row].SubType) << Keyword;
    PoolFree(Node);
  }
}

TEST_F(KeywordTableTest, TypeNamesShareTheGenericKeywordStrings) {
  const struct {
    UINT8 Type;
    std::size_t KeywordRow;
  } Expected[TYPE_NAME_COUNT] = {{1, 1}, {2, 8}, {3, 19}, {4, 70}, {5, 83}};
  for (std::size_t Row = 0; Row < TYPE_NAME_COUNT; Row++) {
    EXPECT_EQ(TypeNameTable[Row].Type, Expected[Row].Type) << Row;
    // The same string, not an equal copy.
    EXPECT_EQ(TypeNameTable[Row].Keyword, KeywordTable[Expected[Row].KeywordRow].Keyword) << Row;
  }
  EXPECT_EQ(TypeNameTable[TYPE_NAME_COUNT].Type, 0);
  EXPECT_EQ(TypeNameTable[TYPE_NAME_COUNT].Keyword, nullptr);
}

// The hashed lookup finds each keyword's own row, and nothing for a keyword
// one change away from a real one: another case, a letter short or extra.
TEST_F(KeywordTableTest, LookupFindsExactlyTheKeywords) {
  for (std::size_t Row = 0; Row < KEYWORD_COUNT; Row++) {
    std::u16string Keyword = KeywordTable[Row].Keyword;
    EXPECT_EQ(FindKeywordParser(Keyword.data(), Keyword.size()), KeywordTable[Row].Parser)
        << Narrow(Keyword.c_str());
    std::u16string Near[] = {Keyword.substr(0, Keyword.size() - 1), Keyword + u"x", Keyword + u"(",
                             Keyword};
    Near[3][0] = Near[3][0] ^ 0x20;  // the first letter's other case
    for (const std::u16string &Other : Near) {
      bool Known = false;
      for (std::size_t Same = 0; Same < KEYWORD_COUNT; Same++) {
        Known = Known || Other == KeywordTable[Same].Keyword;
      }
      if (!Known) {
        EXPECT_EQ(FindKeywordParser(Other.data(), Other.size()), nullptr) << Narrow(Other.c_str());
      }
    }
  }
  EXPECT_EQ(FindKeywordParser(u"", 0), nullptr);
}
