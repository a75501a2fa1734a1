// The formatter table: its rows in order, the pairs it leaves out, and the
// raw form for nodes too short for the fields their formatter reads.
#include <cstdio>
#include <set>
#include <string>
#include <utility>

#include "NodeText.h"

using FormatterTableTest = SimTest;

TEST_F(FormatterTableTest, HoldsTheRowsInOrderAndCloses) {
  const std::pair<int, int> Rows[FORMATTER_COUNT] = {
      {0x01, 0x01}, {0x01, 0x02}, {0x01, 0x03}, {0x01, 0x04}, {0x01, 0x05}, {0x01, 0x06},
      {0x02, 0x01}, {0x02, 0x02}, {0x02, 0x03}, {0x03, 0x01}, {0x03, 0x02}, {0x03, 0x03},
      {0x03, 0x15}, {0x03, 0x16}, {0x03, 0x17}, {0x03, 0x19}, {0x03, 0x1A}, {0x03, 0x1D},
      {0x03, 0x04}, {0x03, 0x05}, {0x03, 0x10}, {0x03, 0x11}, {0x03, 0x0F}, {0x03, 0x12},
      {0x03, 0x06}, {0x03, 0x0B}, {0x03, 0x0C}, {0x03, 0x0D}, {0x03, 0x09}, {0x03, 0x0E},
      {0x03, 0x0A}, {0x03, 0x13}, {0x03, 0x14}, {0x03, 0x1F}, {0x03, 0x18}, {0x03, 0x1B},
      {0x03, 0x1C}, {0x03, 0x1E}, {0x04, 0x01}, {0x04, 0x02}, {0x04, 0x03}, {0x04, 0x05},
      {0x04, 0x04}, {0x04, 0x07}, {0x04, 0x06}, {0x04, 0x08}, {0x04, 0x09}, {0x05, 0x01},
      {0x7F, 0x01},
  };
  std::set<std::pair<int, int>> Seen;
  for (int Index = 0; Index < FORMATTER_COUNT; Index++) {
    const FormatterRow &Row = FormatterTable[Index];
    EXPECT_EQ(std::make_pair(int{Row.Type}, int{Row.SubType}), Rows[Index]) << "row " << Index;
    EXPECT_NE(Row.Formatter, nullptr) << "row " << Index;
    EXPECT_TRUE(Seen.insert({Row.Type, Row.SubType}).second) << "row " << Index << " repeats";
  }
  const FormatterRow &Closing = FormatterTable[FORMATTER_COUNT];
  EXPECT_EQ(Closing.Type, 0);
  EXPECT_EQ(Closing.SubType, 0);
  EXPECT_EQ(Closing.Formatter, nullptr);
}

TEST_F(FormatterTableTest, LeavesOutThePairsWithoutAFormatter) {
  const std::pair<int, int> Absent[] = {{0x03, 0x07}, {0x03, 0x08}, {0x03, 0x20}, {0x03, 0xFF},
                                        {0x7F, 0xFF}, {0x00, 0x00}, {0x06, 0x01}, {0x01, 0x07}};
  for (auto [Type, SubType] : Absent) {
    EXPECT_EQ(FindFormatter(Type, SubType), nullptr) << Type << "/" << SubType;
  }
}

struct ShortCase {
  std::uint8_t Type;
  std::uint8_t SubType;
  std::uint16_t MinimumLength;  // the fixed fields the formatter reads
  const char *Keyword;          // of the raw form
};

class ShortNodeTest : public SimTestWithParam<ShortCase> {};

// One byte short of the fixed fields gives the raw form with every byte; the
// exact length gives the formatter's own text. The node is allocated exactly,
// so a formatter reading past it fails under ASan.
TEST_P(ShortNodeTest, ShortNodeGivesTheRawForm) {
  const ShortCase &Case = GetParam();
  std::vector<std::uint8_t> Node(Case.MinimumLength - 1u, 0);
  Node[0] = Case.Type;
  Node[1] = Case.SubType;
  Node[2] = static_cast<std::uint8_t>(Node.size());
  char Head[32];
  std::snprintf(Head, sizeof Head, "%s(0x%X", Case.Keyword, Case.SubType);
  std::string Raw = Head;
  if (Node.size() > 4) {
    Raw += "," + std::string(2 * (Node.size() - 4), '0');
  }
  EXPECT_EQ(TextOfNode(Node, TRUE, TRUE), Raw + ")");

  Node.push_back(0);
  Node[2] = static_cast<std::uint8_t>(Node.size());
  EXPECT_EQ(TextOfNode(Node, FALSE, FALSE).rfind(Case.Keyword, 0), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    HardwareAcpiAndMessagingBus, ShortNodeTest,
    ::testing::Values(
        ShortCase{0x01, 0x01, 6, "HardwarePath"}, ShortCase{0x01, 0x02, 5, "HardwarePath"},
        ShortCase{0x01, 0x03, 24, "HardwarePath"}, ShortCase{0x01, 0x04, 20, "HardwarePath"},
        ShortCase{0x01, 0x05, 8, "HardwarePath"}, ShortCase{0x01, 0x06, 13, "HardwarePath"},
        ShortCase{0x02, 0x01, 12, "AcpiPath"}, ShortCase{0x02, 0x02, 16, "AcpiPath"},
        ShortCase{0x02, 0x03, 8, "AcpiPath"}, ShortCase{0x03, 0x01, 8, "Msg"},
        ShortCase{0x03, 0x02, 8, "Msg"}, ShortCase{0x03, 0x03, 24, "Msg"},
        ShortCase{0x03, 0x15, 24, "Msg"}, ShortCase{0x03, 0x16, 24, "Msg"},
        ShortCase{0x03, 0x17, 16, "Msg"}, ShortCase{0x03, 0x19, 6, "Msg"},
        ShortCase{0x03, 0x1A, 5, "Msg"}, ShortCase{0x03, 0x1D, 5, "Msg"},
        ShortCase{0x03, 0x04, 16, "Msg"}, ShortCase{0x03, 0x11, 5, "Msg"},
        ShortCase{0x03, 0x12, 10, "Msg"}, ShortCase{0x03, 0x06, 8, "Msg"},
        ShortCase{0x03, 0x09, 48, "Msg"}, ShortCase{0x03, 0x0E, 19, "Msg"},
        ShortCase{0x03, 0x0A, 20, "Msg"}, ShortCase{0x04, 0x03, 20, "MediaPath"}));
