// The text scanners: lengths, number readers, the parameter splitter, and the
// byte string, GUID and IP address readers. Every input lives in a heap block
// of exactly its own size, so a read past its end is caught by the sanitizers.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "SimFixture.h"
#include "devpath/TextScan.h"

namespace {

// This value is both a legal reading and the one a reader saturates to, so the status has to tell
// them apart: 18446744073709551615 gives it with EFI_SUCCESS, and 18446744073709551616 gives it
// with EFI_UNSUPPORTED.
constexpr UINT64 kAllOnes = ~0ull;

// A value wider than UINTN (on 32-bit) saturates as one wider than 64 bits does.
UINTN AsUintn(UINT64 Value) {
  // The comparison is made in 64 bits, before any narrowing. With a 32-bit UINTN, 0x100000001
  // becomes 0xFFFFFFFF here, where a plain cast would give 1; with a 64-bit UINTN the value passes
  // unchanged.
  return Value > UINT64(~UINTN(0)) ? ~UINTN(0) : UINTN(Value);
}
// The limit counts characters without the terminator, so the longest accepted text fills kMax + 1
// elements and a text of kMax + 1 characters is the shortest one refused.
constexpr std::size_t kMax = MaxTextLength;

// Base of the suites below. It adds one rule to each of their tests: a scanner must not take
// memory from the simulated firmware. The vectors the tests build do not count towards that total.
class TextScanTest : public SimTest {
 protected:
  void TearDown() override {
    EXPECT_EQ(Firmware.TotalAllocations(), 0u) << "a scanner allocated";
    // The override replaces the base version, so the base's own teardown has to be called from
    // here.
    SimTest::TearDown();
  }
};

// Combines the no-allocation check with a table of rows. WithParamInterface adds only the
// parameter; TestWithParam would bring in a second ::testing::Test base beside the one from
// SimTest.
template <typename Param>
class TextScanTableTest : public TextScanTest, public ::testing::WithParamInterface<Param> {};

// A heap copy of the text with its terminator and nothing after it.
std::vector<char16_t> Exact(std::u16string_view Text) {
  std::vector<char16_t> Copy(Text.begin(), Text.end());
  Copy.push_back(0);
  // push_back may have grown the block beyond its contents. Spare room behind the terminator could
  // hide a read past the end from the sanitizers.
  Copy.shrink_to_fit();
  return Copy;
}

// Prefix, then Fill up to Total characters, then a terminator only if asked.
std::vector<char16_t> Long(std::u16string_view Prefix, char16_t Fill, std::size_t Total,
                           bool Terminated) {
  std::vector<char16_t> Text(Prefix.begin(), Prefix.end());
  // Total includes the prefix but not the terminator. For example "0x5" filled with blanks to kMax
  // holds kMax - 3 blanks, and kMax + 1 elements once terminated. A Total below the prefix length
  // would cut the prefix.
  Text.resize(Total, Fill);
  if (Terminated) {
    Text.push_back(0);
  }
  Text.shrink_to_fit();
  return Text;
}

// HexBytes of Size bytes that all still hold the fill byte EE.
std::string Untouched(std::size_t Size) {
  // Built with the same HexBytes as the actual output, so the two can be compared as strings.
  std::vector<UINT8> Fill(Size, 0xEE);
  return HexBytes(Fill.data(), Size);
}

std::string Show(std::u16string_view Text) {
  // A string_view need not end in a terminator and Narrow is given a bare pointer, so the text is
  // copied into a terminated string first.
  return "\"" + Narrow(std::u16string(Text).c_str()) + "\"";
}

}  // namespace

// ---------------------------------------------------------------- lengths

TEST_F(TextScanTest, TextLengthCountsUpToTheTerminatorOrTheMaximum) {
  // A null text counts as empty even though the maximum would allow ten characters.
  EXPECT_EQ(TextLength(nullptr, 10), 0u);
  auto Empty = Exact(u"");
  EXPECT_EQ(TextLength(Empty.data(), 10), 0u);
  auto Abc = Exact(u"abc");
  EXPECT_EQ(TextLength(Abc.data(), 10), 3u);
  EXPECT_EQ(TextLength(Abc.data(), 3), 3u);
  EXPECT_EQ(TextLength(Abc.data(), 0), 0u);
  // The maximum is reached without looking for a terminator that is not there.
  auto Unterminated = Long(u"", u'a', 5, false);
  EXPECT_EQ(TextLength(Unterminated.data(), 5), 5u);
  // TextLength has no limit of its own: it counts past kMax when the caller's maximum allows it.
  auto Huge = Long(u"", u'a', kMax + 1, false);
  EXPECT_EQ(TextLength(Huge.data(), kMax + 1), kMax + 1);
  // Lengths and bounds on either side of the four characters read at a time.
  for (std::size_t Length = 0; Length < 10; Length++) {
    auto Terminated = Long(u"", u'a', Length, true);
    auto Bounded = Long(u"", u'a', Length, false);
    // The bounds run past the longest text of 9 characters, so either side can win the minimum:
    // length 5 gives 3 under bound 3, and 5 under bound 7.
    for (std::size_t Bound = 0; Bound < 12; Bound++) {
      EXPECT_EQ(TextLength(Terminated.data(), Bound), std::min(Length, Bound)) << Length;
    }
    // At length 0 the vector is empty and data() may be null, which must also count as 0.
    EXPECT_EQ(TextLength(Bounded.data(), Length), Length);
  }
}

// This length takes no maximum from the caller. A result of kMax + 1 therefore means "too long",
// while kMax is still a complete text, and the unterminated block shows that nothing after
// character kMax + 1 is read.
TEST_F(TextScanTest, AsciiTextLengthStopsOnePastTheLongestText) {
  EXPECT_EQ(AsciiTextLength(nullptr), 0u);
  EXPECT_EQ(AsciiTextLength(""), 0u);
  EXPECT_EQ(AsciiTextLength("abc"), 3u);
  std::vector<CHAR8> Longest(kMax, 'a');
  Longest.push_back(0);
  EXPECT_EQ(AsciiTextLength(Longest.data()), kMax);
  std::vector<CHAR8> Unterminated(kMax + 1, 'a');
  EXPECT_EQ(AsciiTextLength(Unterminated.data()), kMax + 1);
}

TEST_F(TextScanTest, HexDigitValueTakesEitherCase) {
  // The order must match Values entry by entry: ten digits, then a to f, then A to F, 22 in all.
  const std::u16string_view Digits = u"0123456789abcdefABCDEF";
  const UINTN Values[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                          11, 12, 13, 14, 15, 10, 11, 12, 13, 14, 15};
  for (std::size_t Index = 0; Index < Digits.size(); Index++) {
    EXPECT_EQ(HexDigitValue(Digits[Index]), Values[Index]) << Index;
  }
}

// ---------------------------------------------------------------- number readers

struct ReadRow {
  // 10 selects DecimalTextToUint64; any other number selects HexTextToUint64.
  int Base;
  std::u16string_view Text;
  // Finding no digit is still EFI_SUCCESS with the value 0. In these rows EFI_UNSUPPORTED means
  // that the number did not fit in 64 bits.
  EFI_STATUS Status;
  UINT64 Value;
  std::size_t End;  // offset of the end pointer
};

// GoogleTest finds this overload through the type of its argument, so it must stay in the
// namespace of ReadRow. Without it a failing row would be printed as raw bytes.
void PrintTo(const ReadRow &Row, std::ostream *Out) {
  *Out << "base " << Row.Base << " " << Show(Row.Text);
}

using NumberReaderTest = TextScanTableTest<ReadRow>;

TEST_P(NumberReaderTest, GivesStatusValueAndEndPointer) {
  const ReadRow &Row = GetParam();
  auto Text = Exact(Row.Text);
  CHAR16 *End = nullptr;
  // No row expects 0x5A5A, so a reader that returns without storing a value fails the comparison.
  UINT64 Value = 0x5A5A;
  EFI_STATUS Status = Row.Base == 10 ? DecimalTextToUint64(Text.data(), &End, &Value)
                                     : HexTextToUint64(Text.data(), &End, &Value);
  EXPECT_EQ(Status, Row.Status);
  EXPECT_EQ(Value, Row.Value);
  // The pointer difference is in characters, and it counts blanks, leading zeros and any prefix
  // that was consumed.
  EXPECT_EQ(End - Text.data(), static_cast<std::ptrdiff_t>(Row.End));
}

// In " \t 007," three blanks and three digits are consumed, so the end is 6. Blanks count even
// when no digit follows, as the end of 2 for "  abc" shows. For 18446744073709551616 the first 19
// digits fit, and adding the final 6 would pass the maximum by one, so the end stays at 19, on
// that digit.
INSTANTIATE_TEST_SUITE_P(
    Decimal, NumberReaderTest,
    ::testing::Values(ReadRow{10, u"", EFI_SUCCESS, 0, 0}, ReadRow{10, u"42", EFI_SUCCESS, 42, 2},
                      ReadRow{10, u"  abc", EFI_SUCCESS, 0, 2},
                      ReadRow{10, u"000", EFI_SUCCESS, 0, 3},
                      ReadRow{10, u" \t 007,", EFI_SUCCESS, 7, 6},
                      ReadRow{10, u"0x10", EFI_SUCCESS, 0, 1},
                      ReadRow{10, u"-5", EFI_SUCCESS, 0, 0},
                      ReadRow{10, u"18446744073709551615", EFI_SUCCESS, kAllOnes, 20},
                      ReadRow{10, u"018446744073709551615x", EFI_SUCCESS, kAllOnes, 21},
                      // Saturation stops on the digit that does not fit.
                      ReadRow{10, u"18446744073709551616", EFI_UNSUPPORTED, kAllOnes, 19},
                      ReadRow{10, u"18446744073709551620", EFI_UNSUPPORTED, kAllOnes, 19},
                      ReadRow{10, u"99999999999999999999999", EFI_UNSUPPORTED, kAllOnes, 19}));

// Zeros before the x belong to the prefix: "00X1fG" uses two zeros, the X and two digits, and ends
// at 5. A prefix with no digit behind it is still consumed, so " 0x" ends at 3. In
// 10000000000000000 the first 16 digits already use the top four bits, so the seventeenth cannot
// be shifted in and the end stays at 16.
INSTANTIATE_TEST_SUITE_P(
    Hex, NumberReaderTest,
    ::testing::Values(ReadRow{16, u"", EFI_SUCCESS, 0, 0}, ReadRow{16, u"1f", EFI_SUCCESS, 31, 2},
                      ReadRow{16, u"0x1F", EFI_SUCCESS, 31, 4},
                      ReadRow{16, u"00X1fG", EFI_SUCCESS, 31, 5},
                      ReadRow{16, u"\t0x5", EFI_SUCCESS, 5, 4},
                      // An x after a blank or at the start is no prefix: nothing is read.
                      ReadRow{16, u" x1", EFI_SUCCESS, 0, 0}, ReadRow{16, u"x1", EFI_SUCCESS, 0, 0},
                      ReadRow{16, u"0 x1", EFI_SUCCESS, 0, 1},
                      ReadRow{16, u" 0x", EFI_SUCCESS, 0, 3},
                      ReadRow{16, u"0x0x1", EFI_SUCCESS, 0, 3},
                      ReadRow{16, u"FFFFFFFFFFFFFFFF", EFI_SUCCESS, kAllOnes, 16},
                      ReadRow{16, u"0x00000000FFFFFFFFFFFFFFFF", EFI_SUCCESS, kAllOnes, 26},
                      ReadRow{16, u"10000000000000000", EFI_UNSUPPORTED, kAllOnes, 16},
                      ReadRow{16, u"0x1FFFFFFFFFFFFFFFF", EFI_UNSUPPORTED, kAllOnes, 18}));

TEST_F(TextScanTest, NumberReadersRefuseNullsAndOverlongTextsWritingNothing) {
  auto Text = Exact(u"12");
  // An address outside all the texts, so an end pointer that was written by mistake can be told
  // from one left alone.
  CHAR16 Sentinel[1] = {};
  for (auto *Reader : {&DecimalTextToUint64, &HexTextToUint64}) {
    CHAR16 *End = Sentinel;
    UINT64 Value = 0x5A5A;
    EXPECT_EQ(Reader(nullptr, &End, &Value), EFI_INVALID_PARAMETER);
    EXPECT_EQ(Reader(Text.data(), &End, nullptr), EFI_INVALID_PARAMETER);
    EXPECT_EQ(End, Sentinel);
    // The end pointer is optional, while the value pointer is required.
    EXPECT_EQ(Reader(Text.data(), nullptr, &Value), EFI_SUCCESS);
    EXPECT_EQ(Value, Reader == &HexTextToUint64 ? 0x12u : 12u);

    // A number at the start of a text that is too long as a whole is refused,
    // and an unterminated one is not read past the limit.
    for (bool Terminated : {true, false}) {
      // The digit itself is easy to read, so only a check of the whole length can cause the
      // refusal.
      auto Overlong = Long(u"7 ", u' ', kMax + 1, Terminated);
      End = Sentinel;
      Value = 0x5A5A;
      EXPECT_EQ(Reader(Overlong.data(), &End, &Value), EFI_INVALID_PARAMETER);
      EXPECT_EQ(Value, 0x5A5Au);
      EXPECT_EQ(End, Sentinel);
    }
    // Leading zeros add nothing to the value, yet they count towards the limit. Skipping them
    // without a bound would run off this unterminated block.
    auto Zeros = Long(u"", u'0', kMax + 1, false);
    EXPECT_EQ(Reader(Zeros.data(), &End, &Value), EFI_INVALID_PARAMETER);
    auto Longest = Long(u"", u'0', kMax, true);
    EXPECT_EQ(Reader(Longest.data(), &End, &Value), EFI_SUCCESS);
    EXPECT_EQ(End, Longest.data() + kMax);
  }
}

// Rows for readers that return no status: text that is no number reads as 0, and a number that is
// too large saturates.
struct ValueRow {
  std::u16string_view Text;
  UINT64 Value;
};

void PrintTo(const ValueRow &Row, std::ostream *Out) {
  *Out << Show(Row.Text);
}

using BaseChoiceTest = TextScanTableTest<ValueRow>;

// Both functions choose the base from the text itself, so they share one expected value, narrowed
// for UINTN.
TEST_P(BaseChoiceTest, TextToUintnAndTextToUint64Agree) {
  auto Text = Exact(GetParam().Text);
  EXPECT_EQ(TextToUintn(Text.data()), AsUintn(GetParam().Value));
  UINT64 Value = 0x5A5A;
  // The prefilled value shows that a result is stored even when the text holds no number.
  TextToUint64(Text.data(), &Value);
  EXPECT_EQ(Value, GetParam().Value);
}

// The base test skips spaces, then zeros, and looks for an x behind at least one zero: "00x1F" is
// hexadecimal 31, while "x1F" has no zero and reads as decimal 0. With "\t0x10" the tab ends the
// base test, so the decimal reader runs, skips the tab, reads 0 and stops at the x.
INSTANTIATE_TEST_SUITE_P(
    Texts, BaseChoiceTest,
    ::testing::Values(ValueRow{u"0x1F", 31}, ValueRow{u"0X1f", 31}, ValueRow{u"00x1F", 31},
                      ValueRow{u"  0x1F", 31}, ValueRow{u"31", 31}, ValueRow{u"007", 7},
                      ValueRow{u"x1F", 0}, ValueRow{u"0x", 0}, ValueRow{u"", 0},
                      ValueRow{u"abc", 0}, ValueRow{u"   42", 42}, ValueRow{u"12abc", 12},
                      // Tabs do not lead to the base test but the decimal reader skips them.
                      ValueRow{u"\t0x10", 0}, ValueRow{u" \t0x10", 0}, ValueRow{u"\t42", 42},
                      ValueRow{u"4294967296", 0x100000000ull},
                      ValueRow{u"0x1FFFFFFFF", 0x1FFFFFFFFull},
                      ValueRow{u"18446744073709551615", kAllOnes},
                      ValueRow{u"18446744073709551616", kAllOnes},
                      ValueRow{u"0x10000000000000000", kAllOnes}));

// The base is fixed here, so "1F" needs no prefix, where TextToUintn would read it as 1.
TEST_F(TextScanTest, HexTextToUintnReadsHexadecimalWithoutStatus) {
  for (const ValueRow &Row :
       {ValueRow{u"1F", 31}, ValueRow{u"0x1F", 31}, ValueRow{u"x1", 0},
        ValueRow{u"100000001", 0x100000001ull}, ValueRow{u"1FFFFFFFFFFFFFFFF", kAllOnes}}) {
    auto Text = Exact(Row.Text);
    EXPECT_EQ(HexTextToUintn(Text.data()), AsUintn(Row.Value)) << Show(Row.Text);
  }
  EXPECT_EQ(HexTextToUintn(nullptr), 0u);
}

TEST_F(TextScanTest, ReadersNeverLookBeforeTheTextTheyAreGiven) {
  // The text from the second character is x12: the '0' before it is not its own.
  auto Text = Exact(u"0x12");
  CHAR16 *End = nullptr;
  UINT64 Value = 0x5A5A;
  // A look back at the '0' would turn this into 0x12. An x with no zero of its own is no prefix,
  // so the value is 0 and the end is where the text began.
  EXPECT_EQ(HexTextToUint64(Text.data() + 1, &End, &Value), EFI_SUCCESS);
  EXPECT_EQ(Value, 0u);
  EXPECT_EQ(End, Text.data() + 1);
  EXPECT_EQ(HexTextToUintn(Text.data() + 1), 0u);
  EXPECT_EQ(TextToUintn(Text.data() + 1), 0u);
}

// A text over the limit yields 0, neither the 5 at its start nor the saturated value.
TEST_F(TextScanTest, ValueReadersYieldZeroForOverlongTexts) {
  for (bool Terminated : {true, false}) {
    auto Overlong = Long(u"5", u' ', kMax + 1, Terminated);
    EXPECT_EQ(TextToUintn(Overlong.data()), 0u);
    EXPECT_EQ(HexTextToUintn(Overlong.data()), 0u);
    // Unlike the number readers, which leave their output alone when they refuse, TextToUint64
    // must overwrite this with 0.
    UINT64 Value = 0x5A5A;
    TextToUint64(Overlong.data(), &Value);
    EXPECT_EQ(Value, 0u);
  }
  // The base test's own skip of spaces and zeros is bounded too.
  for (char16_t Fill : {u' ', u'0'}) {
    auto Unterminated = Long(u"", Fill, kMax + 1, false);
    EXPECT_EQ(TextToUintn(Unterminated.data()), 0u);
  }
  // The digits and the blanks after them fill the limit exactly, so the number is still accepted.
  auto Longest = Long(u"0x5", u' ', kMax, true);
  EXPECT_EQ(TextToUintn(Longest.data()), 5u);
}

// ---------------------------------------------------------------- NextParameter

struct SplitRow {
  std::u16string_view Text;
  std::vector<std::string> Parameters;  // then empty parameters for ever
};

void PrintTo(const SplitRow &Row, std::ostream *Out) {
  *Out << Show(Row.Text);
}

using NextParameterTest = TextScanTableTest<SplitRow>;

// Each call returns the text at the cursor, ends it at the next comma and moves the cursor behind
// that comma. The parameters are therefore pointers into the caller's buffer, which must be
// writable and outlive them.
TEST_P(NextParameterTest, SplitsInPlaceAndThenYieldsEmptyTexts) {
  const SplitRow &Row = GetParam();
  auto Text = Exact(Row.Text);
  CHAR16 *Cursor = Text.data();
  for (const std::string &Expected : Row.Parameters) {
    CHAR16 *Parameter = NextParameter(&Cursor);
    // These are assertions because Narrow would go on to read through a pointer outside the block.
    ASSERT_GE(Parameter, Text.data());
    ASSERT_LT(Parameter, Text.data() + Text.size());
    EXPECT_EQ(Narrow(Parameter), Expected);
  }
  // Size counts the terminator, so this is the address of the terminator itself.
  CHAR16 *End = Text.data() + Text.size() - 1;
  EXPECT_EQ(Cursor, End);
  for (int Again = 0; Again < 2; Again++) {
    // Further calls must stay on the final terminator; a step past it would leave the block.
    EXPECT_EQ(NextParameter(&Cursor), End);
    EXPECT_EQ(Cursor, End);
  }
  // Every comma became a terminator; nothing else changed.
  for (std::size_t Index = 0; Index < Row.Text.size(); Index++) {
    EXPECT_EQ(Text[Index], Row.Text[Index] == u',' ? u'\0' : Row.Text[Index]) << Index;
  }
}

// For "a,,b" the calls return offsets 0, 2 and 3, and the cursor ends at 4. Blanks around a
// parameter are kept. After "a," the cursor already stands on the final terminator, so an empty
// last parameter looks the same as the endless empty ones and is not listed.
INSTANTIATE_TEST_SUITE_P(Texts, NextParameterTest,
                         ::testing::Values(SplitRow{u"", {}}, SplitRow{u"abc", {"abc"}},
                                           SplitRow{u"a,,b", {"a", "", "b"}},
                                           SplitRow{u" a , b", {" a ", " b"}},
                                           SplitRow{u"a,", {"a"}}, SplitRow{u",", {""}}));

TEST_F(TextScanTest, NextParameterWithoutATextStillGivesAnEmptyParameter) {
  CHAR16 *Cursor = nullptr;
  // Two different cases: a cursor that holds null, and no cursor at all. Both must return a
  // readable empty text, so a caller can use the result without a null check.
  for (CHAR16 **Address : {&Cursor, static_cast<CHAR16 **>(nullptr)}) {
    CHAR16 *Parameter = NextParameter(Address);
    ASSERT_NE(Parameter, nullptr);
    EXPECT_EQ(*Parameter, 0);
  }
}

// ---------------------------------------------------------------- HexTextToBytes

struct BytesRow {
  std::u16string_view Text;
  // The number of characters to convert, two for each byte. It does not depend on where the text
  // ends.
  UINTN Count;
  // The size the function is told, which can be smaller than the four bytes the test really
  // provides.
  UINTN BufferSize;
  EFI_STATUS Status;
  std::string Buffer;  // the first four bytes afterwards; EE is untouched
};

void PrintTo(const BytesRow &Row, std::ostream *Out) {
  *Out << Show(Row.Text) << " count " << Row.Count << " size " << Row.BufferSize;
}

using HexTextToBytesTest = TextScanTableTest<BytesRow>;

// The text has to be checked in full before the first byte is stored. With "0A1g" the pair 0A is
// valid, yet all four bytes must still be EE afterwards.
TEST_P(HexTextToBytesTest, ConvertsPairsOrRefusesWithNothingWritten) {
  const BytesRow &Row = GetParam();
  auto Text = Exact(Row.Text);
  UINT8 Buffer[4] = {0xEE, 0xEE, 0xEE, 0xEE};
  EXPECT_EQ(HexTextToBytes(Text.data(), Row.Count, Buffer, Row.BufferSize), Row.Status);
  EXPECT_EQ(HexBytes(Buffer, sizeof(Buffer)), Row.Buffer);
}

// An odd count is reported ahead of a small buffer: count 3 with size 0 gives
// EFI_INVALID_PARAMETER. In "0A" with count 4 the terminator is met as a character that is no hex
// digit, which must stop the reading there, since the block ends with it.
INSTANTIATE_TEST_SUITE_P(
    Texts, HexTextToBytesTest,
    ::testing::Values(BytesRow{u"0A1b", 4, 2, EFI_SUCCESS, "0A 1B EE EE"},
                      BytesRow{u"fF00Ab", 6, 4, EFI_SUCCESS, "FF 00 AB EE"},
                      // Only the counted characters are looked at.
                      BytesRow{u"0A1bzz", 4, 2, EFI_SUCCESS, "0A 1B EE EE"},
                      BytesRow{u"", 0, 0, EFI_SUCCESS, "EE EE EE EE"},
                      BytesRow{u"0A1b", 3, 2, EFI_INVALID_PARAMETER, "EE EE EE EE"},
                      BytesRow{u"0A1", 3, 0, EFI_INVALID_PARAMETER, "EE EE EE EE"},
                      BytesRow{u"0A1b", 4, 1, EFI_BUFFER_TOO_SMALL, "EE EE EE EE"},
                      BytesRow{u"0A1g", 4, 2, EFI_UNSUPPORTED, "EE EE EE EE"},
                      BytesRow{u"0x1F", 4, 2, EFI_UNSUPPORTED, "EE EE EE EE"},
                      BytesRow{u"0A", 4, 2, EFI_UNSUPPORTED, "EE EE EE EE"},
                      BytesRow{u"0A 1", 4, 2, EFI_UNSUPPORTED, "EE EE EE EE"}));

TEST_F(TextScanTest, HexTextToBytesRefusesNullsAndOverlongCounts) {
  auto Text = Exact(u"00");
  UINT8 Byte = 0xEE;
  EXPECT_EQ(HexTextToBytes(nullptr, 2, &Byte, 1), EFI_INVALID_PARAMETER);
  EXPECT_EQ(HexTextToBytes(Text.data(), 2, nullptr, 1), EFI_INVALID_PARAMETER);
  // The count is even and the stated size would hold the result, so only the length limit can
  // refuse this call. The real blocks are far smaller, so the refusal must come before any access.
  EXPECT_EQ(HexTextToBytes(Text.data(), kMax + 2, &Byte, kMax), EFI_INVALID_PARAMETER);
  EXPECT_EQ(Byte, 0xEE);
  // There is no terminator, because the count alone bounds the reading.
  auto Longest = Long(u"", u'a', kMax, false);
  std::vector<UINT8> Bytes(kMax / 2);
  EXPECT_EQ(HexTextToBytes(Longest.data(), kMax, Bytes.data(), Bytes.size()), EFI_SUCCESS);
  EXPECT_EQ(Bytes.back(), 0xAA);
}

// ---------------------------------------------------------------- TextToGuid

TEST_F(TextScanTest, TextToGuidReadsTheRegistryForm) {
  // The first three fields are stored low byte first, so 7CE88FB3 becomes B3 8F E8 7C and 4BD7
  // becomes D7 4B. The last eight bytes keep the order in which they are written.
  const char *Expected = "B3 8F E8 7C D7 4B 79 46 87 A8 A8 D8 DE E5 0D 2B";
  for (std::u16string_view Form :
       {u"7CE88FB3-4BD7-4679-87A8-A8D8DEE50D2B", u"7ce88fb3-4bd7-4679-87a8-a8d8dee50d2b)junk"}) {
    auto Text = Exact(Form);
    EFI_GUID Guid = {};
    ASSERT_EQ(TextToGuid(Text.data(), &Guid), EFI_SUCCESS) << Show(Form);
    EXPECT_EQ(Guid.Data1, 0x7CE88FB3u);
    EXPECT_EQ(Guid.Data2, 0x4BD7u);
    EXPECT_EQ(Guid.Data3, 0x4679u);
    EXPECT_EQ(HexBytes(&Guid, sizeof(Guid)), Expected);
  }
  // Nothing after the 36th character is read, and the output may sit unaligned in a node.
  auto Unterminated = Long(u"7CE88FB3-4BD7-4679-87A8-A8D8DEE50D2B", 0, 36, false);
  // The extra leading byte puts the GUID at an odd offset from the start of the array.
  UINT8 Node[1 + sizeof(EFI_GUID)] = {};
  ASSERT_EQ(TextToGuid(Unterminated.data(), reinterpret_cast<EFI_GUID *>(Node + 1)), EFI_SUCCESS);
  EXPECT_EQ(HexBytes(Node + 1, sizeof(EFI_GUID)), Expected);
}

TEST_F(TextScanTest, TextToGuidRefusesOtherFormsLeavingTheOutput) {
  // The form with the missing dash has a digit added, and the one with the misplaced dash keeps
  // all its characters, so both are still 36 long and fail on the dash positions, not on length.
  // The form ending in G fails only at its last character, when everything before it has been
  // read, and the output must still be untouched.
  for (std::u16string_view Form : {
           u"{7CE88FB3-4BD7-4679-87A8-A8D8DEE50D2B}",
           u"7CE88FB3-4BD7-4679-87A8-A8D8DEE50D2",   // a digit short
           u"7CE88FB-34BD7-4679-87A8-A8D8DEE50D2B",  // dash out of place
           u"7CE88FB3-4BD7-4679-87A8A8D8DEE50D2B0",  // dash missing
           u"7CE88FB3-4BD7-4679-87A8-A8D8DEE50D2G",
           u"7CE88FB3 4BD7 4679 87A8 A8D8DEE50D2B",
           u"0x7CE88FB3-4BD7-4679-87A8-A8D8DEE50D2B",
           u"",
       }) {
    auto Text = Exact(Form);
    EFI_GUID Guid;
    std::memset(&Guid, 0xEE, sizeof(Guid));
    EXPECT_EQ(TextToGuid(Text.data(), &Guid), EFI_UNSUPPORTED) << Show(Form);
    EXPECT_EQ(HexBytes(&Guid, sizeof(Guid)), Untouched(sizeof(Guid)));
  }
  EFI_GUID Guid;
  // A null argument gives EFI_INVALID_PARAMETER, which keeps it apart from a text in the wrong
  // form.
  EXPECT_EQ(TextToGuid(nullptr, &Guid), EFI_INVALID_PARAMETER);
  auto Text = Exact(u"7CE88FB3-4BD7-4679-87A8-A8D8DEE50D2B");
  EXPECT_EQ(TextToGuid(Text.data(), nullptr), EFI_INVALID_PARAMETER);
}

// ---------------------------------------------------------------- IP addresses

struct AddressRow {
  std::u16string_view Text;
  EFI_STATUS Status;
  std::string Address;  // empty: the output stays untouched
};

void PrintTo(const AddressRow &Row, std::ostream *Out) {
  *Out << Show(Row.Text);
}

// Runs one reader on a 16-byte output prefilled with EE.
template <std::size_t Size>
void CheckAddress(EFI_STATUS (*Reader)(const CHAR16 *, UINT8 *), const AddressRow &Row) {
  auto Text = Exact(Row.Text);
  // Sixteen bytes are used for IPv4 too, so a write past its four bytes shows up in the other
  // twelve.
  UINT8 Address[16];
  std::memset(Address, 0xEE, sizeof(Address));
  EXPECT_EQ(Reader(Text.data(), Address), Row.Status);
  EXPECT_EQ(HexBytes(Address, Size), Row.Address.empty() ? Untouched(Size) : Row.Address);
  // For IPv6 the address fills the array, so this compares two empty ranges and holds trivially.
  EXPECT_EQ(HexBytes(Address + Size, sizeof(Address) - Size), Untouched(sizeof(Address) - Size))
      << "wrote past the address";
}

using TextToIpv4Test = TextScanTableTest<AddressRow>;

TEST_P(TextToIpv4Test, ReadsDottedDecimal) {
  CheckAddress<4>(&TextToIpv4, GetParam());
}

// Numbers are decimal even with a leading zero, so 010 is 0A. A number after a slash must not
// exceed 32, a second one included, but it is not stored; "/" and "/x" count as 0 and pass. Blanks
// before a number are refused, although DecimalTextToUint64 on its own would skip them. Text after
// the fourth number is otherwise ignored.
INSTANTIATE_TEST_SUITE_P(
    Texts, TextToIpv4Test,
    ::testing::Values(
        AddressRow{u"192.168.0.1", EFI_SUCCESS, "C0 A8 00 01"},
        AddressRow{u"010.1.1.1", EFI_SUCCESS, "0A 01 01 01"},
        AddressRow{u"255.255.255.255", EFI_SUCCESS, "FF FF FF FF"},
        AddressRow{u"1.2.3.4/24", EFI_SUCCESS, "01 02 03 04"},
        AddressRow{u"1.2.3.4/32/0", EFI_SUCCESS, "01 02 03 04"},
        AddressRow{u"1.2.3.4/", EFI_SUCCESS, "01 02 03 04"},
        AddressRow{u"1.2.3.4/x", EFI_SUCCESS, "01 02 03 04"},
        AddressRow{u"1.2.3.4.5", EFI_SUCCESS, "01 02 03 04"},
        AddressRow{u"1.2.3.4 junk", EFI_SUCCESS, "01 02 03 04"},
        AddressRow{u"1.2.3", EFI_UNSUPPORTED, ""}, AddressRow{u"1.2.3.", EFI_UNSUPPORTED, ""},
        AddressRow{u"1..2.3", EFI_UNSUPPORTED, ""}, AddressRow{u"1.2.3.256", EFI_UNSUPPORTED, ""},
        AddressRow{u"1.2.3.99999999999999999999", EFI_UNSUPPORTED, ""},
        AddressRow{u"1.2.3.4/33", EFI_UNSUPPORTED, ""},
        AddressRow{u"1.2.3.4/24/33", EFI_UNSUPPORTED, ""},
        AddressRow{u"1. 2.3.4", EFI_UNSUPPORTED, ""}, AddressRow{u" 1.2.3.4", EFI_UNSUPPORTED, ""},
        AddressRow{u"1,2.3.4", EFI_UNSUPPORTED, ""}, AddressRow{u"", EFI_UNSUPPORTED, ""}));

using TextToIpv6Test = TextScanTableTest<AddressRow>;

TEST_P(TextToIpv6Test, ReadsGroupsAndOneDoubleColon) {
  CheckAddress<16>(&TextToIpv6, GetParam());
}

// All zeros is a real result, unlike the empty string in a row, which stands for an untouched
// output.
constexpr const char *kZeros = "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00";

// The double colon fills up to eight groups: "1:2::7:8" has four, so four zero groups, or eight
// bytes, go between them. It must replace at least one group, which is why "1:2:3:4:5:6:7::8" is
// refused. A group is at most four characters wide, so "::0x12" passes and "::0x123" does not.
// Unlike the IPv4 reader, a slash needs a digit behind it, and the number may be at most 128.
INSTANTIATE_TEST_SUITE_P(
    Texts, TextToIpv6Test,
    ::testing::Values(
        AddressRow{u"::", EFI_SUCCESS, kZeros},
        AddressRow{u"::1", EFI_SUCCESS, "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 01"},
        AddressRow{u"1::", EFI_SUCCESS, "00 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
        AddressRow{u"1:2::7:8", EFI_SUCCESS, "00 01 00 02 00 00 00 00 00 00 00 00 00 07 00 08"},
        AddressRow{u"1:2:3:4:5:6::8", EFI_SUCCESS,
                   "00 01 00 02 00 03 00 04 00 05 00 06 00 00 00 08"},
        AddressRow{u"::2:3:4:5:6:7:8", EFI_SUCCESS,
                   "00 00 00 02 00 03 00 04 00 05 00 06 00 07 00 08"},
        AddressRow{u"1:2:3:4:5:6:7:8", EFI_SUCCESS,
                   "00 01 00 02 00 03 00 04 00 05 00 06 00 07 00 08"},
        AddressRow{u"FE80:abcd::0Ff", EFI_SUCCESS,
                   "FE 80 AB CD 00 00 00 00 00 00 00 00 00 00 00 FF"},
        // Reading stops at the ':' after the eighth group.
        AddressRow{u"1:2:3:4:5:6:7:8:9", EFI_SUCCESS,
                   "00 01 00 02 00 03 00 04 00 05 00 06 00 07 00 08"},
        AddressRow{u"1::/64", EFI_SUCCESS, "00 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
        AddressRow{u"::/0", EFI_SUCCESS, kZeros},
        AddressRow{u"1:2:3:4:5:6:7:8/128", EFI_SUCCESS,
                   "00 01 00 02 00 03 00 04 00 05 00 06 00 07 00 08"},
        // A group's width counts its leading zeros and a 0x.
        AddressRow{u"::0x12", EFI_SUCCESS, "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 12"},
        AddressRow{u"::0x123", EFI_UNSUPPORTED, ""}, AddressRow{u"00001::", EFI_UNSUPPORTED, ""},
        AddressRow{u"1:2:3:4:5:6:7", EFI_UNSUPPORTED, ""},
        AddressRow{u"1:2:3:4:5:6:7::8", EFI_UNSUPPORTED, ""},
        AddressRow{u"1::2::3", EFI_UNSUPPORTED, ""}, AddressRow{u":1", EFI_UNSUPPORTED, ""},
        AddressRow{u"1:x", EFI_UNSUPPORTED, ""}, AddressRow{u"1::/129", EFI_UNSUPPORTED, ""},
        AddressRow{u"1::/", EFI_UNSUPPORTED, ""}, AddressRow{u"1::/a", EFI_UNSUPPORTED, ""},
        AddressRow{u"1::/64/1", EFI_SUCCESS, "00 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
        AddressRow{u"1/64", EFI_UNSUPPORTED, ""}, AddressRow{u"1", EFI_UNSUPPORTED, ""},
        AddressRow{u" ::1", EFI_UNSUPPORTED, ""}, AddressRow{u"", EFI_UNSUPPORTED, ""}));

TEST_F(TextScanTest, AddressReadersRefuseNulls) {
  auto Text = Exact(u"::");
  UINT8 Address[16];
  for (auto *Reader : {&TextToIpv4, &TextToIpv6}) {
    EXPECT_EQ(Reader(nullptr, Address), EFI_INVALID_PARAMETER);
    // "::" is no IPv4 address, so for TextToIpv4 this also shows that the null check comes before
    // the parsing, which would give EFI_UNSUPPORTED.
    EXPECT_EQ(Reader(Text.data(), nullptr), EFI_INVALID_PARAMETER);
  }
}

// An address whose number readers would be handed a text longer than the
// limit is refused; characters no reader reaches are never looked at.
TEST_F(TextScanTest, AddressReadersStopAtTheLimit) {
  UINT8 Address[16];
  auto V4Longest = Long(u"1.2.3.4", u'z', kMax, true);
  EXPECT_EQ(TextToIpv4(V4Longest.data(), Address), EFI_SUCCESS);
  for (bool Terminated : {true, false}) {
    auto V4Overlong = Long(u"1.2.3.4", u'z', kMax + 1, Terminated);
    // The status is that of a malformed address, not the EFI_INVALID_PARAMETER a number reader
    // returns for the same length.
    EXPECT_EQ(TextToIpv4(V4Overlong.data(), Address), EFI_UNSUPPORTED);
    auto V4Zeros = Long(u"", u'0', kMax + 1, Terminated);
    EXPECT_EQ(TextToIpv4(V4Zeros.data(), Address), EFI_UNSUPPORTED);
    // The first group starts after the double colon: the limit counts from there.
    auto V6Overlong = Long(u"::1", u'z', kMax + 3, Terminated);
    EXPECT_EQ(TextToIpv6(V6Overlong.data(), Address), EFI_UNSUPPORTED);
  }
  // From the '1' on exactly kMax characters remain, so this is the longest text that passes.
  auto V6Longest = Long(u"::1", u'z', kMax + 2, true);
  EXPECT_EQ(TextToIpv6(V6Longest.data(), Address), EFI_SUCCESS);
  // The z behind the double colon starts no group, so no number reader is called and the missing
  // terminator does not matter.
  auto V6NoReader = Long(u"::", u'z', 3, false);
  EXPECT_EQ(TextToIpv6(V6NoReader.data(), Address), EFI_SUCCESS);
}

// ---------------------------------------------------------------- readers' verdicts

// Each written form's reader on a text that holds it, holds it and more, or
// breaks it: the value, where it stopped, whether it was whole and whether
// it overflowed. The strict check takes a parameter on exactly these.
TEST_F(TextScanTest, WrittenFormReadersGiveValueEndAndVerdict) {
  // Inside this test HexBytes names an enumerator and hides the helper function of the same name.
  enum Form { Number, HexNumber, HexDigits, HexBytes, Ipv4, Ipv6, EisaId };
  struct Case {
    std::u16string_view Text;
    UINT64 Value;
    std::size_t End;
    Form Reader;
    bool Whole;
    // Independent of Whole: a number that is too large is still completely written, so both are
    // true for it.
    bool Overflow;
  };
  // These readers differ from the ones above. They go on over all digits after an overflow, so
  // 18446744073709551616 ends at 20 here and at 19 in DecimalTextToUint64. "00x5" is 0, while
  // TextToUintn takes "00x1F" as hexadecimal. In "A0b,1" the b has no partner, so the reading ends
  // at 3 and is not whole. PNP10000 overflows with its value kept at 0x10000, because the limit
  // there is four digits, and the 0x form overflows beyond 32 bits.
  const Case Cases[] = {
      {u"42", 42, 2, Number, true, false},
      {u"  0x1F,3", 31, 6, Number, true, false},
      {u"0X", 0, 2, Number, false, false},   // 0x and no digit
      {u"00x5", 0, 2, Number, true, false},  // only one 0 makes a prefix
      {u" \t5", 0, 1, Number, false, false},
      {u"1F", 1, 1, Number, true, false},
      {u"18446744073709551615", kAllOnes, 20, Number, true, false},
      {u"18446744073709551616", kAllOnes, 20, Number, true, true},
      {u"99999999999999999999999x", kAllOnes, 23, Number, true, true},
      {u"1F", 31, 2, HexNumber, true, false},
      {u"0x1FFFFFFFFFFFFFFFF", kAllOnes, 19, HexNumber, true, true},
      {u"0x1", 0, 1, HexDigits, true, false},
      {u"", 0, 0, HexDigits, false, false},
      {u"A0b1", 2, 4, HexBytes, true, false},
      {u"A0b,1", 1, 3, HexBytes, false, false},
      {u"192.168.0.1", 0xC0A80001, 11, Ipv4, true, false},
      {u"1.2.3.4/24", 0x01020304, 7, Ipv4, true, false},
      {u"0001.2.3.4:80", 0x01020304, 10, Ipv4, true, false},
      {u"1.2.3.256", 0, 6, Ipv4, false, false},
      {u"1.2.3", 0, 5, Ipv4, false, false},
      {u"::", 0, 2, Ipv6, true, false},
      {u"fe80::1/64", 0, 7, Ipv6, true, false},
      {u"1:2:3:4:5:6:7:8", 0, 15, Ipv6, true, false},
      {u"1:2:3:4:5:6:7:8:9", 0, 15, Ipv6, true, false},
      {u"1:2:3:4:5:6:7", 0, 13, Ipv6, false, false},
      {u"1::2::3", 0, 0, Ipv6, false, false},
      {u"0x1::", 0, 1, Ipv6, false, false},  // no 0x in a written group
      {u"12345::", 0, 0, Ipv6, false, false},
      {u"PNP0A03", 0x0A03, 7, EisaId, true, false},
      {u"pnp0a03,1", 0x0A03, 7, EisaId, true, false},
      {u"PNP10000", 0x10000, 8, EisaId, true, true},
      {u"PN", 0, 2, EisaId, false, false},
      {u"PNP", 0, 3, EisaId, false, false},
      {u"0x1234ABCD", 0x1234ABCD, 10, EisaId, true, false},
      {u"0x100000000", 0x100000000, 11, EisaId, true, true},
  };
  for (const Case &Row : Cases) {
    auto Text = Exact(Row.Text);
    TextReading Reading = {};
    switch (Row.Reader) {
      case Number:
        // FALSE leaves the base to the prefix, so "1F" stops after the 1.
        Reading = ReadWrittenNumber(Text.data(), FALSE);
        break;
      case HexNumber:
        // TRUE makes the digits hexadecimal even without a prefix, so the same "1F" is 31.
        Reading = ReadWrittenNumber(Text.data(), TRUE);
        break;
      case HexDigits:
        Reading = ReadHexDigits(Text.data());
        break;
      case HexBytes:
        Reading = ReadHexBytes(Text.data());
        break;
      case Ipv4:
        Reading = ReadIpv4Address(Text.data());
        break;
      case Ipv6:
        Reading = ReadIpv6Address(Text.data());
        break;
      case EisaId:
        Reading = ReadEisaId(Text.data());
        break;
    }
    // The value of an incomplete reading is not checked, so the Value column of those rows has no
    // effect.
    if (Row.Whole) {
      EXPECT_EQ(Reading.Value, Row.Value) << Show(Row.Text);
    }
    EXPECT_EQ(Reading.End, Row.End) << Show(Row.Text);
    // The flag is compared with 0 first, so any nonzero value counts as true.
    EXPECT_EQ(Reading.Whole != 0, Row.Whole) << Show(Row.Text);
    EXPECT_EQ(Reading.Overflow != 0, Row.Overflow) << Show(Row.Text);
  }
}
