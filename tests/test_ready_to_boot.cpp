// The ready-to-boot SSDT patch, run through the simulated firmware: the
// registration at load, the calls of the notification in order, the branches
// that choose the table and the context, the name rules, and once per boot.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "SimFixture.h"
#include "driver/ReadyToBoot.h"

namespace {

// Runs the driver's entry point and its notification against the simulated firmware, then compares
// the logged calls, the requested table, the context and the installed bytes. SetUp loads the
// sample tables, where ReadTable gives an empty one for a file it cannot open, and puts CatchPatch
// in front of the simulator's PatchAcpiTable so that gRequests records what the driver asked for.
// A test sets the platform state first and then calls Boot(), which is Load() followed by
// Signal(). The driver keeps its state in globals, so these are reset around each test. The tests
// of PatchAmlName and AmlClearableData work on plain byte arrays without firmware.
sim::TableBytes ReadTable(const std::string &Name) {
  std::ifstream File(std::string(TEST_DATA_DIR) + "/" + Name, std::ios::binary);
  return sim::TableBytes(std::istreambuf_iterator<char>(File), std::istreambuf_iterator<char>());
}

// What the driver handed to PatchAcpiTable, caught on the way to the simulator.
struct PatchRequest {
  std::string TableId;
  // A copy and not a pointer, because the walk changes the driver's own context.
  PatchContext Context;
};
std::vector<PatchRequest> gRequests;
// The simulator's function, saved by SetUp; CatchPatch must not run before that.
PLATFORM_PATCH_ACPI_TABLE gForwardPatch;

// Records the request and passes the original arguments on, so the walk and its changes to the
// context happen as they would without it.
EFI_STATUS EFIAPI CatchPatch(PLATFORM_TABLE_PROTOCOL *This, const EFI_GUID *TableGuid,
                             const UINT8 *TableId, AML_NAME_CALLBACK Callback, VOID *Context) {
  // Takes exactly eight bytes, as an OEM Table ID has no terminator to rely on.
  PatchRequest Request{std::string(reinterpret_cast<const char *>(TableId), 8), {}};
  // Must come before the forwarded call: PatchAmlName sets ClearM27a to 0 at the first M27A, and a
  // later copy would hide that it had been 1.
  std::memcpy(&Request.Context, Context, sizeof(PatchContext));
  gRequests.push_back(Request);
  return gForwardPatch(This, TableGuid, TableId, Callback, Context);
}

// The call's name: the log line up to its '('.
std::vector<std::string> CallNames(const std::vector<std::string> &Calls) {
  std::vector<std::string> Names;
  Names.reserve(Calls.size());
  for (const std::string &Line : Calls) {
    // "GetBool(92) -> FALSE" becomes "GetBool". A line without '(' is kept whole, since substr
    // then runs to its end.
    Names.push_back(Line.substr(0, Line.find('(')));
  }
  return Names;
}

// Gives text such as "M27A@67 ACGE@101", in the order the changes were recorded. The offset is
// that of the name; the data after M27A@67 begins at 71. A table with no changes gives an empty
// string.
std::string ChangedNames(const sim::InstalledTable &Table) {
  std::string Names;
  for (const sim::NameChange &Change : Table.Changes) {
    Names += (Names.empty() ? "" : " ") + Change.Name + "@" + std::to_string(Change.Offset);
  }
  return Names;
}

// Contexts are compared through this text, so a failed check names the field that differs.
std::string ContextText(const PatchContext &C) {
  char Text[96];
  std::snprintf(Text, sizeof Text, "Pbc=%X Duv=%X Azal=%X ClearM27a=%u KeepApge=%u KeepAcge=%u",
                C.PbcValue, C.DuvValue, C.AzalValue, C.ClearM27a, C.KeepApge, C.KeepAcge);
  return Text;
}

// "selector 0x0F forces ZOQDUVRN" -> "Selector0x0FForcesZOQDUVRN", for gtest.
std::string CaseName(const char *Label) {
  std::string Name;
  // True at the start and after any other character, so the next letter is raised. In "0x0F" the
  // digit 0 uses up the turn and the x stays small.
  bool Upper = true;
  for (; *Label != 0; Label++) {
    // The cast is needed because isalnum is undefined for a negative char.
    if (std::isalnum(static_cast<unsigned char>(*Label))) {
      Name += Upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(*Label))) : *Label;
      Upper = false;
    } else {
      Upper = true;
    }
  }
  return Name;
}

}  // namespace

// A platform with both sample SSDTs and both protocols, as bootsim builds it;
// each test changes what it needs before Boot().
class ReadyToBootTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    // The flag outlives a test; left TRUE, it would make the next notification return without a
    // call.
    gReadyToBootHandled = FALSE;
    // GetPcdProtocol keeps the pointer it once found, which would belong to an earlier test's
    // firmware.
    gPcdProtocol = nullptr;
    gRequests.clear();
    Platform().AddTable(gPatchTableGuid, ReadTable("ssdt_zoqduvpg.aml"));
    Platform().AddTable(gPatchTableGuid, ReadTable("ssdt_zoqduvrn.aml"));
    for (const sim::HeldTable &Held : Platform().Tables()) {
      // A file that could not be read gives an empty table and fails here. A fatal failure in
      // SetUp keeps the test body from running.
      ASSERT_EQ(sim::SsdtProblem(Held.Bytes), "") << "sample table missing under " TEST_DATA_DIR;
    }
    // With selector 0x00 the driver patches only if this byte is nonzero, so 1 makes the default
    // boot patch a table.
    Platform().SetConfigByte(0x7B, 1);
    Platform().Install();
    // FALSE for this token makes the driver set ClearM27a to 1.
    Firmware.Pcd().SetBool(92, false);
    Firmware.Pcd().Install();
    // Saved before the next line replaces it; in the other order CatchPatch would forward to
    // itself without end.
    gForwardPatch = Platform().Protocol()->PatchAcpiTable;
    Platform().Protocol()->PatchAcpiTable = CatchPatch;
  }
  void TearDown() override {
    // Reset here as well, so nothing later in the program sees this test's flag or protocol
    // pointer.
    gReadyToBootHandled = FALSE;
    gPcdProtocol = nullptr;
    SimTest::TearDown();
  }

  sim::PlatformTable &Platform() { return Firmware.Platform(); }
  EFI_STATUS Load() { return DriverEntry(&ImageHandle, Firmware.SystemTable()); }
  // Gives 1 while the driver's event is registered, even when the notification has nothing left to
  // do, and 0 if the event was never created.
  std::size_t Signal() { return Firmware.SignalEventGroup(gReadyToBootEventGroupGuid); }
  // A failed ASSERT leaves only this helper and not the test that called it, so the checks after
  // Boot() still run.
  void Boot() {
    ASSERT_EQ(Load(), EFI_SUCCESS);
    ASSERT_EQ(Signal(), 1u);
  }

  // Only its address matters: it serves as a handle that is not null.
  int ImageHandle = 0;
};

TEST_F(ReadyToBootTest, EntryRegistersTheNotificationForTheReadyToBootGroup) {
  // Cleared so that the comparison below proves that the entry point set it.
  gBootServices = nullptr;
  EXPECT_EQ(Load(), EFI_SUCCESS);
  EXPECT_EQ(gBootServices, Firmware.BootServices());
  EXPECT_EQ(Firmware.EventCount(), 1u);
  ASSERT_EQ(Firmware.Calls().size(), 1u);
  EXPECT_EQ(Firmware.Calls()[0],
            "CreateEventEx(type=0x200, tpl=8, notify=set, context=null, "
            "group=7CE88FB3-4BD7-4679-87A8-A8D8DEE50D2B ready-to-boot group) -> EFI_SUCCESS");
  // Another group does not run the notification.
  EXPECT_EQ(Firmware.SignalEventGroup(gPatchTableGuid), 0u);
  // Still the one CreateEventEx line: signalling the other group logged nothing.
  EXPECT_EQ(Firmware.Calls().size(), 1u);
  EXPECT_FALSE(gReadyToBootHandled);
}

TEST_F(ReadyToBootTest, EntryReturnsTheCreateEventExFailureAndDoesNothingElse) {
  Firmware.SetCreateEventStatus(EFI_OUT_OF_RESOURCES);
  EXPECT_EQ(Load(), EFI_OUT_OF_RESOURCES);
  EXPECT_EQ(Firmware.EventCount(), 0u);
  // A failed creation left no event behind, so there is nothing to notify.
  EXPECT_EQ(Signal(), 0u);
  EXPECT_EQ(CallNames(Firmware.Calls()), std::vector<std::string>{"CreateEventEx"});
}

TEST_F(ReadyToBootTest, NotificationCallsInOrderAndPatchesTheDefaultTable) {
  Boot();
  std::vector<std::string> Calls = Firmware.Calls();
  // The 20 callback lines are taken out of this copy to keep the expected list readable; they are
  // counted from the full log further down.
  std::erase_if(Calls, [](const std::string &Line) { return Line.starts_with("PatchAmlName"); });
  // Long call lines are split into adjacent literals on purpose.
  const std::vector<std::string> Expected = {
      // NOLINTNEXTLINE(bugprone-suspicious-missing-comma)
      "CreateEventEx(type=0x200, tpl=8, notify=set, context=null, "
      "group=7CE88FB3-4BD7-4679-87A8-A8D8DEE50D2B ready-to-boot group) -> EFI_SUCCESS",
      "LocateProtocol(3724CF01-00C2-9762-11B3-0EA8AA897200 platform table protocol) -> "
      "EFI_SUCCESS",
      "GetSelector(This) -> 0x00",
      "ReportCode(0x50) -> EFI_SUCCESS",
      "QueryValue(This, 8, 1) -> 0x12345678",
      "LocateProtocol(11B34006-D85B-4D0A-A290-D5A571310EF7 PCD protocol) -> EFI_SUCCESS",
      "GetBool(92) -> FALSE",
      "PatchAcpiTable(This, D303BB6F-7434-41FD-BC8E-0984A03C9B7D table GUID, \"ZOQDUVPG\", "
      "callback, context) -> EFI_SUCCESS",
      "ReportCode(0x51) -> EFI_SUCCESS",
  };
  EXPECT_EQ(Calls, Expected);
  EXPECT_TRUE(gReadyToBootHandled);

  // The callback ran for every name the walker met, between the two reports.
  std::vector<std::string> Names = CallNames(Firmware.Calls());
  auto FirstName = std::find(Names.begin(), Names.end(), "PatchAmlName");
  ASSERT_NE(FirstName, Names.end());
  // The log puts the PatchAcpiTable line before the lines of its callback, although it also
  // carries the call's result.
  EXPECT_EQ(*(FirstName - 1), "PatchAcpiTable");
  EXPECT_EQ(Names.back(), "ReportCode");
  EXPECT_EQ(std::count(Names.begin(), Names.end(), "PatchAmlName"), 20);

  // Only the first M27A, the declared ACGE (not its later reference) and PBC_.
  ASSERT_EQ(Platform().Installed().size(), 1u);
  const sim::InstalledTable &Table = Platform().Installed()[0];
  // Source counts tables in the order SetUp added them, so 0 is ssdt_zoqduvpg.aml.
  EXPECT_EQ(Table.Source, 0u);
  EXPECT_EQ(ChangedNames(Table), "M27A@67 ACGE@101 PBC_@128");
  // The name's four bytes now hold 0x12345678, low byte first.
  EXPECT_EQ(HexBytes(&Table.Bytes[128], 4), "78 56 34 12");
  EXPECT_EQ(sim::ByteSum(Table.Bytes), 0);
}

// Which table is asked for and what the context holds, per platform state.
struct BranchCase {
  const char *Label;
  // Only the exact value 0x0F forces ZOQDUVRN; 0x0E and 0xF0 are treated like 0x00.
  UINT8 Selector;
  // Nonzero allows the patch without the forcing selector and sets KeepApge to 1. With 0x0F and a
  // zero here the table is patched all the same, but with KeepApge 0.
  UINT8 Config7B;
  // Any nonzero value, such as 1 or 0xFF, gives KeepAcge 1.
  UINT8 Config80;
  // TRUE gives ClearM27a 0; FALSE and an absent token both give 1.
  int Pcd92;  // -1: token absent
  // Passed on as the context's first word; 0 there leaves the PBC_ placeholder in the table.
  UINT32 QueryValue;
  const char *TableId;  // nullptr: no patch
  // As the driver handed it over, before the walk. The words are in the order Pbc, Duv, Azal,
  // ClearM27a, KeepApge, KeepAcge.
  PatchContext Context;
  const char *Changed;  // names changed in the installed table
};

// The first 0x0F case changes the most: ClearM27a 1 clears M27A, the two zero Keep words clear
// ACGE and APGE, and the nonzero first word replaces PBC_. With 0x80, 0xFF and a TRUE token under
// the same selector, only PBC_ changes. The second and third words are 0 in each case.
const BranchCase BranchCases[] = {
    {"defaults",
     0x00,
     1,
     0,
     0,
     0x12345678,
     "ZOQDUVPG",
     {0x12345678, 0, 0, 1, 1, 0},
     "M27A@67 ACGE@101 PBC_@128"},
    {"config 0x7B zero, not forced: no patch", 0x00, 0, 0, 0, 0x12345678, nullptr, {}, ""},
    {"selector one below the forcing value", 0x0E, 0, 1, 0, 0x12345678, nullptr, {}, ""},
    {"selector 0x0F forces ZOQDUVRN",
     0x0F,
     0,
     0,
     0,
     0x12345678,
     "ZOQDUVRN",
     {0x12345678, 0, 0, 1, 0, 0},
     "M27A@67 ACGE@101 APGE@107 PBC_@128"},
    {"selector 0x0F with both config bytes set",
     0x0F,
     0x80,
     0xFF,
     1,
     7,
     "ZOQDUVRN",
     {7, 0, 0, 0, 1, 1},
     "PBC_@128"},
    {"other selector with config 0x7B set",
     0xF0,
     0x02,
     0,
     0,
     1,
     "ZOQDUVPG",
     {1, 0, 0, 1, 1, 0},
     "M27A@67 ACGE@101 PBC_@128"},
    {"PCD token 92 TRUE keeps M27A",
     0x00,
     1,
     1,
     1,
     0x12345678,
     "ZOQDUVPG",
     {0x12345678, 0, 0, 0, 1, 1},
     "PBC_@128"},
    {"PCD token 92 absent reads FALSE",
     0x00,
     1,
     1,
     -1,
     0x12345678,
     "ZOQDUVPG",
     {0x12345678, 0, 0, 1, 1, 1},
     "M27A@67 PBC_@128"},
    {"QueryValue 0 keeps PBC_",
     0x00,
     1,
     0,
     0,
     0,
     "ZOQDUVPG",
     {0, 0, 0, 1, 1, 0},
     "M27A@67 ACGE@101"},
};

void PrintTo(const BranchCase &Case, std::ostream *Out) {
  *Out << Case.Label;
}

class ReadyToBootBranchTest : public ReadyToBootTest,
                              public ::testing::WithParamInterface<BranchCase> {};

TEST_P(ReadyToBootBranchTest, ChoosesTheTableAndFillsTheContext) {
  const BranchCase &Case = GetParam();
  // The state has to be in place before Boot(), because the notification reads it while it runs.
  Platform().SetSelector(Case.Selector);
  Platform().SetConfigByte(0x7B, Case.Config7B);
  Platform().SetConfigByte(0x80, Case.Config80);
  Platform().SetQueryValue(Case.QueryValue);
  // SetUp has given the token a value, so the absent case must take it away again.
  if (Case.Pcd92 < 0) {
    Firmware.Pcd().RemoveToken(92);
  } else {
    Firmware.Pcd().SetBool(92, Case.Pcd92 != 0);
  }
  Boot();
  // Also expected where no patch is made: deciding against one uses up the boot's single turn.
  EXPECT_TRUE(gReadyToBootHandled);

  // Without a table the first report is still made, but the driver stops before QueryValue, the
  // PCD lookup and the second report.
  if (Case.TableId == nullptr) {
    const std::vector<std::string> Expected = {"CreateEventEx", "LocateProtocol", "GetSelector",
                                               "ReportCode"};
    EXPECT_EQ(CallNames(Firmware.Calls()), Expected);
    EXPECT_EQ(Platform().ReportedCodes(), std::vector<UINTN>{0x50});
    EXPECT_TRUE(gRequests.empty());
    EXPECT_TRUE(Platform().Installed().empty());
    return;
  }
  ASSERT_EQ(gRequests.size(), 1u);
  EXPECT_EQ(gRequests[0].TableId, Case.TableId);
  EXPECT_EQ(ContextText(gRequests[0].Context), ContextText(Case.Context));
  EXPECT_EQ(Platform().ReportedCodes(), (std::vector<UINTN>{0x50, 0x51}));
  ASSERT_EQ(Platform().Installed().size(), 1u);
  // Reads the ID from the installed bytes, so it shows which table was really taken and not just
  // which was asked for.
  EXPECT_EQ(sim::OemTableId(Platform().Installed()[0].Bytes), Case.TableId);
  EXPECT_EQ(ChangedNames(Platform().Installed()[0]), Case.Changed);
}

// GoogleTest wants parameter names that are unique and free of spaces and punctuation, so two
// labels may not differ in those alone.
INSTANTIATE_TEST_SUITE_P(Branches, ReadyToBootBranchTest, ::testing::ValuesIn(BranchCases),
                         [](const auto &Info) { return CaseName(Info.param.Label); });

TEST_F(ReadyToBootTest, WithoutThePcdProtocolM27aStaysAndThePatchGoesOn) {
  Firmware.Pcd().Uninstall();
  Boot();
  std::vector<std::string> Names = CallNames(Firmware.Calls());
  EXPECT_EQ(std::count(Names.begin(), Names.end(), "GetBool"), 0);
  EXPECT_NE(std::find(Firmware.Calls().begin(), Firmware.Calls().end(),
                      "LocateProtocol(11B34006-D85B-4D0A-A290-D5A571310EF7 PCD protocol) -> "
                      "EFI_NOT_FOUND"),
            Firmware.Calls().end());
  ASSERT_EQ(gRequests.size(), 1u);
  // A missing protocol gives 0, while a protocol without the token gives 1. Keep the two cases
  // apart when changing the lookup.
  EXPECT_EQ(gRequests[0].Context.ClearM27a, 0u);
  EXPECT_EQ(Platform().ReportedCodes(), (std::vector<UINTN>{0x50, 0x51}));
  ASSERT_EQ(Platform().Installed().size(), 1u);
  EXPECT_EQ(ChangedNames(Platform().Installed()[0]), "ACGE@101 PBC_@128");
}

TEST_F(ReadyToBootTest, WithoutAConfigurationRecordTheBytesReadAsZero) {
  Platform().Protocol()->PlatformConfig = nullptr;
  Boot();
  // Selector 0x00 and a 0x7B byte read as zero mean no patch.
  EXPECT_TRUE(gRequests.empty());
  // Lets the event that is already registered do its work a second time, so Load() is not
  // repeated.
  gReadyToBootHandled = FALSE;
  Platform().SetSelector(0x0F);
  ASSERT_EQ(Signal(), 1u);
  ASSERT_EQ(gRequests.size(), 1u);
  // Both Keep words are 0 because their bytes read as zero; ClearM27a is 1 from token 92, which is
  // independent of the record.
  EXPECT_EQ(ContextText(gRequests[0].Context), ContextText({0x12345678, 0, 0, 1, 0, 0}));
}

TEST_F(ReadyToBootTest, WithoutThePlatformProtocolNothingIsPatchedNorRetried) {
  Platform().Uninstall();
  Boot();
  EXPECT_EQ(CallNames(Firmware.Calls()),
            (std::vector<std::string>{"CreateEventEx", "LocateProtocol"}));
  // Set even though the lookup failed, which is why installing the protocol afterwards changes
  // nothing.
  EXPECT_TRUE(gReadyToBootHandled);
  Platform().Install();
  Firmware.ClearCalls();
  // The event is still notified, but the flag makes the notification return before its first call.
  EXPECT_EQ(Signal(), 1u);
  EXPECT_TRUE(Firmware.Calls().empty());
  EXPECT_TRUE(Platform().Installed().empty());
}

TEST_F(ReadyToBootTest, LaterSignalsMakeNoCall) {
  Boot();
  Firmware.ClearCalls();
  for (int Again = 0; Again < 3; Again++) {
    EXPECT_EQ(Signal(), 1u);
  }
  EXPECT_TRUE(Firmware.Calls().empty());
  EXPECT_EQ(Platform().PatchCalls(), 1u);
  EXPECT_EQ(Platform().Installed().size(), 1u);
  EXPECT_TRUE(gReadyToBootHandled);
}

TEST_F(ReadyToBootTest, PcdProtocolIsLookedUpUntilFoundThenKept) {
  // GetPcdProtocol goes through this global, which DriverEntry normally sets; this test does not
  // load the driver.
  gBootServices = Firmware.BootServices();
  Firmware.Pcd().Uninstall();
  EXPECT_EQ(GetPcdProtocol(), nullptr);
  EXPECT_EQ(GetPcdProtocol(), nullptr);
  Firmware.Pcd().Install();
  EXPECT_EQ(GetPcdProtocol(), Firmware.Pcd().Protocol());
  EXPECT_EQ(GetPcdProtocol(), Firmware.Pcd().Protocol());
  std::vector<std::string> Names = CallNames(Firmware.Calls());
  // Four requests make three lookups: two that fail, one that succeeds, and a last one answered
  // from gPcdProtocol. A failure is not remembered.
  EXPECT_EQ(std::count(Names.begin(), Names.end(), "LocateProtocol"), 3);
}

// The driver takes no pool memory, so an exhausted pool changes nothing.
TEST_F(ReadyToBootTest, AllocatesNothingAndPatchesWithAnExhaustedPool) {
  Firmware.FailAllocation(1, true);
  Boot();
  EXPECT_EQ(Firmware.TotalAllocations(), 0u);
  ASSERT_EQ(Platform().Installed().size(), 1u);
  EXPECT_EQ(ChangedNames(Platform().Installed()[0]), "M27A@67 ACGE@101 PBC_@128");
}

// One name seen by PatchAmlName: the byte before, the four name bytes and the
// byte after, with the context before and after the call.
struct NameCase {
  const char *Label;
  // The name starts at index 1, so the byte before it can be read as the one just ahead of the
  // name pointer.
  UINT8 Bytes[6];
  PatchContext Context;
  UINT8 Expected[6];
  // Differs from Context only where M27A was cleared: ClearM27a goes from 1 to 0, which limits the
  // rule to the first M27A.
  PatchContext ContextAfter;
};

constexpr UINT8 N = 0x08;  // NameOp: a declaration
constexpr UINT8 S = 0x70;  // StoreOp: a reference

// M27A is cleared whatever byte stands before it, while ACGE and APGE need NameOp there and their
// own Keep word at 0. The placeholders depend only on their own word being nonzero: 0xA1B2C3D4
// turns PBC_ into D4 C3 B2 A1, and 0 leaves it even when the other words are 9.
const NameCase NameCases[] = {
    {"M27A cleared, context word cleared",
     {N, 'M', '2', '7', 'A', 1},
     {0, 0, 0, 1, 0, 0},
     {N, 'M', '2', '7', 'A', 0},
     {0, 0, 0, 0, 0, 0}},
    {"M27A cleared without NameOp too",
     {S, 'M', '2', '7', 'A', 1},
     {0, 0, 0, 1, 1, 1},
     {S, 'M', '2', '7', 'A', 0},
     {0, 0, 0, 0, 1, 1}},
    {"M27A kept when ClearM27a is 0",
     {N, 'M', '2', '7', 'A', 1},
     {5, 5, 5, 0, 0, 0},
     {N, 'M', '2', '7', 'A', 1},
     {5, 5, 5, 0, 0, 0}},
    {"ACGE declared, KeepAcge 0",
     {N, 'A', 'C', 'G', 'E', 1},
     {0, 0, 0, 0, 1, 0},
     {N, 'A', 'C', 'G', 'E', 0},
     {0, 0, 0, 0, 1, 0}},
    {"ACGE declared, KeepAcge 1",
     {N, 'A', 'C', 'G', 'E', 1},
     {0, 0, 0, 0, 0, 1},
     {N, 'A', 'C', 'G', 'E', 1},
     {0, 0, 0, 0, 0, 1}},
    {"ACGE referred to",
     {S, 'A', 'C', 'G', 'E', 1},
     {0, 0, 0, 0, 0, 0},
     {S, 'A', 'C', 'G', 'E', 1},
     {0, 0, 0, 0, 0, 0}},
    {"APGE declared, KeepApge 0",
     {N, 'A', 'P', 'G', 'E', 1},
     {0, 0, 0, 0, 0, 1},
     {N, 'A', 'P', 'G', 'E', 0},
     {0, 0, 0, 0, 0, 1}},
    {"APGE declared, KeepApge 1",
     {N, 'A', 'P', 'G', 'E', 1},
     {0, 0, 0, 0, 1, 0},
     {N, 'A', 'P', 'G', 'E', 1},
     {0, 0, 0, 0, 1, 0}},
    {"APGE referred to",
     {S, 'A', 'P', 'G', 'E', 1},
     {0, 0, 0, 0, 0, 0},
     {S, 'A', 'P', 'G', 'E', 1},
     {0, 0, 0, 0, 0, 0}},
    {"AZAL replaced little-endian",
     {0x0C, 'A', 'Z', 'A', 'L', 0x08},
     {0, 0, 0x11223344, 0, 0, 0},
     {0x0C, 0x44, 0x33, 0x22, 0x11, 0x08},
     {0, 0, 0x11223344, 0, 0, 0}},
    {"PBC_ replaced little-endian",
     {0x0C, 'P', 'B', 'C', '_', 0x08},
     {0xA1B2C3D4, 0, 0, 0, 0, 0},
     {0x0C, 0xD4, 0xC3, 0xB2, 0xA1, 0x08},
     {0xA1B2C3D4, 0, 0, 0, 0, 0}},
    {"DUV_ replaced little-endian",
     {0x0C, 'D', 'U', 'V', '_', 0x08},
     {0, 0x01020304, 0, 0, 0, 0},
     {0x0C, 0x04, 0x03, 0x02, 0x01, 0x08},
     {0, 0x01020304, 0, 0, 0, 0}},
    {"placeholder kept when its own word is 0",
     {0x0C, 'P', 'B', 'C', '_', 0x08},
     {0, 9, 9, 9, 9, 9},
     {0x0C, 'P', 'B', 'C', '_', 0x08},
     {0, 9, 9, 9, 9, 9}},
    {"case differs",
     {N, 'm', '2', '7', 'a', 1},
     {0, 0, 0, 1, 0, 0},
     {N, 'm', '2', '7', 'a', 1},
     {0, 0, 0, 1, 0, 0}},
    {"last byte differs",
     {N, 'A', 'C', 'G', 'F', 1},
     {0, 0, 0, 0, 0, 0},
     {N, 'A', 'C', 'G', 'F', 1},
     {0, 0, 0, 0, 0, 0}},
    {"first byte differs",
     {0x0C, 'Q', 'B', 'C', '_', 0x08},
     {7, 7, 7, 7, 7, 7},
     {0x0C, 'Q', 'B', 'C', '_', 0x08},
     {7, 7, 7, 7, 7, 7}},
};

void PrintTo(const NameCase &Case, std::ostream *Out) {
  *Out << Case.Label;
}

class PatchAmlNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(PatchAmlNameTest, AppliesTheFirstMatchingRule) {
  const NameCase &Case = GetParam();
  UINT8 Bytes[6];
  // Works on a copy, since the callback writes in place and the cases are const.
  std::memcpy(Bytes, Case.Bytes, sizeof Bytes);
  PatchContext Context = Case.Context;
  // FALSE is expected after a change too, because TRUE would end the walk and leave later names
  // unpatched. A null table is enough here: one-byte constants and placeholders are handled
  // without one.
  EXPECT_EQ(PatchAmlName(nullptr, Bytes + 1, &Context), FALSE);
  EXPECT_EQ(HexBytes(Bytes, 6), HexBytes(Case.Expected, 6));
  EXPECT_EQ(ContextText(Context), ContextText(Case.ContextAfter));
}

INSTANTIATE_TEST_SUITE_P(Names, PatchAmlNameTest, ::testing::ValuesIn(NameCases),
                         [](const auto &Info) { return CaseName(Info.param.Label); });

// The data after a name that a clearing rule meets, in a table that ends
// right after it: what becomes zero and what is left alone.
struct DataCase {
  const char *Label;
  UINT8 ByteBefore;
  const char *Name;
  std::vector<UINT8> Data;
  std::vector<UINT8> Expected;
  const char *Header = "SSDT";  // nullptr: the callback is given no table
};

const UINT32 Clear = 1;
// The prefix stays and only the value becomes zero, so the AML keeps its length: 0B 34 12 turns
// into 0B 00 00. The value must also end inside the table. Data starts at 41, so 0B FF FF ends
// exactly at length 44 and is cleared, while 0C 01 02 03 would need a byte beyond length 45 and is
// left alone.
const DataCase DataCases[] = {
    {"One becomes Zero", N, "M27A", {0x01, 0x08}, {0x00, 0x08}},
    {"Ones becomes Zero", N, "ACGE", {0xFF}, {0x00}},
    {"a byte's value", N, "M27A", {0x0A, 0x02, 0x08}, {0x0A, 0x00, 0x08}},
    {"a word's value", N, "ACGE", {0x0B, 0x34, 0x12, 0x5B}, {0x0B, 0x00, 0x00, 0x5B}},
    {"a dword's value", N, "APGE", {0x0C, 0x78, 0x56, 0x34, 0x12}, {0x0C, 0, 0, 0, 0}},
    {"a qword's value",
     N,
     "M27A",
     {0x0E, 1, 2, 3, 4, 5, 6, 7, 8, 0x08},
     {0x0E, 0, 0, 0, 0, 0, 0, 0, 0, 0x08}},
    {"a word ending the table", N, "ACGE", {0x0B, 0xFF, 0xFF}, {0x0B, 0x00, 0x00}},
    {"a dword past the table's end", N, "ACGE", {0x0C, 1, 2, 3}, {0x0C, 1, 2, 3}},
    {"a buffer",
     N,
     "ACGE",
     {0x11, 0x05, 0x0A, 0x02, 0x01, 0x02},
     {0x11, 0x05, 0x0A, 0x02, 0x01, 0x02}},
    {"a package", N, "APGE", {0x12, 0x03, 0x01, 0x01}, {0x12, 0x03, 0x01, 0x01}},
    {"a string", N, "ACGE", {0x0D, 'O', 'n', 0x00}, {0x0D, 'O', 'n', 0x00}},
    {"what follows a reference", S, "M27A", {0x60, 0x08}, {0x60, 0x08}},
    {"a prefix-like byte after a reference", 0x2E, "M27A", {0x0A, 0x05}, {0x0A, 0x05}},
    {"a dword with no table given", N, "APGE", {0x0C, 1, 2, 3, 4}, {0x0C, 1, 2, 3, 4}, nullptr},
    {"a dword in no SSDT", N, "APGE", {0x0C, 1, 2, 3, 4}, {0x0C, 1, 2, 3, 4}, "DSDT"},
};

void PrintTo(const DataCase &Case, std::ostream *Out) {
  *Out << Case.Label;
}

class ClearedDataTest : public ::testing::TestWithParam<DataCase> {};

// The table: a header, the byte before, the name and the data, which ends it.
TEST_P(ClearedDataTest, ZeroesOnlyWhatKeepsTheAmlWhole) {
  const DataCase &Case = GetParam();
  std::vector<UINT8> Table(36);
  // A case without a header still gets the signature, so the null pointer passed below is what
  // makes the difference.
  std::memcpy(Table.data(), Case.Header != nullptr ? Case.Header : "SSDT", 4);
  // Lands at offset 36, which puts the name at 37 and the data at 41, the indexes used below.
  Table.push_back(Case.ByteBefore);
  Table.insert(Table.end(), Case.Name, Case.Name + 4);
  Table.insert(Table.end(), Case.Data.begin(), Case.Data.end());
  // Taken once the data is in, so the length field covers the table to its last byte.
  UINT32 Length = UINT32(Table.size());
  std::memcpy(&Table[4], &Length, 4);
  // Asks for a block no larger than the table, so a memory checker can notice a read past the end.
  // It may move the bytes and must come before pointers into them are taken.
  Table.shrink_to_fit();

  // With both Keep words 0 and ClearM27a 1, the rules for M27A, ACGE and APGE are all ready to
  // clear.
  PatchContext Context = {0, 0, 0, Clear, 0, 0};
  EXPECT_EQ(PatchAmlName(Case.Header != nullptr ? Table.data() : nullptr, &Table[37], &Context),
            FALSE);
  EXPECT_EQ(HexBytes(&Table[41], Case.Data.size()),
            HexBytes(Case.Expected.data(), Case.Expected.size()));
  // M27A's one turn is taken, whether its data was cleared or left alone.
  EXPECT_EQ(Context.ClearM27a, std::string(Case.Name) == "M27A" ? 0u : Clear);
}

INSTANTIATE_TEST_SUITE_P(Data, ClearedDataTest, ::testing::ValuesIn(DataCases),
                         [](const auto &Info) { return CaseName(Info.param.Label); });

// A first argument that cannot be the header of the name's table is not
// taken for one: prefixed integers are then left alone.
TEST(ClearedDataTest, TakesNoTableThatCannotHoldTheName) {
  // The fifth byte is the low byte of the length field, which therefore reads 64; the rest of the
  // array is zero.
  UINT8 Bytes[64] = {'S', 'S', 'D', 'T', sizeof Bytes};
  UINT8 *Name = Bytes + 40;
  const UINT8 Declaration[] = {0x08, 'A', 'C', 'G', 'E', 0x0B, 0x34, 0x12};
  // Starts one byte early so that NameOp lands at 39, just before the name at 40; the data follows
  // at 44.
  std::memcpy(Name - 1, Declaration, sizeof Declaration);
  // Three bytes: the 0B prefix and its two value bytes.
  EXPECT_EQ(AmlClearableData(Bytes, Name), 3u);
  EXPECT_EQ(AmlClearableData(Bytes + 8, Name), 0u);  // no room for a header before the name
  EXPECT_EQ(AmlClearableData(Name + 1, Name), 0u);   // after the name
  // The value's last byte is at index 46, so the length would have to be at least 47.
  Bytes[4] = 46;                                     // a length that leaves out the value's end
  EXPECT_EQ(AmlClearableData(Bytes, Name), 0u);
  Name[4] = 0x01;
  EXPECT_EQ(AmlClearableData(nullptr, Name), 1u);  // a one-byte constant needs no table
}
