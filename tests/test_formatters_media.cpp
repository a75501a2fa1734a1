// Media and BBS nodes to text: each formatter's forms and flags, texts bounded
// by the node, short nodes, and the texts the media parsers' nodes give back.
#include <string>
#include <vector>

#include "FieldHex.h"
#include "NodeText.h"

using namespace std::string_literals;

namespace {

using MediaFormatterTest = SimTest;

// Equal to none of the four RAM disk type GUIDs, so a RAM disk node that carries it takes the
// generic RamDisk form.
const std::string kGuid = "7CE88FB3-4BD7-4679-87A8-A8D8DEE50D2B";

std::vector<std::uint8_t> Hd(std::uint32_t Number, const std::string &Signature,
                             std::uint8_t SignatureType) {
  // Signature must be 32 hex digits, that is 16 bytes, or the two type bytes after it move. The
  // fields then add up to 4+8+8+16+2 = 38 bytes, 42 with the header. The last two bytes get the
  // same value, and start and size are fixed at 0x800 and 0x1000.
  return NodeOf(
      4, 1,
      U32(Number) + U64(0x800) + U64(0x1000) + Signature + U8(SignatureType) + U8(SignatureType));
}

std::vector<std::uint8_t> RamDisk(std::uint64_t Start, const std::string &DiskType,
                                  std::uint16_t Instance) {
  // The end address is derived as the last byte of a 4 KiB range: a start of 0x1000 gives 0x1FFF.
  // DiskType is a GUID in its printed form, which GuidHex turns into stored order.
  return NodeOf(4, 9, U64(Start) + U64(Start + 0xFFF) + GuidHex(DiskType) + U16(Instance));
}

std::vector<std::uint8_t> Bbs(std::uint16_t DeviceType, const std::string &Description) {
  // The status is fixed at 1, which the full form prints as 0x1. The description is stored exactly
  // as passed, so a case that wants a terminator has to add '\0' itself.
  return NodeOf(5, 1, U16(DeviceType) + U16(0x1) + AsciiHex(Description));
}

}  // namespace

TEST_F(MediaFormatterTest, HardDriveBySignatureType) {
  // Two hex digits make one byte, so 32 zeros fill the 16-byte signature.
  const std::string Zero16(32, '0');
  // The signature type decides how the same 16 bytes are read. Type 1 takes the first four as a
  // number, so 2A000000 prints as 0x0000002A with eight digits; type 2 takes all sixteen as a
  // GUID; types 0 and 3 print the type number and a plain 0. The partition number is unsigned
  // decimal, which is why 0x80000000 must give 2147483648.
  ExpectTexts({
      {"MBR keeps leading zeros", Hd(1, "2A000000" + std::string(24, '0'), 1), FALSE,
       "HD(1,MBR,0x0000002A,0x800,0x1000)"},
      {"GPT signature is a GUID", Hd(2, GuidHex(kGuid), 2), FALSE,
       "HD(2,GPT,7CE88FB3-4BD7-4679-87A8-A8D8DEE50D2B,0x800,0x1000)"},
      {"type 0", Hd(1, Zero16, 0), FALSE, "HD(1,0,0,0x800,0x1000)"},
      {"type 3 ignores the signature", Hd(1, GuidHex(kGuid), 3), TRUE, "HD(1,3,0,0x800,0x1000)"},
      {"number 2^31 and up stays positive", Hd(0x80000000u, Zero16, 0), FALSE,
       "HD(2147483648,0,0,0x800,0x1000)"},
      {"64-bit start and size",
       NodeOf(4, 1, U32(0) + U64(0x123456789ABCDEF0) + U64(~0ull) + Zero16 + "0101"), FALSE,
       "HD(0,MBR,0x00000000,0x123456789ABCDEF0,0xFFFFFFFFFFFFFFFF)"},
  });
}

TEST_F(MediaFormatterTest, CdromShowsTheBootEntryAloneForDisplay) {
  // The start lies above 32 bits, so a formatter that cut it to 32 bits would print 0x0 in the
  // full form.
  std::vector<std::uint8_t> Node = NodeOf(4, 2, U32(0) + U64(0x100000000) + U64(0x20));
  ExpectTexts({
      {"display", Node, TRUE, "CDROM(0x0)"},
      {"any nonzero flag byte", Node, 0x80, "CDROM(0x0)"},
      {"full", Node, FALSE, "CDROM(0x0,0x100000000,0x20)"},
  });
}

TEST_F(MediaFormatterTest, FilePathIsTheBareNameBoundedByTheNode) {
  // The text ends at the first 0 character or at the last whole character in the node, whichever
  // comes first. Five bytes, EF and then 49, hold two characters and one byte over. The s suffix
  // matters: "A\0BC"s keeps the characters after the zero, and "EFI"s + '\0' appends a terminator
  // where a plain literal would only do pointer arithmetic.
  ExpectTexts({
      {"terminated", NodeOf(4, 4, Ucs2Hex("EFI"s + '\0')), FALSE, "EFI"},
      {"path", NodeOf(4, 4, Ucs2Hex("\\EFI\\BOOT\\BOOTX64.EFI"s + '\0')), TRUE,
       "\\EFI\\BOOT\\BOOTX64.EFI"},
      {"no terminator", NodeOf(4, 4, Ucs2Hex("EFI")), FALSE, "EFI"},
      {"a last odd byte is no character", NodeOf(4, 4, Ucs2Hex("EF") + "49"), FALSE, "EF"},
      {"stops at the first 0", NodeOf(4, 4, Ucs2Hex("A\0BC"s)), FALSE, "A"},
      {"empty node", NodeOf(4, 4, ""), FALSE, ""},
  });
}

TEST_F(MediaFormatterTest, GuidNodesAndOffset) {
  // The reserved field is filled with ones so that its bytes would be noticed if they reached the
  // text or shifted the offsets after it.
  ExpectTexts({
      {"media protocol", NodeOf(4, 5, GuidHex(kGuid)), FALSE,
       "Media(7CE88FB3-4BD7-4679-87A8-A8D8DEE50D2B)"},
      {"firmware file", NodeOf(4, 6, GuidHex(kGuid)), FALSE,
       "FvFile(7CE88FB3-4BD7-4679-87A8-A8D8DEE50D2B)"},
      {"firmware volume", NodeOf(4, 7, GuidHex(kGuid)), FALSE,
       "Fv(7CE88FB3-4BD7-4679-87A8-A8D8DEE50D2B)"},
      {"reserved field not shown", NodeOf(4, 8, U32(0xFFFFFFFF) + U64(0x200) + U64(0x3FF)), FALSE,
       "Offset(0x200,0x3FF)"},
      {"64-bit offsets", NodeOf(4, 8, U32(0) + U64(1ull << 40) + U64(~0ull)), FALSE,
       "Offset(0x10000000000,0xFFFFFFFFFFFFFFFF)"},
  });
}

TEST_F(MediaFormatterTest, RamDiskNamesItsFourDiskTypes) {
  // Addresses print in hex and the 16-bit instance in decimal, hence 65535. The type must match in
  // all 16 bytes: changing the last one from 6E to 6F turns VirtualDisk into RamDisk, which prints
  // the GUID after the instance so that no information is lost.
  ExpectTexts({
      {"virtual disk, start 2^32", RamDisk(0x100000000, "77AB535A-45FC-624B-5560-F7B281D1F96E", 0),
       FALSE, "VirtualDisk(0x100000000,0x100000FFF,0)"},
      {"virtual CD", RamDisk(0x1000, "3D5ABD30-4175-87CE-6D64-D2ADE523C4BB", 2), FALSE,
       "VirtualCD(0x1000,0x1FFF,2)"},
      {"persistent virtual disk", RamDisk(0, "5CEA02C9-4D07-69D3-269F-4496FBE096F9", 65535), FALSE,
       "PersistentVirtualDisk(0x0,0xFFF,65535)"},
      {"persistent virtual CD", RamDisk(0, "08018188-42CD-BB48-100F-5387D53DED3D", 1), FALSE,
       "PersistentVirtualCD(0x0,0xFFF,1)"},
      {"other GUID", RamDisk(0x1000, kGuid, 7), FALSE,
       "RamDisk(0x1000,0x1FFF,7,7CE88FB3-4BD7-4679-87A8-A8D8DEE50D2B)"},
      {"one byte off a known GUID", RamDisk(0, "77AB535A-45FC-624B-5560-F7B281D1F96F", 0), FALSE,
       "RamDisk(0x0,0xFFF,0,77AB535A-45FC-624B-5560-F7B281D1F96F)"},
  });
}

TEST_F(MediaFormatterTest, BbsNamesTypesAndDropsTheStatusForDisplay) {
  // Types 1 to 6 are the named range, tested at both ends and just outside, where 0 and 7 print as
  // hex. The description may end at a terminator or at the end of the node, and may be missing
  // altogether; its comma stays even when it is empty. Display drops only the status.
  ExpectTexts({
      {"named type", Bbs(2, "abc"s + '\0'), FALSE, "BBS(HD,abc,0x1)"},
      {"named type, display", Bbs(2, "abc"s + '\0'), TRUE, "BBS(HD,abc)"},
      {"first name", Bbs(1, "f"s + '\0'), FALSE, "BBS(Floppy,f,0x1)"},
      {"last name", Bbs(6, "n"s + '\0'), FALSE, "BBS(Network,n,0x1)"},
      {"type 0 has no name", Bbs(0, "x"s + '\0'), FALSE, "BBS(0x0,x,0x1)"},
      {"type 7 has no name", Bbs(7, "x"s + '\0'), FALSE, "BBS(0x7,x,0x1)"},
      {"type 0x80", Bbs(0x80, "abc"s + '\0'), FALSE, "BBS(0x80,abc,0x1)"},
      {"description without terminator", Bbs(2, "abc"), FALSE, "BBS(HD,abc,0x1)"},
      {"empty description", Bbs(2, ""s + '\0'), FALSE, "BBS(HD,,0x1)"},
      {"no description bytes", Bbs(2, ""), TRUE, "BBS(HD,)"},
      {"status flag 16 bits", NodeOf(5, 1, U16(3) + U16(0xFFFF) + "00"), FALSE,
       "BBS(CDROM,,0xFFFF)"},
  });
}

// One byte short of the fixed fields gives the raw form; the exact length the
// formatter's text, with nothing read past the node (exact allocation, ASan).
TEST_F(MediaFormatterTest, ShortNodesGiveTheRawForm) {
  const struct {
    std::uint8_t Type, SubType;
    // Counts the 4-byte header. For BBS, 8 is the header and two 16-bit fields, so a node without
    // any description byte still formats.
    std::size_t MinimumLength;
    const char *Keyword;
  } Rows[] = {{4, 1, 42, "HD("},      {4, 2, 24, "CDROM("},  {4, 5, 20, "Media("},
              {4, 7, 20, "Fv("},      {4, 6, 20, "FvFile("}, {4, 8, 24, "Offset("},
              {4, 9, 38, "RamDisk("}, {5, 1, 8, "BBS("}};
  for (const auto &Row : Rows) {
    std::vector<std::uint8_t> Node = NodeOf(Row.Type, Row.SubType, "");
    // Starting from a bare header, the rest is filled with 0x11, so the raw form is a run of the
    // digit 1 whose length shows whether a byte was lost.
    Node.resize(Row.MinimumLength - 1, 0x11);
    // The length field must follow the resize, since the formatter goes by it. Its low byte is
    // enough, as the longest node here has 42 bytes.
    Node[2] = static_cast<std::uint8_t>(Node.size());
    // The subtype is written in decimal after 0x, which is the same as hex only because the
    // subtypes in the table are below 10. For HD the node has 41 bytes, so 2 * 37 = 74 digits
    // follow.
    std::string Raw = (Row.Type == 4 ? "MediaPath(0x" : "BbsPath(0x") +
                      std::to_string(Row.SubType) + "," + std::string(2 * (Node.size() - 4), '1') +
                      ")";
    EXPECT_EQ(TextOfNode(Node), Raw);

    // This one byte completes the last fixed field and should switch the text from the raw form to
    // the formatter's own.
    Node.push_back(0);
    Node[2] = static_cast<std::uint8_t>(Node.size());
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    // The filler values after the keyword are not compared.
    EXPECT_EQ(TextOfNode(Node).rfind(Row.Keyword, 0), 0u) << TextOfNode(Node);
  }
}

TEST_F(MediaFormatterTest, ParsedNodesFormatBack) {
  // Several rows lose or gain detail on the way. Signature type 3 drops 0x55 and prints 0,
  // CDROM(1) gets zero for start and size, and FvFile() gets the all-zero GUID. The rest check
  // that numbers settle on the formatter's base: hex for addresses, decimal for partition number
  // and instance.
  const struct {
    const char *Text;
    const char *Expected;
  } Rows[] = {
      {"HD(1,MBR,0x2A,0x800,0x1000)", "HD(1,MBR,0x0000002A,0x800,0x1000)"},
      {"HD(2,GPT,7CE88FB3-4BD7-4679-87A8-A8D8DEE50D2B,0x22,0x100)",
       "HD(2,GPT,7CE88FB3-4BD7-4679-87A8-A8D8DEE50D2B,0x22,0x100)"},
      {"HD(3,3,0x55,1,2)", "HD(3,3,0,0x1,0x2)"},
      {"CDROM(1)", "CDROM(0x1,0x0,0x0)"},
      {"CDROM(0x2,0x100,0x200)", "CDROM(0x2,0x100,0x200)"},
      {"Media(7CE88FB3-4BD7-4679-87A8-A8D8DEE50D2B)",
       "Media(7CE88FB3-4BD7-4679-87A8-A8D8DEE50D2B)"},
      {"Fv(7CE88FB3-4BD7-4679-87A8-A8D8DEE50D2B)", "Fv(7CE88FB3-4BD7-4679-87A8-A8D8DEE50D2B)"},
      {"FvFile()", "FvFile(00000000-0000-0000-0000-000000000000)"},
      {"Offset(0x200,0x3FF)", "Offset(0x200,0x3FF)"},
      {"RamDisk(0x1000,0x1FFF,1,7CE88FB3-4BD7-4679-87A8-A8D8DEE50D2B)",
       "RamDisk(0x1000,0x1FFF,1,7CE88FB3-4BD7-4679-87A8-A8D8DEE50D2B)"},
      {"VirtualDisk(0x100000000,0x1FFFFFFFF,0)", "VirtualDisk(0x100000000,0x1FFFFFFFF,0)"},
      {"VirtualCD(0x100,0x1FF,2)", "VirtualCD(0x100,0x1FF,2)"},
      {"PersistentVirtualDisk(1,2,3)", "PersistentVirtualDisk(0x1,0x2,3)"},
      {"PersistentVirtualCD(1,2,3)", "PersistentVirtualCD(0x1,0x2,3)"},
      {"BBS(HD,abc,0x1)", "BBS(HD,abc,0x1)"},
      {"BBS(0x80,,2)", "BBS(0x80,,0x2)"},
      {"BBS(Network,boot me,0)", "BBS(Network,boot me,0x0)"},
  };
  for (const auto &Row : Rows) {
    // The flags are left at their defaults, which yield the full form here: CDROM keeps its start
    // and size, and BBS its status.
    EXPECT_EQ(ReformatText(Row.Text), Row.Expected) << Row.Text;
  }
}
