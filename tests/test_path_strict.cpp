// The strict reading of whole path texts: well-formed texts give the bytes
// the lenient reading gives, every text a formatter prints is taken, and a
// refusal names the node, the parameter and the reason where they stand in
// the text. efivar's spellings are read in both modes. (The messages for
// each kind of parameter are in tests/cli/strict_text.sh.)
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "ParseText.h"
#include "SimFixture.h"
#include "devpath/TextScan.h"
#include "devpath/Vocabulary.h"
#include "fromtext/KeywordCheck.h"
#include "fromtext/KeywordTable.h"
#include "path/PathFromText.h"
#include "path/PathToText.h"

namespace {

struct Read {
  EFI_STATUS Status;
  std::vector<std::uint8_t> Bytes;
  PathFromTextError Error;
};

// The text is handed over in a block of exactly its size.
Read ReadText(const std::u16string &Text, PathReadMode Mode) {
  std::vector<char16_t> Exact = ExactText(Text);
  Read Result;
  EFI_DEVICE_PATH_PROTOCOL *Path;
  UINTN Size;
  Result.Status = PathFromTextIn(Mode, Exact.data(), &Path, &Size, &Result.Error);
  if (Result.Status == EFI_SUCCESS) {
    auto *Bytes = reinterpret_cast<const std::uint8_t *>(Path);
    Result.Bytes.assign(Bytes, Bytes + Size);
    PoolFree(Path);
  }
  return Result;
}

std::u16string Widen(const std::string &Text) {
  return std::u16string(Text.begin(), Text.end());
}

void ExpectBothModesAgree(const std::u16string &Text) {
  Read Strict = ReadText(Text, PathReadStrict);
  Read Lenient = ReadText(Text, PathReadLenient);
  ASSERT_EQ(Strict.Status, EFI_SUCCESS)
      << Narrow(Text.c_str()) << ": refused at parameter " << Strict.Error.Parameter.Parameter
      << ", problem " << Strict.Error.Parameter.Problem;
  ASSERT_EQ(Lenient.Status, EFI_SUCCESS) << Narrow(Text.c_str());
  EXPECT_EQ(HexBytes(Strict.Bytes.data(), Strict.Bytes.size()),
            HexBytes(Lenient.Bytes.data(), Lenient.Bytes.size()))
      << Narrow(Text.c_str());
}

class PathStrictTest : public SimTest {};

// Well-formed texts of every family, at the edges of what they may hold.
TEST_F(PathStrictTest, WellFormedTextsGiveTheLenientBytes) {
  const char16_t *const Texts[] = {
      u"Path(1,1,0102)",
      u"HardwarePath(0x1,)",
      u"Pci(0x1F,0x7)/Pci( 255,  0x0)/PcCard(0)",
      u"MemoryMapped(0xFFFFFFFF,0xFFFFFFFFFFFFFFFF,18446744073709551615)",
      u"VenHw(7CE88FB3-4BD7-4679-87A8-A8D8DEE50D2B,00ff)/Ctrl(4294967295)",
      u"BMC(0xFF,FFFFFFFFFFFFFFFF)",
      u"Acpi(PNP0A03,0)/Acpi(pnp0a03,1)/Acpi(0x000222F0,0x0)/Acpi(,)",
      u"PciRoot(0xFFFFFFFF)/PcieRoot(1)/Floppy()/Keyboard(0)/Serial(1)/ParallelPort(0)",
      u"AcpiEx(PNP0A03,PNP0A08,0x7,AB,,XYZ)/AcpiEx(@@@0000,0,0,,,)/AcpiExp(PNP0A03,0,UID1)",
      u"AcpiExp(0x0A0341D0,0x0A0841D0,x)/AcpiAdr(0x80010100,0x80010200)/AcpiAdr()",
      u"Msg(0x20,7CE88FB3)/Ata(Primary,Master,0)/Ata(1,1,0xFFFF)/Scsi(0xFFFF,0)",
      u"Fibre(0xFFFFFFFFFFFFFFFF,1)/FibreEx(0x102,1)/I1394(0x1000)/USB(0xFF,0)/I2O(5)",
      u"Infiniband(0x1,DFA66065-B419-11D3-9A2D-0090273FC14D,0x2,0x3,0x4)",
      u"VenMsg(7CE88FB3-4BD7-4679-87A8-A8D8DEE50D2B)/VenPcAnsi()/VenVt100()/VenVt100Plus()",
      u"VenUtf8()/UartFlowCtrl(XonXoff)/UartFlowCtrl(None)/DebugPort()",
      u"SAS(0x11,0x22,0x33,SAS,1,2,256,0x44)/SAS(1,0,0,0x123,0,0,0,0)",
      u"SasEx(0x5A1,1,0,SATA,External,Expanded,0)/SasEx(1,1,1,NoTopology,0,0,0)",
      u"NVMe(0x1,00-25-38-5B-91-B0-4C-2A)/UFS(1,2)/SD(3)/eMMC(0)",
      u"NVDIMM(7CE88FB3-4BD7-4679-87A8-A8D8DEE50D2B)/Sata(0x0,,0x0)",
      u"MAC(001B21AABBCC,0x0)/MAC(001B21AABBCC,1)",
      u"IPv4(192.168.1.20,UDP,Static,192.168.1.10,192.168.1.1,255.255.255.0)/IPv4(10.0.0.1,TCP)",
      u"IPv6(FE80::21B:21FF:FEAA:BBCC,0x11,StatelessAutoConfigure,::,0x40,2001:DB8::FE)",
      u"IPv6(::1,TCP,StatefulAutoConfigure,1:2:3:4:5:6:7:8)/IPv6(::,UDP)",
      u"Uart(115200,8,N,1)/Uart(DEFAULT,DEFAULT,E,1.5)/Uart(9600,7,0x3,2)",
      u"UsbClass(0xFFFF,0xFFFF,0xFF,0xFF,0xFF)/UsbHID(,,1,1)/UsbIrdaBridge(1,2,3)",
      u"UsbWwid(0x1,0x2,0x3,\"AB\")/UsbWwid(1,2,3,\"\")/Unit(0xFF)",
      u"iSCSI(iqn.2001-04.com.example:disk1,0x1,0x0000000000000001,None,CRC32C,CHAP_UNI,TCP)",
      u"Vlan(4095)/Dns(192.168.1.1,10.0.0.1)/Dns(2001:DB8::1)/Uri()/Uri(http://[::1]/a(b))",
      u"Bluetooth(001122334455)/Wi-Fi(Home Network)/Wi-Fi()/BluetoothLE(001122334455,0x01)",
      u"HD(1,GPT,0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9,0x800,0x100000)/HD(2,MBR,0x1234ABCD,1,2)",
      u"HD(3,0,0,0x0,0x0)/CDROM(0x1,0x3A4,0x1000)/Media(7CE88FB3-4BD7-4679-87A8-A8D8DEE50D2B)",
      u"Fv(7CE88FB3-4BD7-4679-87A8-A8D8DEE50D2B)/FvFile(7CE88FB3-4BD7-4679-87A8-A8D8DEE50D2B)",
      u"Offset(0x200,0x3FF)/RamDisk(0x1000,0x1FFF,0,7CE88FB3-4BD7-4679-87A8-A8D8DEE50D2B)",
      u"VirtualDisk(1,2,3)/VirtualCD(0x100,0x1FF,2)/PersistentVirtualDisk(1,2,0)",
      u"PersistentVirtualCD(1,2,65535)/VenMedia(7CE88FB3-4BD7-4679-87A8-A8D8DEE50D2B,AB)",
      u"BbsPath(1,00)/BBS(HD,abc,0x1)/BBS(0x80,,0)/MediaPath(4,5C00)/AcpiPath(1,)",
      u"\\EFI\\BOOT\\BOOTX64.EFI,PciRoot(0x0)",
  };
  for (const char16_t *Text : Texts) {
    ExpectBothModesAgree(Text);
  }
}

// The lossless text of every keyword's default node reads back in strict
// mode to the same bytes: what the formatters print to be read back, strict
// mode takes.
TEST_F(PathStrictTest, EveryPrintedNodeReadsBack) {
  for (std::size_t Row = 0; Row < KEYWORD_COUNT; Row++) {
    std::u16string Empty;
    const KeywordRow &Keyword = KeywordTable[Row];
    std::vector<char16_t> Parameters = ExactText(
        std::u16string(Keyword.Keyword) == u"Dns" ? std::u16string(u"1.2.3.4,5.6.7.8") : Empty);
    EFI_DEVICE_PATH_PROTOCOL *Node = Keyword.Parser(Parameters.data());
    ASSERT_NE(Node, nullptr) << Narrow(Keyword.Keyword);
    std::vector<std::uint8_t> Path(reinterpret_cast<std::uint8_t *>(Node),
                                   reinterpret_cast<std::uint8_t *>(Node) + NodeLength(Node));
    PoolFree(Node);
    Path.insert(Path.end(), {0x7F, 0xFF, 0x04, 0x00});
    for (BOOLEAN Shortcuts : {FALSE, TRUE}) {
      CHAR16 *Text;
      PathToTextError Error;
      ASSERT_EQ(PathToText(Path.data(), Path.size(), FALSE, Shortcuts, PathTextLossless, &Text,
                           &Error, nullptr),
                EFI_SUCCESS);
      std::u16string Printed(Text);
      PoolFree(Text);
      Read Back = ReadText(Printed, PathReadStrict);
      EXPECT_EQ(Back.Status, EFI_SUCCESS)
          << Narrow(Printed.c_str()) << ": parameter " << Back.Error.Parameter.Parameter
          << ", problem " << Back.Error.Parameter.Problem;
      EXPECT_EQ(Back.Bytes, Path) << Narrow(Printed.c_str());
    }
  }
}

// Node and parameter are named where they stand in the text given, also
// after efivar's spellings moved the parameters of the scratch copy.
TEST_F(PathStrictTest, RefusalsNameTheNodeAndTheParameterWhereTheyStand) {
  struct Case {
    const char16_t *Text;
    UINTN NodeOffset, NodeLength;
    UINTN Parameter, ParameterOffset, ParameterLength;
    ParameterProblem Problem;
    UINT64 Given, Wanted;
  } const Cases[] = {
      {u"PciRoot(0x0)/Pci(0x1F,0x100)", 13, 15, 2, 22, 5, ParameterTooBig, 0x100, 0xFF},
      {u"Pci(0x1F,0x2,0x3)", 0, 17, 3, 13, 3, ParameterTooMany, 3, 2},
      {u"Pci(0)/Dns()", 7, 5, 0, 11, 0, ParameterTooFew, 0, 1},
      {u"iSCSI(iqn.x,1,1,CRC32,CRC32,CHAP,TCP)", 0, 37, 6, 28, 4, ParameterNotWord, 0, 0},
      {u"MAC(0011223344,0x1)", 0, 19, 1, 4, 10, ParameterByteCount, 5, 0},
      {u"MAC(001122334455,0x6)", 0, 21, 1, 4, 12, ParameterByteCount, 6, 32},
      {u"Wi-Fi(\u20AC)", 0, 8, 1, 6, 1, ParameterNotAscii, 0x20AC, 0},
      {u"A/B,IPv4(1.2.3.4,TCP,Static,1.2.3.5,1.2.3.1)", 4, 40, 5, 36, 7, ParameterUnpaired, 0, 0},
  };
  for (const Case &C : Cases) {
    Read Strict = ReadText(C.Text, PathReadStrict);
    const ParameterCheck &Check = Strict.Error.Parameter;
    std::string Label = Narrow(C.Text);
    ASSERT_EQ(Strict.Status, EFI_INVALID_PARAMETER) << Label;
    EXPECT_EQ(Strict.Error.Problem, PathTextBadParameter) << Label;
    EXPECT_EQ(Strict.Error.Offset, C.NodeOffset) << Label;
    EXPECT_EQ(Strict.Error.Length, C.NodeLength) << Label;
    EXPECT_EQ(Check.Parameter, C.Parameter) << Label;
    EXPECT_EQ(Check.Offset, C.ParameterOffset) << Label;
    EXPECT_EQ(Check.Length, C.ParameterLength) << Label;
    EXPECT_EQ(Check.Problem, C.Problem) << Label;
    // The record names the keyword's row, not a table entry's address.
    std::u16string_view Node = std::u16string_view(C.Text).substr(C.NodeOffset, C.NodeLength);
    ASSERT_LT(Check.Keyword, static_cast<UINTN>(KEYWORD_COUNT)) << Label;
    EXPECT_EQ(std::u16string_view(KeywordTable[Check.Keyword].Keyword),
              Node.substr(0, Node.find(u'(')))
        << Label;
    if (C.Given != 0 || C.Wanted != 0) {
      EXPECT_EQ(Check.Given, C.Given) << Label;
      EXPECT_EQ(Check.Wanted, C.Wanted) << Label;
    }
    // The lenient reading converts each of them, which is why strict mode
    // exists; only the Dns parser refuses a text, one without a server.
    if (C.Problem != ParameterTooFew) {
      EXPECT_EQ(ReadText(C.Text, PathReadLenient).Status, EFI_SUCCESS) << Label;
    }
  }
}

TEST_F(PathStrictTest, KeywordNodeWithTextAfterItIsNoFilePath) {
  Read Strict = ReadText(u"PciRoot(0x0)/Pci(0x1F,0x2)x", PathReadStrict);
  EXPECT_EQ(Strict.Error.Problem, PathTextKeywordAsFile);
  EXPECT_EQ(Strict.Error.Offset, 13u);
}

// Texts as they are pasted: nodes run together (efibootmgr's notation before
// 2014, efivar's glued optional data), a listing line, blanks around the
// path. Strict refuses each where it stands; lax reads them as file names.
TEST_F(PathStrictTest, PastedTextsAreNoFileNames) {
  const struct {
    const char16_t *Text;
    PathTextProblem Problem;
    UINTN Offset;
  } Cases[] = {
      {u"ACPI(a0341d0,0)PCI(1f,2)SATA(0,0,0)HD(1,800,100000,0)", PathTextNameHoldsNode, 0},
      {u"HD(1,GPT,7CE88FB3-4BD7-4679-87A8-A8D8DEE50D2B,0x800,0x1000)File(\\x.efi)",
       PathTextKeywordAsFile, 0},
      {u"PciRoot(0x0)/File(x)..BO", PathTextKeywordAsFile, 13},
      {u"\\EFI\\Pci(1)x", PathTextNameHoldsNode, 0},
      {u"Pci(0x1,0x0)/\\EFI\\boot(1).efi", PathTextNameHoldsNode, 13},
      {u"Boot0005* ubuntu\tHD(1,MBR,0x1,0x800,0x1000)/\\EFI\\ubuntu\\shimx64.efi",
       PathTextNameBlanks, 0},
      {u" \\EFI\\BOOT\\BOOTX64.EFI", PathTextNameBlanks, 0},
      {u"Pci(0x1,0x0)/\\EFI\\BOOT\\BOOTX64.EFI ", PathTextNameBlanks, 13},
      {u"\\EFI\\BOOT\\BOOTX64.EFI\x7F", PathTextNameBlanks, 0},
  };
  for (const auto &C : Cases) {
    Read Strict = ReadText(C.Text, PathReadStrict);
    EXPECT_EQ(Strict.Error.Problem, C.Problem) << Narrow(C.Text);
    EXPECT_EQ(Strict.Error.Offset, C.Offset) << Narrow(C.Text);
    EXPECT_EQ(ReadText(C.Text, PathReadLenient).Status, EFI_SUCCESS) << Narrow(C.Text);
  }
  // Names with parentheses that no word leads, or blanks inside, stay file names.
  ExpectBothModesAgree(u"\\EFI\\(1)/\\My Files\\x (2).efi/\\[x]");
}

// efivar's spellings read as ours in both modes, each reported once; a
// spelling that is not whole is not read.
TEST_F(PathStrictTest, EfivarSpellingsReadAsOurs) {
  const std::string Guid = "7CE88FB3-4BD7-4679-87A8-A8D8DEE50D2B";
  struct Case {
    std::string Efivar;
    std::string Ours;
    UINT32 Spellings;
  } const Cases[] = {
      {"File(\\EFI\\BOOT\\BOOTX64.EFI)", "\\EFI\\BOOT\\BOOTX64.EFI", 1u << EfivarFile},
      {"FvVol(" + Guid + ")/FvVol(" + Guid + ")", "Fv(" + Guid + ")/Fv(" + Guid + ")",
       1u << EfivarFvVol},
      {"SCSI(1,2)", "Scsi(1,2)", 1u << EfivarScsi},
      {"Ramdisk(1,2,3," + Guid + ")", "RamDisk(1,2,3," + Guid + ")", 1u << EfivarRamdisk},
      {"UartFlowControl(Hardware)", "UartFlowCtrl(Hardware)", 1u << EfivarUartFlowControl},
      {"iSCSI(n,1,1,CRC32,CRC32,CHAP_UNI)/Pci(1,2)", "iSCSI(n,1,1,CRC32C,CRC32C,CHAP_UNI)/Pci(1,2)",
       1u << EfivarCrc32},
      {"BluetoothLE(01:23:45:67:89:ab,1)", "BluetoothLE(0123456789ab,1)", 1u << EfivarColonBytes},
      {"SCSI(0,0)/File(x.efi)", "Scsi(0,0)/x.efi", (1u << EfivarScsi) | (1u << EfivarFile)},
  };
  for (const Case &C : Cases) {
    Read Ours = ReadText(Widen(C.Ours), PathReadStrict);
    ASSERT_EQ(Ours.Status, EFI_SUCCESS) << C.Ours;
    EXPECT_EQ(Ours.Error.EfivarSpellings, 0u) << C.Ours;
    for (PathReadMode Mode : {PathReadStrict, PathReadLenient}) {
      Read Efivar = ReadText(Widen(C.Efivar), Mode);
      ASSERT_EQ(Efivar.Status, EFI_SUCCESS) << C.Efivar;
      EXPECT_EQ(Efivar.Bytes, Ours.Bytes) << C.Efivar;
      EXPECT_EQ(Efivar.Error.EfivarSpellings, C.Spellings) << C.Efivar;
    }
  }
  // Not whole: not read, and strict mode refuses them.
  for (const char16_t *Partial :
       {u"Bluetooth(01:23:45:67:89)", u"iSCSI(n,1,1,CRC32X)", u"Bluetooth(01:23:45:67:89:ab:cd)"}) {
    Read Lenient = ReadText(Partial, PathReadLenient);
    EXPECT_EQ(Lenient.Error.EfivarSpellings, 0u) << Narrow(Partial);
    EXPECT_EQ(ReadText(Partial, PathReadStrict).Status, EFI_INVALID_PARAMETER) << Narrow(Partial);
  }
  EXPECT_EQ(ReadText(u"File()", PathReadLenient).Error.Problem, PathTextEmptyNode);
}

// efivar's File(name) prints back as the bare name, so the strict reading
// takes it only where it would take that name: the file-name rules hold
// inside File() too, and a ',' or '/' would split the name where it is printed.
TEST_F(PathStrictTest, EfivarFileNamesKeepTheFileNameRules) {
  const struct {
    const char16_t *Text;
    const char16_t *Ours;
    PathTextProblem Problem;
    UINTN Offset;
  } Cases[] = {
      {u"File(\\EFI\\(1)\\x (2).efi)", u"\\EFI\\(1)\\x (2).efi", PathTextConverted, 0},
      {u"Pci(0x1,0x0)/File(x.efi)", u"Pci(0x1,0x0)/x.efi", PathTextConverted, 0},
      {u"File(\\a,b)", nullptr, PathTextNameSplits, 0},
      {u"Pci(0x1,0x0)/File(\\EFI/BOOT)", nullptr, PathTextNameSplits, 13},
      {u"File(\\...i(0x1C0)x0)", nullptr, PathTextNameHoldsNode, 0},
      {u"Pci(0x1,0x0)/File(Pci(0x2))", nullptr, PathTextKeywordAsFile, 13},
      {u"File( \\x.efi)", nullptr, PathTextNameBlanks, 0},
      {u"File(\\x.efi\t)", nullptr, PathTextNameBlanks, 0},
  };
  for (const auto &C : Cases) {
    Read Strict = ReadText(C.Text, PathReadStrict);
    EXPECT_EQ(ReadText(C.Text, PathReadLenient).Status, EFI_SUCCESS) << Narrow(C.Text);
    if (C.Ours != nullptr) {
      ASSERT_EQ(Strict.Status, EFI_SUCCESS) << Narrow(C.Text);
      EXPECT_EQ(Strict.Bytes, ReadText(C.Ours, PathReadStrict).Bytes) << Narrow(C.Text);
      continue;
    }
    EXPECT_EQ(Strict.Error.Problem, C.Problem) << Narrow(C.Text);
    EXPECT_EQ(Strict.Error.Offset, C.Offset) << Narrow(C.Text);
  }
}

// The first parameter of bytes joined by ':' is named where the text has
// it, as written: the note shows the user's own text.
TEST_F(PathStrictTest, EfivarColonBytesAreFoundInTheText) {
  const struct {
    const char16_t *Text;
    UINTN Offset;
    UINTN Length;
  } Cases[] = {
      {u"Bluetooth(A0:B1:C2:D3:E4:F5)", 10, 17},
      {u"Pci(0x1,0x0)/BluetoothLE(0a:1b:2c:3d:4e:5f,0x1)/Bluetooth(A0:B1:C2:D3:E4:F5)", 25, 17},
      {u"FvVol(7CE88FB3-4BD7-4679-87A8-A8D8DEE50D2B)/BluetoothLE(0a:1b:2c:3d:4e:5f)", 56, 17},
      {u"Bluetooth(0123456789AB)", 0, 0},
  };
  for (const auto &C : Cases) {
    for (PathReadMode Mode : {PathReadStrict, PathReadLenient}) {
      Read Back = ReadText(C.Text, Mode);
      ASSERT_EQ(Back.Status, EFI_SUCCESS) << Narrow(C.Text);
      EXPECT_EQ(Back.Error.ColonOffset, C.Offset) << Narrow(C.Text);
      EXPECT_EQ(Back.Error.ColonLength, C.Length) << Narrow(C.Text);
    }
  }
}

// The path of the end node alone reads from the empty text and from the
// end's generic form, in both modes; that form may end any path.
TEST_F(PathStrictTest, TheEndNodeAloneReadsFromEitherText) {
  const std::pair<const char16_t *, const char *> Cases[] = {
      {u"", "7F FF 04 00"},
      {u"Path(0x7F,0xFF)", "7F FF 04 00"},
      {u"Pci(0x0,0x0)/Path(0x7F,0xFF)", "01 01 06 00 00 00 7F FF 04 00"},
  };
  for (const auto &[Text, Hex] : Cases) {
    for (PathReadMode Mode : {PathReadStrict, PathReadLenient}) {
      Read Back = ReadText(Text, Mode);
      ASSERT_EQ(Back.Status, EFI_SUCCESS) << Narrow(Text) << ", mode " << Mode;
      EXPECT_EQ(HexBytes(Back.Bytes.data(), Back.Bytes.size()), Hex) << Narrow(Text);
    }
  }
}

// The NVMe EUI-64 is read last byte first, as the notation writes it, but in
// stored order where the text is efivar's: asked for, or shown by its
// spellings or a lower-case 0x number.
TEST_F(PathStrictTest, NvmeEuiOrderFollowsThePrinter) {
  const std::string Firmware = "03 17 10 00 01 00 00 00 08 07 06 05 04 03 02 01";
  const std::string Stored = "03 17 10 00 01 00 00 00 01 02 03 04 05 06 07 08";
  const struct {
    const char16_t *Text;
    PathNotation Notation;
    bool StoredOrder;
    UINTN Offset;
  } Cases[] = {
      {u"NVMe(0x1,01-02-03-04-05-06-07-08)", PathNotationAny, false, 0},
      {u"NVMe(0x1,01-02-03-04-05-06-07-08)", PathNotationUefi, false, 0},
      {u"NVMe(0x1,01-02-03-04-05-06-07-08)", PathNotationEfivar, true, 0},
      {u"Pci(0x1d,0x0)/NVMe(0x1,01-02-03-04-05-06-07-08)", PathNotationAny, true, 14},
      {u"Pci(0x1D,0x0)/NVMe(0x1,01-02-03-04-05-06-07-08)", PathNotationAny, false, 14},
      {u"NVMe(0x1,01-02-03-04-05-06-07-08)/File(\\x)", PathNotationAny, true, 0},
      {u"NVMe(0x1,01-02-03-04-05-06-07-08)/\\x", PathNotationAny, false, 0},
      {u"NVMe(0x1,01-02-03-04-05-06-07-08)/\\(0xab)", PathNotationAny, false, 0},
      {u"Pci( 0x1d,0x0)/NVMe(0x1,01-02-03-04-05-06-07-08)", PathNotationAny, true, 15},
      {u"Pci(0x1d,0x0)/NVMe(0x1,01-02-03-04-05-06-07-08)", PathNotationUefi, false, 14},
  };
  for (const auto &C : Cases) {
    for (PathReadMode Mode : {PathReadStrict, PathReadLenient}) {
      std::vector<char16_t> Exact = ExactText(C.Text);
      EFI_DEVICE_PATH_PROTOCOL *Path;
      UINTN Size;
      PathFromTextError Error;
      ASSERT_EQ(PathFromTextAs(Mode, C.Notation, Exact.data(), &Path, &Size, &Error), EFI_SUCCESS)
          << Narrow(C.Text);
      std::string Hex = HexBytes(reinterpret_cast<const std::uint8_t *>(Path), Size);
      PoolFree(Path);
      const std::string &Eui = C.StoredOrder ? Stored : Firmware;
      EXPECT_NE(Hex.find(Eui), std::string::npos) << Narrow(C.Text) << ": " << Hex;
      EXPECT_EQ(Error.NvmeStoredOrder, C.StoredOrder) << Narrow(C.Text);
      EXPECT_EQ(Error.NvmeOffset, C.Offset) << Narrow(C.Text);
      EXPECT_EQ(Error.NvmeLength, 33u) << Narrow(C.Text);
    }
  }
  // efivar's spellings are not read in the notation of firmware.
  std::vector<char16_t> Exact = ExactText(u"File(\\x)");
  EFI_DEVICE_PATH_PROTOCOL *Path;
  UINTN Size;
  PathFromTextError Error;
  EXPECT_EQ(PathFromTextAs(PathReadLenient, PathNotationUefi, Exact.data(), &Path, &Size, &Error),
            EFI_INVALID_PARAMETER);
  EXPECT_EQ(Error.Problem, PathTextUnknownKeyword);
}

// Read in the notation of firmware, efivar's spellings of parameters are no
// words or bytes of ours: the strict reading refuses them (the iSCSI parser
// would take CRC32 for no digest), and takes them in the other notations.
TEST_F(PathStrictTest, EfivarParametersAreRefusedInTheUefiNotation) {
  const struct {
    const char16_t *Text;
    UINTN Parameter;
    ParameterProblem Problem;
  } Cases[] = {
      {u"iSCSI(iqn.x,1,1,CRC32,None,None,TCP)", 4, ParameterNotWord},
      {u"iSCSI(iqn.x,1,1,None,CRC32,None,TCP)", 5, ParameterNotWord},
      {u"Bluetooth(01:23:45:67:89:ab)", 1, ParameterNotHexBytes},
  };
  for (const auto &C : Cases) {
    for (PathNotation Notation : {PathNotationUefi, PathNotationAny, PathNotationEfivar}) {
      std::vector<char16_t> Exact = ExactText(C.Text);
      EFI_DEVICE_PATH_PROTOCOL *Path = nullptr;
      UINTN Size;
      PathFromTextError Error;
      EFI_STATUS Status =
          PathFromTextAs(PathReadStrict, Notation, Exact.data(), &Path, &Size, &Error);
      if (Notation != PathNotationUefi) {
        EXPECT_EQ(Status, EFI_SUCCESS) << Narrow(C.Text) << ", notation " << Notation;
        PoolFree(Path);
        continue;
      }
      ASSERT_EQ(Status, EFI_INVALID_PARAMETER) << Narrow(C.Text);
      EXPECT_EQ(Error.Problem, PathTextBadParameter) << Narrow(C.Text);
      EXPECT_EQ(Error.Parameter.Parameter, C.Parameter) << Narrow(C.Text);
      EXPECT_EQ(Error.Parameter.Problem, C.Problem) << Narrow(C.Text);
    }
  }
}

// Random well-formed parameters of one keyword's rules, each of its kind and
// within its limits, linked ones agreeing: what a person types who reads the
// keyword's description.
class TextMaker {
 public:
  explicit TextMaker(unsigned Seed) : Random(Seed) {}

  std::u16string NodeText(UINTN Row) {
    const KeywordSyntax &Syntax = KeywordSyntaxTable[Row];
    std::u16string Text = KeywordTable[Row].Keyword;
    std::vector<std::u16string> Parameters;
    if (Syntax.Repeats) {
      UINTN Count = Syntax.LeastParameters + Below(4);
      bool Ipv6 = Below(2) == 0;
      for (UINTN Index = 0; Index < Count; Index++) {
        Parameters.push_back(Parameter(Syntax.Rules[0], Ipv6));
      }
    } else {
      for (UINTN Index = 0; Index < Syntax.RuleCount; Index++) {
        Parameters.push_back(Below(8) == 0 ? u"" : Parameter(Syntax.Rules[Index], false));
      }
      Link(Syntax, Parameters);
      // Trailing parameters may be left out.
      UINTN Kept = Parameters.size() - (Parameters.empty() ? 0 : Below(Parameters.size() + 1));
      Parameters.resize(Kept < Syntax.LeastParameters ? Syntax.LeastParameters : Kept);
    }
    Text += u'(';
    for (std::size_t Index = 0; Index < Parameters.size(); Index++) {
      Text += (Index == 0 ? u"" : u",") + Parameters[Index];
    }
    return Text + u')';
  }

 private:
  std::mt19937_64 Random;

  UINT64 Below(UINT64 Bound) { return Bound == 0 ? 0 : Random() % Bound; }

  // A value up to Limit: the small ones and the ends more often, as people write them.
  UINT64 Value(UINT64 Limit) {
    switch (Below(4)) {
      case 0:
        return Below(Limit < 16 ? Limit + 1 : 16);
      case 1:
        return Limit;
      default:
        return Limit == ~UINT64{0} ? Random() : Below(Limit + 1);
    }
  }

  static std::u16string Hex(UINT64 Value, int Digits = 0) {
    std::u16string Text;
    do {
      Text.insert(Text.begin(), u"0123456789ABCDEF"[Value & 15]);
      Value >>= 4;
    } while (Value != 0 || (int)Text.size() < Digits);
    return Text;
  }

  std::u16string Number(UINT64 Limit) {
    UINT64 Of = Value(Limit);
    if (Below(2) == 0) {
      return u"0x" + Hex(Of);
    }
    std::u16string Text;
    do {
      Text.insert(Text.begin(), (char16_t)(u'0' + Of % 10));
      Of /= 10;
    } while (Of != 0);
    return Text;
  }

  std::u16string HexBytes(UINT64 Count) {
    std::u16string Text;
    for (UINT64 Index = 0; Index < Count; Index++) {
      Text += Hex(Below(256), 2);
    }
    return Text;
  }

  std::u16string Guid() {
    std::u16string Text;
    for (int Group : {8, 4, 4, 4, 12}) {
      Text += (Text.empty() ? u"" : u"-");
      for (int Digit = 0; Digit < Group; Digit++) {
        Text += u"0123456789ABCDEF"[Below(16)];
      }
    }
    return Text;
  }

  std::u16string Ipv4() {
    std::u16string Text;
    for (int Part = 0; Part < 4; Part++) {
      std::string Number = std::to_string(Below(256));
      Text += (Part == 0 ? u"" : u".") + std::u16string(Number.begin(), Number.end());
    }
    return Text;
  }

  std::u16string Ipv6() {
    std::u16string Text;
    for (int Group = 0; Group < 8; Group++) {
      Text += (Group == 0 ? u"" : u":") + Hex(Below(0x10000));
    }
    return Text;
  }

  std::u16string Name(UINT64 Limit) {
    static constexpr char16_t Letters[] = u"abcXYZ019.-_:~ ";
    std::u16string Text;
    for (UINT64 Count = 1 + Below(Limit < 12 ? Limit : 12); Count != 0; Count--) {
      Text += Letters[Below(sizeof(Letters) / sizeof(Letters[0]) - 1)];
    }
    return Text;
  }

  std::u16string Word(const ParameterRule &Rule) {
    const WordChoice &Words = *Rule.Words;
    UINT64 Letters = Words.Letters == nullptr ? 0 : TextLength(Words.Letters, MaxTextLength);
    UINT64 Pick = Below(Words.Count + Letters + (Words.NumbersToo ? 2 : 0));
    if (Pick < Words.Count) {
      return Words.Words[Pick];
    }
    if (Pick < Words.Count + Letters) {
      return std::u16string(1, Words.Letters[Pick - Words.Count]);
    }
    return Number(Rule.Limit);
  }

  std::u16string Parameter(const ParameterRule &Rule, bool Ipv6Servers) {
    switch (Rule.Kind) {
      case ParameterNumber:
        return Number(Rule.Limit);
      case ParameterHexNumber:
        return (Below(2) == 0 ? u"0x" : u"") + Hex(Value(Rule.Limit));
      case ParameterEisaId:
        return Below(2) == 0 ? u"PNP" + Hex(Below(0x10000), 4) : u"0x" + Hex(Value(0xFFFFFFFF));
      case ParameterGuid:
        return Guid();
      case ParameterIpv4:
        return Ipv4();
      case ParameterIpv6:
        return Ipv6();
      case ParameterDnsServer:
        return Ipv6Servers ? Ipv6() : Ipv4();
      case ParameterMacAddress:
        return HexBytes(MacAddressSize);  // sized by its interface type in Link
      case ParameterBytes:
        return HexBytes(Rule.Least + Below((Rule.Limit < 24 ? Rule.Limit : 24) - Rule.Least + 1));
      case ParameterEui64: {
        std::u16string Text;
        for (int Group = 0; Group < 8; Group++) {
          Text += (Group == 0 ? u"" : u"-") + Hex(Below(256), 2);
        }
        return Text;
      }
      case ParameterWord:
        return Word(Rule);
      case ParameterAscii:
      case ParameterUcs2:
        return Name(Rule.Limit);
      default:
        return u"";  // a signature, made by its signature type in Link
    }
  }

  // Parameters that depend on another one, made to agree with it.
  void Link(const KeywordSyntax &Syntax, std::vector<std::u16string> &Parameters) {
    for (UINTN Index = 0; Index < Syntax.RuleCount; Index++) {
      const ParameterRule &Rule = Syntax.Rules[Index];
      std::u16string &Own = Parameters[Index];
      const std::u16string *Related = Rule.Related != 0 ? &Parameters[Rule.Related - 1] : nullptr;
      if (Rule.Kind == ParameterHdSignature) {
        Own = *Related == MbrWord ? Number(0xFFFFFFFF) : *Related == GptWord ? Guid() : u"";
      } else if (Rule.Link == ParameterSasDetail && *Related != SasDeviceTypeWords[SasSas] &&
                 *Related != SasDeviceTypeWords[SasSata]) {
        Own = u"";
      } else if (Rule.Link == ParameterMacSized && !Own.empty()) {
        UINT64 Type = Related->empty() ? 0 : ReadWrittenNumber(Related->c_str(), FALSE).Value;
        Own = HexBytes((UINT8)Type <= LastShortMacInterface ? ShortMacAddressSize : MacAddressSize);
      }
    }
    for (UINTN Index = 0; Index < Syntax.RuleCount; Index++) {
      const ParameterRule &Rule = Syntax.Rules[Index];
      if (Rule.Link == ParameterPaired && Parameters[Rule.Related - 1].empty()) {
        Parameters[Index].clear();
      }
    }
  }
};

// Whether a keyword's row is a generic form, whose text says its own bytes.
bool IsGenericForm(UINTN Row) {
  const std::u16string_view Keyword = KeywordTable[Row].Keyword;
  for (const TypeNameRow *Type = TypeNameTable; Type->Keyword != nullptr; Type++) {
    if (Keyword == Type->Keyword) {
      return true;
    }
  }
  return Keyword == u"Path";
}

// What strict reading takes, the standard text shows: for random well-formed
// texts of every keyword, the standard text of the bytes read has no loss
// and reads back, strictly too, to the same bytes.
TEST_F(PathStrictTest, WhatStrictTakesTheStandardTextShows) {
  TextMaker Maker(24);
  for (UINTN Row = 0; Row < KEYWORD_COUNT; Row++) {
    if (IsGenericForm(Row)) {
      continue;
    }
    unsigned Taken = 0;
    for (int Attempt = 0; Attempt < 300; Attempt++) {
      std::u16string Text = Maker.NodeText(Row);
      Read Strict = ReadText(Text, PathReadStrict);
      if (Strict.Status != EFI_SUCCESS) {
        continue;
      }
      Taken++;
      CHAR16 *Printed;
      PathToTextError Error;
      PathTextLoss Loss = {};
      ASSERT_EQ(PathToText(Strict.Bytes.data(), Strict.Bytes.size(), FALSE, FALSE, PathTextStandard,
                           &Printed, &Error, &Loss),
                EFI_SUCCESS);
      std::u16string Standard = Printed;
      PoolFree(Printed);
      EXPECT_FALSE(Loss.Found) << Narrow(Text.c_str()) << " prints " << Narrow(Standard.c_str());
      Read Back = ReadText(Standard, PathReadStrict);
      EXPECT_EQ(Back.Status, EFI_SUCCESS)
          << Narrow(Text.c_str()) << " prints " << Narrow(Standard.c_str());
      EXPECT_EQ(Back.Bytes, Strict.Bytes)
          << Narrow(Text.c_str()) << " prints " << Narrow(Standard.c_str());
    }
    EXPECT_GT(Taken, 30u) << Narrow(KeywordTable[Row].Keyword) << ": few texts were taken";
  }
}

}  // namespace
