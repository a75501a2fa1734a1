// The node scanner in each of its uses: a node up to the terminator, a node
// standing alone in a slice that is not terminated, a parameter's place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fromtext/NodeText.h"

namespace {

constexpr UINTN Nowhere = NODE_TEXT_NOWHERE;

TEST(NodeTextTest, ScanNodeFindsTheEndTheKeywordAndTheDepth) {
  struct Case {
    const char16_t *Text;
    UINTN Start, End, Depth, Open, Close;
    BOOLEAN Stray;
  } const Cases[] = {
      {u"Pci(0x1,0x2)/Ata(0x0)", 0, 12, 0, 3, 11, FALSE},
      {u"Pci(0x1,0x2)/Ata(0x0)", 13, 21, 0, 16, 20, FALSE},
      {u"F(a/b,(c))x,y", 0, 11, 0, 1, 9, FALSE},  // separators inside count for nothing
      {u"\\EFI\\BOOT", 0, 9, 0, Nowhere, Nowhere, FALSE},
      {u"a)b", 0, 1, 0, Nowhere, Nowhere, TRUE},
      {u"Pci(0x1,(0x2)", 0, 13, 1, 3, Nowhere, FALSE},
      {u"", 0, 0, 0, Nowhere, Nowhere, FALSE},
  };
  for (const Case &C : Cases) {
    NodeSpan Span = ScanNode(reinterpret_cast<const CHAR16 *>(C.Text), C.Start);
    std::string Label(C.Text, C.Text + std::char_traits<char16_t>::length(C.Text));
    EXPECT_EQ(Span.End, C.End) << Label;
    EXPECT_EQ(Span.Depth, C.Depth) << Label;
    EXPECT_EQ(Span.Open, C.Open) << Label;
    EXPECT_EQ(Span.Close, C.Close) << Label;
    EXPECT_EQ(Span.Stray, C.Stray) << Label;
  }
}

// Each slice is copied to a block of exactly its length, so that a read past
// it is an AddressSanitizer error.
TEST(NodeTextTest, IsOneNodeReadsOnlyItsSlice) {
  struct Case {
    std::u16string Text;
    BOOLEAN One;
    UINTN Keyword;
  } const Cases[] = {
      {u"Pci(0x1,0x2)", TRUE, 3},
      {u"VenHw(12345678-1234-1234-1234-123456789ABC,A/B)", TRUE, 5},
      {u"\\EFI\\BOOT\\BOOTX64.EFI", TRUE, 0},
      {u"Pci(0x1)x", TRUE, 0},                    // more after the ')': a file name
      {u"My File(1)", TRUE, 0},                   // no keyword characters before the '('
      {std::u16string(u"Pci(0\0)", 7), TRUE, 3},  // a 0 is a character of the slice
      {u"Pci(0x1)/Ata(0x0)", FALSE, 0},
      {u"a,b", FALSE, 0},
      {u"Pci(0x1", FALSE, 0},
      {u"Pci)0x1(", FALSE, 0},
  };
  for (const Case &C : Cases) {
    std::vector<CHAR16> Slice(C.Text.begin(), C.Text.end());
    UINTN Keyword = 99;
    EXPECT_EQ(IsOneNode(Slice.data(), Slice.size(), &Keyword), C.One)
        << std::string(C.Text.begin(), C.Text.end());
    if (C.One) {
      EXPECT_EQ(Keyword, C.Keyword) << std::string(C.Text.begin(), C.Text.end());
    }
  }
}

TEST(NodeTextTest, ParameterOffsetCountsTheNodesOwnCommas) {
  const std::u16string Node = u"Uri(http://a/b?c=1,2)";
  std::vector<CHAR16> Slice(Node.begin(), Node.end());
  EXPECT_EQ(ParameterOffset(Slice.data(), Slice.size(), 1), 4u);
  EXPECT_EQ(ParameterOffset(Slice.data(), Slice.size(), 2), 19u);
  EXPECT_EQ(ParameterOffset(Slice.data(), Slice.size(), 3), 20u);  // past the last: the ')'
  const std::u16string Empty = u"Pci()";
  std::vector<CHAR16> EmptySlice(Empty.begin(), Empty.end());
  EXPECT_EQ(ParameterOffset(EmptySlice.data(), EmptySlice.size(), 2), 4u);
  EXPECT_EQ(ParameterOffset(nullptr, 0, 1), 0u);  // nothing to read
}

}  // namespace
