// The simulated platform table protocol: which table PatchAcpiTable takes,
// which bytes its walk reports as names, the checksum and the installed copy.
#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "SimFixture.h"
#include "platform/CallText.h"
#include "sim/Acpi.h"
#include "uefi/Guids.h"

namespace {

// Builds small SSDTs in memory, offers them to the simulated platform protocol and compares what
// the callback was shown with what got installed. MakeSsdt yields a well-formed table, and a test
// that wants a bad one alters it afterwards. Tables are added first, then Patch calls
// PatchAcpiTable with RecordName as the callback, and a Visits object carries the reported offsets
// back to the test. Platform() then tells which table was taken and holds the installed copy. The
// last test needs no platform: it checks the text that describes a callback's change.
const EFI_GUID OtherGuid = {0x01234567, 0x89AB, 0xCDEF, {1, 2, 3, 4, 5, 6, 7, 8}};

// An SSDT with the given OEM Table ID and AML body, length and checksum right.
sim::TableBytes MakeSsdt(const char *TableId, const std::vector<std::uint8_t> &Body) {
  // The vector starts zeroed, so header fields that are not written below stay 0.
  sim::TableBytes Table(sim::AcpiHeaderLength + Body.size());
  std::memcpy(Table.data(), "SSDT", 4);
  Table[8] = 2;
  std::memcpy(&Table[10], "ZOQDUV", 6);
  // Copies a fixed number of bytes and looks for no terminator, so TableId must be at least
  // AcpiOemTableIdLength long.
  std::memcpy(&Table[sim::AcpiOemTableIdOffset], TableId, sim::AcpiOemTableIdLength);
  std::copy(Body.begin(), Body.end(), Table.begin() + sim::AcpiHeaderLength);
  const auto Length = static_cast<std::uint32_t>(Table.size());
  // Stores the length low byte first: a 5-byte body gives 41 bytes in all, written as 29 00 00 00.
  for (int Index = 0; Index < 4; Index++) {
    Table[sim::AcpiLengthOffset + Index] = static_cast<std::uint8_t>(Length >> (8 * Index));
  }
  // Set last because the checksum covers the length and the body; a byte changed after this makes
  // it wrong.
  Table[sim::AcpiChecksumOffset] = sim::ChecksumFor(Table);
  return Table;
}

// Keeps embedded NULs only if the string has them. A plain literal converts up to its first NUL,
// which is why bodies with \0 are passed as std::string with an explicit length.
std::vector<std::uint8_t> Bytes(const std::string &Text) {
  return std::vector<std::uint8_t>(Text.begin(), Text.end());
}

// What the callback saw; it answers TRUE at the name StopAt.
struct Visits {
  // Counted from the start of the table, so the first body byte is 36.
  std::vector<std::size_t> Offsets;
  // Taken from the latest call; comparing it with the installed bytes shows which buffer the
  // callback worked on.
  const UINT8 *Table = nullptr;
  const char *StopAt = nullptr;
  const char *Overwrite = nullptr;  // written over every name reported
};

// Turns the name pointer into an offset from the table pointer it was given, so both must point
// into the same buffer. Offsets are appended, so a Visits used for several calls collects them
// together.
BOOLEAN EFIAPI RecordName(VOID *Table, UINT8 *Name, VOID *Context) {
  auto *Seen = static_cast<Visits *>(Context);
  Seen->Table = static_cast<const UINT8 *>(Table);
  Seen->Offsets.push_back(static_cast<std::size_t>(Name - Seen->Table));
  // Compared before the overwrite below, which would destroy the name being looked for.
  bool Stop = Seen->StopAt != nullptr && std::memcmp(Name, Seen->StopAt, 4) == 0;
  if (Seen->Overwrite != nullptr) {
    std::memcpy(Name, Seen->Overwrite, 4);
  }
  return Stop ? TRUE : FALSE;
}

}  // namespace

class PlatformTableTest : public SimTest {
 protected:
  sim::PlatformTable &Platform() { return Firmware.Platform(); }
  // RecordName is always the callback here, so tests of a missing callback have to call the
  // protocol directly.
  EFI_STATUS Patch(const char *TableId, Visits &Seen, const EFI_GUID &Guid = gPatchTableGuid) {
    PLATFORM_TABLE_PROTOCOL *Protocol = Platform().Protocol();
    return Protocol->PatchAcpiTable(Protocol, &Guid, reinterpret_cast<const UINT8 *>(TableId),
                                    RecordName, &Seen);
  }
};

// One AML body after the 36-byte header and the offsets the walk reports.
struct WalkCase {
  const char *Label;
  std::string Body;
  std::vector<std::size_t> Offsets;
};

// GoogleTest finds this overload by the argument's type and shows the label on a failure instead
// of raw bytes.
void PrintTo(const WalkCase &Case, std::ostream *Out) {
  *Out << Case.Label;
}

// A name counts only if a byte follows it within the table. 08 ABCD makes 41 bytes with the name
// at 37 to 40, the last byte, so nothing is reported; one more byte and 37 is. After a report the
// walk goes on behind the name: AAAAA gives 36, not 37 as well. The "\x08" literals stand apart
// from "ABCD" because the hex escape would otherwise swallow the letters A to D.
const WalkCase WalkCases[] = {
    {"name right after the header", std::string("ABCD\0", 5), {36}},
    {"name ending at length - 1",
     std::string("\x08"
                 "ABCD\0",
                 6),
     {37}},
    {"name ending at the table's end",
     "\x08"
     "ABCD",
     {}},
    {"name with nothing after it", "ABCD", {}},
    {"adjacent names, walk resumes after each", std::string("ABCDEFGH\0", 9), {36, 40}},
    {"overlapping candidates, one reported", std::string("AAAAA\0", 6), {36}},
    {"digit cannot lead", std::string("1ABCD\0", 6), {37}},
    {"digits and underscore after the lead", std::string("A_9Z\0_000\0", 10), {36, 41}},
    {"lower case is no name", std::string("abcdAbcd\0", 9), {}},
    {"bytes next to the ranges", std::string("A@BCA[BCA:BCA/BC`ABC\0", 21), {}},
    {"header names are not walked", std::string("\0", 1), {}},
    {"placeholder inside a DWORD constant", std::string("\x08PBCV\x0CPBC_\x08", 11), {37, 42}},
};

class PlatformWalkTest : public PlatformTableTest,
                         public ::testing::WithParamInterface<WalkCase> {};

TEST_P(PlatformWalkTest, ReportsEachNameSegmentInsideTheTable) {
  // SSDT, ZOQDUV and WALKTEST in the header look like names themselves, so a walk that began
  // before offset 36 would add offsets to the list.
  Platform().AddTable(gPatchTableGuid, MakeSsdt("WALKTEST", Bytes(GetParam().Body)));
  Visits Seen;
  EXPECT_EQ(Patch("WALKTEST", Seen), EFI_SUCCESS);
  EXPECT_EQ(Seen.Offsets, GetParam().Offsets);
  // Holds for the cases with no offsets too: a table without a single name is still installed and
  // the call succeeds.
  EXPECT_EQ(Platform().Installed().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Walk, PlatformWalkTest, ::testing::ValuesIn(WalkCases));

// AAAA is at 36, STOP at 41 and ZZZZ at 46. The name answered with TRUE has been recorded by then,
// so 41 is in the list and 46 is not.
TEST_F(PlatformTableTest, TrueFromTheCallbackStopsTheWalkAndTheTableIsStillInstalled) {
  Platform().AddTable(gPatchTableGuid, MakeSsdt("WALKTEST", Bytes("AAAA.STOP.ZZZZ.")));
  Visits Seen;
  Seen.StopAt = "STOP";
  EXPECT_EQ(Patch("WALKTEST", Seen), EFI_SUCCESS);
  EXPECT_EQ(Seen.Offsets, (std::vector<std::size_t>{36, 41}));
  ASSERT_EQ(Platform().Installed().size(), 1u);
  EXPECT_EQ(sim::ByteSum(Platform().Installed()[0].Bytes), 0);
}

TEST_F(PlatformTableTest, InstallsAChangedCopyWithItsChecksumSet) {
  sim::TableBytes Held = MakeSsdt("WALKTEST", Bytes("\x08PBC_\x01\x08M27A\x01"));
  // XOR with a nonzero value cannot give the same byte back, so the checksum is wrong whatever
  // MakeSsdt computed.
  Held[sim::AcpiChecksumOffset] ^= 0x5A;  // a wrong checksum is set right too
  Platform().AddTable(gPatchTableGuid, Held);
  Visits Seen;
  Seen.Overwrite = "\x12\x34\x56\x78";
  EXPECT_EQ(Patch("WALKTEST", Seen), EFI_SUCCESS);
  // The body is 08, PBC_ at 37, 01, 08, M27A at 43, 01; the overwritten first name does not
  // disturb finding the second.
  EXPECT_EQ(Seen.Offsets, (std::vector<std::size_t>{37, 43}));

  ASSERT_EQ(Platform().Installed().size(), 1u);
  const sim::InstalledTable &Installed = Platform().Installed()[0];
  EXPECT_EQ(Installed.Source, 0u);
  EXPECT_EQ(Installed.ChecksumBefore, Held[sim::AcpiChecksumOffset]);
  EXPECT_EQ(sim::ByteSum(Installed.Bytes), 0);
  EXPECT_EQ(HexBytes(&Installed.Bytes[36], 12), "08 12 34 56 78 01 08 12 34 56 78 01");
  // The callback wrote into the copy, which is what was installed; the held table is untouched.
  EXPECT_EQ(Seen.Table, Installed.Bytes.data());
  // Held includes the wrong checksum, so the correction must not reach the held table either.
  EXPECT_EQ(Platform().Tables()[0].Bytes, Held);
  ASSERT_EQ(Installed.Changes.size(), 2u);
  EXPECT_EQ(Installed.Changes[1].Name, "M27A");
  // The record keeps the name as it was before the callback: 4D 32 37 41 is M27A.
  EXPECT_EQ(sim::ChangeText(Installed.Changes[1]), "value 4D 32 37 41 -> 12 34 56 78");
}

// Table 0 has the right ID under another GUID, table 1 the right GUID with an ID that differs in
// its last letter, and tables 2 and 3 both match.
TEST_F(PlatformTableTest, TakesTheFirstTableWithTheGuidAndTheOemTableId) {
  Platform().AddTable(OtherGuid, MakeSsdt("ZOQDUVPG", Bytes(std::string("GUID\0", 5))));
  Platform().AddTable(gPatchTableGuid, MakeSsdt("ZOQDUVPH", Bytes(std::string("NEAR\0", 5))));
  Platform().AddTable(gPatchTableGuid, MakeSsdt("ZOQDUVPG", Bytes(std::string("\0FIRST\0", 7))));
  Platform().AddTable(gPatchTableGuid, MakeSsdt("ZOQDUVPG", Bytes(std::string("LAST\0", 5))));
  Visits Seen;
  EXPECT_EQ(Patch("ZOQDUVPG", Seen), EFI_SUCCESS);
  // Only table 2 starts its body with a NUL, which moves its name to 37; a name in one of the
  // others would be reported at 36.
  EXPECT_EQ(Seen.Offsets, std::vector<std::size_t>{37});
  ASSERT_EQ(Platform().Installed().size(), 1u);
  EXPECT_EQ(Platform().Installed()[0].Source, 2u);
}

// The three requests miss by another ID, by the case of the letters and by the GUID.
TEST_F(PlatformTableTest, NoTableWithTheGuidAndIdIsNotFound) {
  Platform().AddTable(gPatchTableGuid, MakeSsdt("ZOQDUVPG", Bytes(std::string("NAME\0", 5))));
  Visits Seen;
  EXPECT_EQ(Patch("ZOQDUVRN", Seen), EFI_NOT_FOUND);
  EXPECT_EQ(Patch("zoqduvpg", Seen), EFI_NOT_FOUND);
  EXPECT_EQ(Patch("ZOQDUVPG", Seen, OtherGuid), EFI_NOT_FOUND);
  // One Visits served all three calls, so an empty list covers each of them.
  EXPECT_TRUE(Seen.Offsets.empty());
  EXPECT_TRUE(Platform().Installed().empty());
  EXPECT_EQ(Platform().LastPatchStatus(), EFI_NOT_FOUND);
  // The ID of the third request, noted although no table matched.
  EXPECT_EQ(Platform().LastRequestedId(), "ZOQDUVPG");
}

// A matching table that is not a sound SSDT, and the status it is refused with.
struct RefusalCase {
  const char *Label;
  // Runs after MakeSsdt has set the checksum, which is not set again. A wrong checksum alone is no
  // reason to refuse, so the status comes from the other damage.
  void (*Spoil)(sim::TableBytes &Table);
  EFI_STATUS Status;
};

void PrintTo(const RefusalCase &Case, std::ostream *Out) {
  *Out << Case.Label;
}

// Changes the field alone and not the vector's size, which is how the cases make the two disagree.
void SetLengthField(sim::TableBytes &Table, std::uint32_t Length) {
  for (int Index = 0; Index < 4; Index++) {
    Table[sim::AcpiLengthOffset + Index] = static_cast<std::uint8_t>(Length >> (8 * Index));
  }
}

const RefusalCase RefusalCases[] = {
    {"signature DSDT", [](sim::TableBytes &T) { std::memcpy(T.data(), "DSDT", 4); },
     EFI_UNSUPPORTED},
    {"signature in lower case", [](sim::TableBytes &T) { std::memcpy(T.data(), "ssdt", 4); },
     EFI_UNSUPPORTED},
    {"length field one above the size",
     [](sim::TableBytes &T) { SetLengthField(T, std::uint32_t(T.size() + 1)); },
     EFI_BAD_BUFFER_SIZE},
    {"length field one below the size",
     [](sim::TableBytes &T) { SetLengthField(T, std::uint32_t(T.size() - 1)); },
     EFI_BAD_BUFFER_SIZE},
    {"length field below the header",
     [](sim::TableBytes &T) {
       // Size and length field agree at 35 here, so the refusal can come only from the 36-byte
       // header minimum.
       T.resize(35);
       SetLengthField(T, 35);
     },
     EFI_BAD_BUFFER_SIZE},
    {"table cut inside the header", [](sim::TableBytes &T) { T.resize(30); }, EFI_BAD_BUFFER_SIZE},
};

class PlatformRefusalTest : public PlatformTableTest,
                            public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(PlatformRefusalTest, RefusesWithAnErrorAndInstallsNothing) {
  // The body holds a name that would be reported at 37, so an empty offset list shows that the
  // refusal comes before the walk.
  sim::TableBytes Table = MakeSsdt("ZOQDUVPG", Bytes(std::string("\x08NAME\x01", 6)));
  GetParam().Spoil(Table);
  Platform().AddTable(gPatchTableGuid, Table);
  Visits Seen;
  EXPECT_EQ(Patch("ZOQDUVPG", Seen), GetParam().Status);
  EXPECT_TRUE(Seen.Offsets.empty());
  EXPECT_TRUE(Platform().Installed().empty());
}

INSTANTIATE_TEST_SUITE_P(Refusals, PlatformRefusalTest, ::testing::ValuesIn(RefusalCases));

TEST_F(PlatformTableTest, MissingArgumentsAreInvalidParameters) {
  Platform().AddTable(gPatchTableGuid, MakeSsdt("ZOQDUVPG", Bytes(std::string("NAME\0", 5))));
  PLATFORM_TABLE_PROTOCOL *P = Platform().Protocol();
  const auto *Id = reinterpret_cast<const UINT8 *>("ZOQDUVPG");
  Visits Seen;
  // Each of the three calls leaves out one argument and keeps the others valid, with a matching
  // table present, so the status can be put down to that argument.
  EXPECT_EQ(P->PatchAcpiTable(P, nullptr, Id, RecordName, &Seen), EFI_INVALID_PARAMETER);
  EXPECT_EQ(P->PatchAcpiTable(P, &gPatchTableGuid, nullptr, RecordName, &Seen),
            EFI_INVALID_PARAMETER);
  EXPECT_EQ(P->PatchAcpiTable(P, &gPatchTableGuid, Id, nullptr, &Seen), EFI_INVALID_PARAMETER);
  EXPECT_TRUE(Seen.Offsets.empty());
  EXPECT_TRUE(Platform().Installed().empty());
}

// How a callback's change of a name's window reads in the call record.
TEST(NameChangeTextTest, NamesTheBytesThatChanged) {
  struct Case {
    std::vector<std::uint8_t> Before, After;
    const char *Text;
  };
  // The text after the name runs up to the last byte that differs and includes an unchanged
  // prefix: 0C 02 00 00 00 turned into 0C 00 00 00 00 reads "0C 02 -> 0C 00". With no difference
  // it is empty.
  const Case Cases[] = {
      {{'M', '2', '7', 'A', 0x01, 0x08}, {'M', '2', '7', 'A', 0x00, 0x08}, "byte after 01 -> 00"},
      {{'A', 'C', 'G', 'E', 0x0B, 0x34, 0x12},
       {'A', 'C', 'G', 'E', 0x0B, 0, 0},
       "bytes after 0B 34 12 -> 0B 00 00"},
      {{'A', 'C', 'G', 'E', 0x0C, 0x02, 0, 0, 0},
       {'A', 'C', 'G', 'E', 0x0C, 0, 0, 0, 0},
       "bytes after 0C 02 -> 0C 00"},
      {{'P', 'B', 'C', '_', 0x01},
       {0x78, 0x56, 0x34, 0x12, 0x00},
       "value 50 42 43 5F -> 78 56 34 12, byte after 01 -> 00"},
      {{'N', 'A', 'M', 'E', 0x0A, 0x01}, {'N', 'A', 'M', 'E', 0x0A, 0x01}, ""},
  };
  for (const Case &C : Cases) {
    EXPECT_EQ(std::string(NameChangeText(C.Before.data(), C.After.data(), C.Before.size()).Text),
              C.Text);
  }
  // Bytes past the window's span are the table's end: not looked at.
  std::uint8_t Before[AML_NAME_WINDOW] = {'A', 'P', 'G', 'E', 0x01, 0x07};
  // The sixth byte differs as well, 07 against 09, but the span passed below ends before it, so
  // only the fifth is named.
  std::uint8_t After[AML_NAME_WINDOW] = {'A', 'P', 'G', 'E', 0x00, 0x09};
  EXPECT_EQ(std::string(NameChangeText(Before, After, AML_NAME_SPAN).Text), "byte after 01 -> 00");
}
