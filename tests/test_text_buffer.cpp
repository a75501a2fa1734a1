// The growable text buffer: growth rule, failed growth, buffers sized ahead,
// and the raw form of a node that has no formatter or is too short for its own.
#include <cstring>
#include <string>

#include "NodeText.h"
#include "devpath/Characters.h"
#include "totext/Formatters.h"

using TextBufferTest = SimTest;

namespace {
std::string TextOf(const TextBuffer &Buffer) {
  return Buffer.Text == nullptr ? "<null>" : Narrow(Buffer.Text);
}
}  // namespace

TEST_F(TextBufferTest, EmptyTextGivesANewBufferItsFirstBlock) {
  TextBuffer Buffer = {};
  ASSERT_NE(AppendFormatted(&Buffer, u""), nullptr);
  EXPECT_EQ(TextOf(Buffer), "");
  EXPECT_EQ(Buffer.Count, 0u);
  EXPECT_EQ(Buffer.Capacity, 2u);
  PoolFree(Buffer.Text);
}

// A block that grows doubles, or takes just the text and its terminator when
// that is more.
TEST_F(TextBufferTest, GrowsByDoublingOrToTheTextItMustHold) {
  TextBuffer Buffer = {};
  EXPECT_EQ(AppendFormatted(&Buffer, u"Pci(0x%x,0x%x)", 0x1F, 0x2), Buffer.Text);
  EXPECT_EQ(TextOf(Buffer), "Pci(0x1F,0x2)");
  EXPECT_EQ(Buffer.Count, 13u);
  EXPECT_EQ(Buffer.Capacity, 28u);
  PoolFree(Buffer.Text);

  struct Step {
    const CHAR16 *Piece;
    UINTN Count;
    UINTN Capacity;
  };
  const Step Steps[] = {{u"abcde", 5, 12},
                        {u"fgh", 8, 24},
                        {u"ijkl", 12, 48},
                        {u"mnopqrstuvwxyz0123456789", 36, 96},
                        {u"", 36, 96}};
  Buffer = {};
  for (const Step &Step : Steps) {
    AppendFormatted(&Buffer, u"%s", Step.Piece);
    EXPECT_EQ(Buffer.Count, Step.Count) << Narrow(Step.Piece);
    EXPECT_EQ(Buffer.Capacity, Step.Capacity) << Narrow(Step.Piece);
  }
  EXPECT_EQ(TextOf(Buffer), "abcdefghijklmnopqrstuvwxyz0123456789");
  PoolFree(Buffer.Text);
}

TEST_F(TextBufferTest, ExactFitKeepsTheBlockAndPutsTheTerminatorInItsLastSlot) {
  TextBuffer Buffer = {};
  AppendFormatted(&Buffer, u"abcde");
  AppendFormatted(&Buffer, u"fgh");  // Capacity 24: room for 11 characters and the terminator
  CHAR16 *Block = Buffer.Text;
  std::size_t Allocations = Firmware.TotalAllocations();
  AppendFormatted(&Buffer, u"ijk");
  EXPECT_EQ(Buffer.Text, Block);
  EXPECT_EQ(Firmware.TotalAllocations(), Allocations);
  EXPECT_EQ(Buffer.Capacity, 24u);
  EXPECT_EQ(Buffer.Count, 11u);
  EXPECT_EQ(Buffer.Text[11], 0);
  EXPECT_EQ(TextOf(Buffer), "abcdefghijk");
  PoolFree(Buffer.Text);
}

TEST_F(TextBufferTest, FailedGrowthReleasesTheTextAndRefusesLaterAppends) {
  for (bool Fresh : {true, false}) {
    SCOPED_TRACE(Fresh ? "new buffer" : "buffer with text");
    TextBuffer Buffer = {};
    if (!Fresh) {
      AppendFormatted(&Buffer, u"abc");
    }
    Firmware.FailAllocation(1);
    EXPECT_EQ(AppendFormatted(&Buffer, u"%s", u"more than the room left"), nullptr);
    EXPECT_EQ(Buffer.Text, nullptr);
    EXPECT_EQ(Buffer.Count, 0u);
    EXPECT_EQ(Firmware.LiveAllocations(), 0u);

    std::size_t Allocations = Firmware.TotalAllocations();
    EXPECT_EQ(AppendFormatted(&Buffer, u"x"), nullptr);
    EXPECT_EQ(AppendFormatted(&Buffer, u""), nullptr);
    EXPECT_EQ(Buffer.Text, nullptr);
    EXPECT_EQ(Firmware.TotalAllocations(), Allocations);
  }
}

TEST_F(TextBufferTest, BufferSizedAheadPastTheEngineLimitStillTakesText) {
  const UINTN Capacity = 3 * 1024 * 1024;  // 1.5 million characters of room
  TextBuffer Buffer = {static_cast<CHAR16 *>(PoolAllocate(Capacity)), 0, Capacity};
  ASSERT_NE(Buffer.Text, nullptr);
  std::memset(Buffer.Text, 0, Capacity);
  CHAR16 *Block = Buffer.Text;

  AppendFormatted(&Buffer, u"Pci(0x%x,0x%x)", 0x1F, 0x2);
  AppendFormatted(&Buffer, u"/");
  EXPECT_EQ(Buffer.Text, Block);
  EXPECT_EQ(Buffer.Capacity, Capacity);
  EXPECT_EQ(Buffer.Count, 14u);
  EXPECT_EQ(TextOf(Buffer), "Pci(0x1F,0x2)/");
  PoolFree(Buffer.Text);
}

TEST_F(TextBufferTest, TextTooLongForOneWriteAppendsNothing) {
  std::u16string Longest(MaxTextLength - 1, u'a');
  std::u16string TooLong(MaxTextLength, u'a');

  TextBuffer Buffer = {};
  EXPECT_NE(AppendFormatted(&Buffer, u"%s", TooLong.c_str()), nullptr);
  EXPECT_EQ(Buffer.Count, 0u);  // a new buffer still gets its first, empty block
  EXPECT_EQ(Buffer.Capacity, 2u);

  AppendFormatted(&Buffer, u"ab");
  EXPECT_NE(AppendFormatted(&Buffer, u"%s", TooLong.c_str()), nullptr);
  EXPECT_EQ(Buffer.Count, 2u);
  EXPECT_EQ(TextOf(Buffer), "ab");

  AppendFormatted(&Buffer, u"%s", Longest.c_str());
  EXPECT_EQ(Buffer.Count, 2u + Longest.size());
  EXPECT_EQ(Buffer.Text[Buffer.Count - 1], u'a');
  EXPECT_EQ(Buffer.Text[Buffer.Count], 0);
  PoolFree(Buffer.Text);
}

TEST_F(TextBufferTest, EndOfInstanceIsACommaWhateverTheFlags) {
  const std::vector<std::uint8_t> End = BytesOf("7F 01 04 00");
  for (BOOLEAN Flag : {FALSE, TRUE}) {
    EXPECT_EQ(TextOfNode(End, Flag, Flag), ",");
  }
  TextBuffer Buffer = {};
  AppendFormatted(&Buffer, u"Pci(0x0,0x0)");
  FormatEndInstance(&Buffer, reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL *>(End.data()), TRUE,
                    FALSE);
  EXPECT_EQ(TextOf(Buffer), "Pci(0x0,0x0),");
  PoolFree(Buffer.Text);
}

// One block per hex run, not one regrowth every other byte: a 64 KB vendor
// node would otherwise copy its text thousands of times.
TEST_F(TextBufferTest, HexDataIsReservedOnceAndAFailedReservationKillsTheBuffer) {
  const std::vector<std::uint8_t> Data(65515, 0xA5);
  TextBuffer Buffer = {};
  AppendFormatted(&Buffer, u"VenHw(");
  std::size_t Allocations = Firmware.TotalAllocations();
  AppendHexBytes(&Buffer, Data.data(), Data.size());
  EXPECT_EQ(Firmware.TotalAllocations(), Allocations + 1);
  EXPECT_EQ(Buffer.Count, 6 + 2 * Data.size());
  EXPECT_EQ(TextOf(Buffer).substr(0, 12), "VenHw(A5A5A5");
  EXPECT_EQ(Buffer.Text[Buffer.Count], 0);
  PoolFree(Buffer.Text);

  Buffer = {};
  AppendFormatted(&Buffer, u"VenHw(");
  Firmware.FailAllocation(1);
  AppendHexBytes(&Buffer, Data.data(), Data.size());
  EXPECT_EQ(Buffer.Text, nullptr);
  EXPECT_EQ(Buffer.Count, 0u);
  EXPECT_EQ(AppendFormatted(&Buffer, u")"), nullptr);
}

// Four characters are tested at once: a control or a lone surrogate is found
// in each lane of a word and in the tail past the last whole word, while
// printable text beyond ASCII is not one.
TEST_F(TextBufferTest, ControlsAreFoundInEveryLaneAndTheTail) {
  for (CHAR16 Odd : {u'\x01', u'\x1F', u'\x7F', u'\x9F', u'\u202A', u'\u2069', u'\xD800', u'\xDFFF',
                     u'\xE9', u'\xA0', u'\uFFFD', u'\u2070'}) {
    bool Control = IsControlCode(Odd) || IsSurrogateCode(Odd);
    for (UINTN Length = 1; Length <= 9; Length++) {
      for (UINTN At = 0; At < Length; At++) {
        std::u16string Text(Length, u'~');
        Text[At] = Odd;
        TextBuffer Buffer = {};
        AppendFormatted(&Buffer, u"ab%s", Text.c_str());
        EXPECT_EQ(TextHoldsControls(&Buffer, 2), Control)
            << std::hex << static_cast<int>(Odd) << " at " << At << " of " << Length;
        EXPECT_FALSE(TextHoldsControls(&Buffer, 2 + At + 1));
        FreeText(&Buffer);
      }
    }
  }
}

// Taking the text moves it to a block of its own size only when its block is
// more than twice that; truncating keeps the block.
TEST_F(TextBufferTest, TakeMovesALooseTextToAnExactBlock) {
  TextBuffer Buffer = {};
  ASSERT_TRUE(ReserveText(&Buffer, 100));
  AppendFormatted(&Buffer, u"Pci(0x%x,0x%x)", 0x1F, 0x2);
  AppendCharacter(&Buffer, '/');
  TruncateText(&Buffer, 20);  // longer than the text: nothing to cut
  EXPECT_EQ(TextOf(Buffer), "Pci(0x1F,0x2)/");
  TruncateText(&Buffer, 3);
  EXPECT_EQ(TextOf(Buffer), "Pci");
  CHAR16 *Text = TakeText(&Buffer);
  ASSERT_NE(Text, nullptr);
  EXPECT_EQ(Narrow(Text), "Pci");
  EXPECT_EQ(Firmware.LiveAllocations(), 1u);
  EXPECT_EQ(Buffer.Text, nullptr);
  EXPECT_EQ(Buffer.Capacity, 0u);
  PoolFree(Text);

  // A full enough block is handed over as it is; a new buffer gives "".
  AppendFormatted(&Buffer, u"abc");
  CHAR16 *Block = Buffer.Text;
  EXPECT_EQ(TakeText(&Buffer), Block);
  PoolFree(Block);
  Text = TakeText(&Buffer);
  ASSERT_NE(Text, nullptr);
  EXPECT_EQ(Text[0], 0);
  PoolFree(Text);

  ASSERT_TRUE(ReserveText(&Buffer, 100));
  AppendFormatted(&Buffer, u"abc");
  Firmware.FailAllocation(1);
  EXPECT_EQ(TakeText(&Buffer), nullptr);
  EXPECT_EQ(Firmware.LiveAllocations(), 0u);
}

struct RawCase {
  const char *Bytes;
  const char *Text;
};

class RawNodeTest : public SimTestWithParam<RawCase> {};

// The raw form, and the generic parser reading it back to the same bytes.
TEST_P(RawNodeTest, PrintsTheGenericFormThatReadsBack) {
  std::vector<std::uint8_t> Node = BytesOf(GetParam().Bytes);
  TextBuffer Buffer = {};
  FormatRawNode(&Buffer, reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL *>(Node.data()));
  ASSERT_EQ(TextOf(Buffer), GetParam().Text);
  PoolFree(Buffer.Text);

  if (NodeLength(reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL *>(Node.data())) < 4) {
    return;  // read back as a 4-byte node, which the header did not say
  }
  EFI_DEVICE_PATH_PROTOCOL *Parsed = ParseNodeText(GetParam().Text);
  EXPECT_EQ(NodeHex(Parsed), HexBytes(Node.data(), Node.size()));
  if (Parsed != nullptr) {
    PoolFree(Parsed);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, RawNodeTest,
    ::testing::Values(
        RawCase{"01 01 05 00 00", "HardwarePath(0x1,00)"},
        RawCase{"02 09 07 00 0a 1b ff", "AcpiPath(0x9,0A1BFF)"}, RawCase{"03 07 04 00", "Msg(0x7)"},
        RawCase{"04 20 06 00 10 01", "MediaPath(0x20,1001)"},
        RawCase{"05 01 05 00 AB", "BbsPath(0x1,AB)"}, RawCase{"7F 01 04 00", "Path(0x7F,0x1)"},
        RawCase{"7F FF 04 00", "Path(0x7F,0xFF)"}, RawCase{"00 00 04 00", "Path(0x0,0x0)"},
        RawCase{"80 05 05 00 01", "Path(0x80,0x5,01)"},
        // A length below the header's own size counts as 4: no data.
        RawCase{"03 0A 02 00", "Msg(0xA)"}, RawCase{"09 09 00 00", "Path(0x9,0x9)"}));
