// The formatter table: each pair once, the pairs it leaves out, and the raw
// form for nodes too short for the fields their formatter reads.
#include <cstdio>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <utility>

#include "NodeText.h"
#include "devpath/NodeKinds.h"

using FormatterTableTest = SimTest;

TEST_F(FormatterTableTest, HoldsEachPairOnceAndCloses) {
  std::set<std::pair<int, int>> Seen;
  for (int Index = 0; Index < FORMATTER_COUNT; Index++) {
    const FormatterRow &Row = FormatterTable[Index];
    EXPECT_NE(Row.Formatter, nullptr) << "row " << Index;
    EXPECT_TRUE(Seen.insert({Row.Type, Row.SubType}).second) << "row " << Index << " repeats";
  }
  const FormatterRow &Closing = FormatterTable[FORMATTER_COUNT];
  EXPECT_EQ(Closing.Type, 0);
  EXPECT_EQ(Closing.SubType, 0);
  EXPECT_EQ(Closing.Formatter, nullptr);
}

TEST_F(FormatterTableTest, LeavesOutThePairsWithoutAFormatter) {
  const std::pair<int, int> Absent[] = {{0x03, 0x07}, {0x03, 0x08}, {0x03, 0x21}, {0x03, 0xFF},
                                        {0x7F, 0xFF}, {0x00, 0x00}, {0x06, 0x01}, {0x01, 0x07}};
  for (auto [Type, SubType] : Absent) {
    EXPECT_EQ(FindFormatter(Type, SubType), nullptr) << Type << "/" << SubType;
  }
}

TEST_F(FormatterTableTest, LookupFindsWhatAScanFinds) {
  for (int Type = 0; Type < 256; Type++) {
    for (int SubType = 0; SubType < 256; SubType++) {
      ASSERT_EQ(FormatterOf(Type, SubType), FindFormatter(Type, SubType)) << Type << "/" << SubType;
    }
  }
}

// The generic keyword a raw node of the type starts with.
std::string RawKeyword(std::uint8_t Type) {
  for (const TypeNameRow *Row = TypeNameTable; Row->Keyword != nullptr; Row++) {
    if (Row->Type == Type) {
      return Narrow(Row->Keyword);
    }
  }
  return "Path";
}

// For every kind with a formatter: one byte short of the fixed fields gives
// the raw form with every byte; the exact length gives the formatter's own
// text. The node is allocated exactly, so a formatter reading past it fails
// under ASan. (A kind whose fields end with the header has no shorter node.)
TEST_F(FormatterTableTest, NodeShorterThanItsFieldsGivesTheRawForm) {
  for (const NodeKindRow &Kind : NodeKinds) {
    if ((Kind.Sides & KindHasFormatter) == 0 || Kind.MinimumLength <= 4) {
      continue;
    }
    std::vector<std::uint8_t> Node(Kind.MinimumLength - 1u, 0);
    Node[0] = Kind.Type;
    Node[1] = Kind.SubType;
    Node[2] = static_cast<std::uint8_t>(Node.size());
    std::string Keyword = RawKeyword(Kind.Type);
    char Head[32];
    std::snprintf(Head, sizeof Head, "(0x%X", Kind.SubType);
    std::string Raw = Keyword + Head;
    if (Node.size() > 4) {
      Raw += "," + std::string(2 * (Node.size() - 4), '0');
    }
    EXPECT_EQ(TextOfNode(Node, TRUE, TRUE), Raw + ")") << Kind.Name;

    Node.push_back(0);
    Node[2] = static_cast<std::uint8_t>(Node.size());
    EXPECT_EQ(TextOfNode(Node, FALSE, FALSE).rfind(Keyword + "(", 0), std::string::npos)
        << Kind.Name;
  }
}

// The walk looks for control characters only in the texts of rows that show
// the node's own characters. Random nodes of every other kind, at its length
// and longer, in each form, must print none.
TEST_F(FormatterTableTest, OnlyRowsShowingNodeTextPrintControls) {
  std::mt19937 Random(28);
  int Checked = 0;
  for (const FormatterRow *Row = FormatterTable; Row->Formatter != nullptr; Row++) {
    NodeKind Kind = FindNodeKind(Row->Type, Row->SubType);
    if (Row->ShowsNodeText || Kind == NODE_KIND_COUNT) {
      continue;
    }
    for (int Round = 0; Round < 300; Round++) {
      std::size_t Length = NodeKinds[Kind].Length + Random() % 40;
      std::unique_ptr<std::uint8_t[]> Node(new std::uint8_t[Length]);
      for (std::size_t Index = 4; Index < Length; Index++) {
        // Every other node leans to the bytes that make controls: 0, 0x1B, 0x7F, 0x9B.
        static const std::uint8_t Leaning[] = {0x00, 0x1B, 0x7F, 0x9B, 0x20, 0x41};
        Node[Index] = static_cast<std::uint8_t>(Round % 2 == 0 ? Random() : Leaning[Random() % 6]);
      }
      Node[0] = Row->Type;
      Node[1] = Row->SubType;
      Node[2] = static_cast<std::uint8_t>(Length);
      Node[3] = static_cast<std::uint8_t>(Length >> 8);
      TextBuffer Buffer = {};
      Row->Formatter(&Buffer, reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL *>(Node.get()),
                     Round % 2, Round % 4 >= 2);
      if (Buffer.Text != nullptr) {
        ASSERT_FALSE(TextHoldsControls(&Buffer, 0))
            << NodeKinds[Kind].Name << ": " << Narrow(Buffer.Text);
        PoolFree(Buffer.Text);
      }
      Checked++;
    }
  }
  EXPECT_GT(Checked, 0);
}
