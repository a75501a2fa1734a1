// The format engine: directives and field layout in every mode pairing,
// count-only agreement, truncation, refusal and the fill routine.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <vector>

#include "SimFixture.h"
#include "print/FormatEngine.h"

namespace {

// One argument of a row, with the width the caller passes it in: an int's
// for narrower integers, its type's otherwise, a pointer's for pointers.
struct Arg {
  UINT64 Value = 0;
  std::size_t Size = 4;
  // Implicit, so that rows list plain values.
  template <typename Integer, typename = std::enable_if_t<std::is_integral_v<Integer>>>
  Arg(Integer Each)
      : Value(static_cast<UINT64>(Each)), Size(sizeof(Integer) < 4 ? 4 : sizeof(Integer)) {}
  Arg(const void *Pointer)
      : Value(static_cast<UINT64>(reinterpret_cast<std::uintptr_t>(Pointer))),
        Size(sizeof Pointer) {}
};

struct Slots {
  Arg Value[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  Slots(std::initializer_list<Arg> Values) {
    std::size_t Index = 0;
    for (const Arg &Each : Values) {
      Value[Index++] = Each;
    }
  }
};

Arg Slot(const void *Pointer) {
  return Arg(Pointer);
}

#if defined(__x86_64__)
// Every argument travels in an 8-byte slot, whatever its width.
UINTN Engine(void *Buffer, UINTN Count, UINTN Flags, const void *Format, const Slots &Args) {
  UINT64 V[12];
  for (std::size_t Index = 0; Index < 12; Index++) {
    V[Index] = Args.Value[Index].Value;
  }
  return PrintToBuffer(Buffer, Count, Flags, Format, V[0], V[1], V[2], V[3], V[4], V[5], V[6], V[7],
                       V[8], V[9], V[10], V[11]);
}
#elif defined(__i386__)
// Arguments lie one after another in 4-byte words, a 64-bit one in two.
UINTN Engine(void *Buffer, UINTN Count, UINTN Flags, const void *Format, const Slots &Args) {
  UINT32 W[24] = {};
  std::size_t Words = 0;
  for (const Arg &Each : Args.Value) {
    W[Words++] = static_cast<UINT32>(Each.Value);
    if (Each.Size == 8) {
      W[Words++] = static_cast<UINT32>(Each.Value >> 32);
    }
  }
  return PrintToBuffer(Buffer, Count, Flags, Format, W[0], W[1], W[2], W[3], W[4], W[5], W[6], W[7],
                       W[8], W[9], W[10], W[11], W[12], W[13], W[14], W[15], W[16], W[17], W[18],
                       W[19], W[20], W[21], W[22], W[23]);
}
#else
#error "the format engine's tests know the argument lists of x86-64 and i386 only"
#endif

struct Mode {
  const char *Name;
  UINTN Flags;
};
constexpr Mode Modes[] = {
    {"ascii->ascii", 0},
    {"ascii->ucs2", FORMAT_OUTPUT_UCS2},
    {"ucs2->ascii", FORMAT_FORMAT_UCS2},
    {"ucs2->ucs2", FORMAT_FORMAT_UCS2 | FORMAT_OUTPUT_UCS2},
};

// A format in the encoding the mode reads, as raw bytes with its terminator.
std::vector<UINT8> EncodeFormat(const std::string &Format, UINTN Flags) {
  std::vector<UINT8> Bytes;
  for (unsigned char Character : Format) {
    Bytes.push_back(Character);
    if (Flags & FORMAT_FORMAT_UCS2) {
      Bytes.push_back(0);
    }
  }
  Bytes.insert(Bytes.end(), (Flags & FORMAT_FORMAT_UCS2) ? 2 : 1, 0);
  return Bytes;
}

std::size_t OutputWidth(UINTN Flags) {
  return (Flags & FORMAT_OUTPUT_UCS2) ? 2 : 1;
}

// The first Count characters of an output buffer, each as its full code.
std::u16string Decode(const std::vector<UINT8> &Buffer, std::size_t Count, std::size_t Width) {
  std::u16string Text;
  for (std::size_t Index = 0; Index < Count; Index++) {
    UINT16 Code = Buffer[Index * Width];
    if (Width == 2) {
      Code |= static_cast<UINT16>(Buffer[Index * Width + 1] << 8);
    }
    Text += static_cast<char16_t>(Code);
  }
  return Text;
}

std::u16string Widen(const std::string &Text) {
  std::u16string Wide;
  for (unsigned char Character : Text) {
    Wide += static_cast<char16_t>(Character);
  }
  return Wide;
}

struct Row {
  std::string Format;
  Slots Args;
  std::string Expected;
};

// For each mode: the full write, count-only, and a write into every smaller
// exactly-sized buffer, which must hold the first count - 1 characters, a
// terminator, and nothing past its last slot (ASan guards the heap block).
void ExpectRow(const Row &Case) {
  for (const Mode &Each : Modes) {
    SCOPED_TRACE(std::string(Each.Name) + " format \"" + Case.Format + "\"");
    std::vector<UINT8> Format = EncodeFormat(Case.Format, Each.Flags);
    std::size_t Width = OutputWidth(Each.Flags);
    std::u16string Expected = Widen(Case.Expected);

    EXPECT_EQ(Engine(nullptr, 0, Each.Flags | FORMAT_COUNT_ONLY, Format.data(), Case.Args),
              Expected.size());
    for (std::size_t Count = Expected.size() + 2; Count >= 1; Count--) {
      std::vector<UINT8> Buffer(Count * Width, 0xAA);
      UINTN Written = Engine(Buffer.data(), Count, Each.Flags, Format.data(), Case.Args);
      std::size_t Kept = Count - 1 < Expected.size() ? Count - 1 : Expected.size();
      ASSERT_EQ(Written, Kept) << "count " << Count;
      ASSERT_EQ(Decode(Buffer, Kept + 1, Width), Expected.substr(0, Kept) + u'\0')
          << "count " << Count;
    }
  }
}

using FormatEngineTest = SimTest;

TEST_F(FormatEngineTest, SignedDecimal) {
  const Row Rows[] = {
      {"%d", {-42}, "-42"},
      {"%5d", {-42}, "  -42"},
      {"%05d", {-42}, "-0042"},
      {"%-5d|", {-42}, "-42  |"},
      {"%-05d|", {42}, "42   |"},
      {"%+d", {42}, "+42"},
      {"% d", {42}, " 42"},
      {"% +d|%+ d", {42, 42}, "+42|+42"},
      {"%.3d", {7}, "007"},
      {"%6.3d", {-7}, "  -007"},
      {"%05.3d", {42}, "  042"},
      {"%.0d|%5.0d|%+.0d", {0, 0, 0}, "|     |+"},
      {"%d", {0}, "0"},
      {"%d", {0x80000000}, "-2147483648"},
      {"%ld", {0x8000000000000000ull}, "-9223372036854775808"},
      {"%Ld", {0x7FFFFFFFFFFFFFFFull}, "9223372036854775807"},
      {"%,d|%,d", {1234567, -1234}, "1,234,567|-1,234"},
      {"%,d|%,d|%,d", {123, 1000, 0}, "123|1,000|0"},
      // Grouping drops zero-pad and any precision.
      {"%010,d|%,.6d", {1234, 12}, "     1,234|12"},
      {"%,+ld", {0x7FFFFFFFFFFFFFFFull}, "+9,223,372,036,854,775,807"},
      // Zeros filling a width come after the sign, and a wider number keeps its digits.
      {"%+08d|% 06d|%03d", {42, 42, 123456}, "+0000042| 00042|123456"},
  };
  for (const Row &Case : Rows) {
    ExpectRow(Case);
  }
}

TEST_F(FormatEngineTest, UnsignedHexadecimalAndPointer) {
  const Row Rows[] = {
      {"%u", {-1}, "4294967295"},
      {"%+u|% u|%+ u", {7, 7, 7}, "7| 7| 7"},
      {"%lu", {~0ull}, "18446744073709551615"},
      {"%,lu", {~0ull}, "18,446,744,073,709,551,615"},
      {"%x", {0x1F}, "1F"},
      {"%8X", {0x1F}, "0000001F"},
      {"%8x|%08x", {0x1F, 0x1F}, "      1F|0000001F"},
      {"%-8X|", {0x1F}, "1F      |"},
      {"%+x|% X", {0x1F, 0x1F}, "+1F| 1F"},
      {"%6X", {0xABC}, "000ABC"},
      {"%+6X", {0xABC}, "+00ABC"},
      {"%x", {-1}, "FFFFFFFF"},
      {"%lx", {0x0123456789ABCDEFull}, "123456789ABCDEF"},
      {"%,x", {0x123456}, "123456"},
      {"%x|%.0x|%.4x", {0, 0, 0xA}, "0||000A"},
      // %p takes a pointer's width: a UINTN.
      {"%p", {UINTN(0x1000)}, "1000"},
      {"%p", {~UINTN(0)}, sizeof(UINTN) == 8 ? "FFFFFFFFFFFFFFFF" : "FFFFFFFF"},
      {"%p|%x", {Slot(nullptr), 7}, "0|7"},
      {"%8p|%+ p|%-6p|", {UINTN(0x1000), UINTN(0x1000), UINTN(0x1000)}, "00001000|1000|1000  |"},
  };
  for (const Row &Case : Rows) {
    ExpectRow(Case);
  }
}

TEST_F(FormatEngineTest, WidthAndPrecisionFromArguments) {
  const Row Rows[] = {
      // A '*' value is 64 bits on every architecture.
      {"%*d|", {5ull, 42}, "   42|"},
      {"%-*d|", {5ull, 42}, "42   |"},
      {"%.*d", {4ull, 42}, "0042"},
      {"%*.*d", {6ull, 4ull, 42}, "  0042"},
      {"%*d|", {0ull, 42}, "42|"},
      {"%0*d", {5ull, 42}, "00042"},
      {"%.*a|", {2ull, Slot("abcdef")}, "ab|"},
      // A later run of digits replaces an earlier one; flags may sit between.
      {"%3-5d|", {42}, "42   |"},
      {"%5*d|", {3ull, 42}, " 42|"},
      {"%.3.5d", {42}, "00042"},
      {"%.d|%.a|", {0, Slot("xy")}, "||"},
  };
  for (const Row &Case : Rows) {
    ExpectRow(Case);
  }
}

TEST_F(FormatEngineTest, StringsTakeTheirPrecisionAndAlignWithinIt) {
  const char16_t Hello[] = u"hello";
  const Row Rows[] = {
      {"%s|%S", {Slot(Hello), Slot(Hello)}, "hello|hello"},
      {"%a", {Slot("text")}, "text"},
      {"%a|%s", {Slot(nullptr), Slot(nullptr)}, "<null string>|<null string>"},
      {"%.2s", {Slot(Hello)}, "he"},
      {"%.5a|", {Slot("ab")}, "   ab|"},
      {"%.0s|", {Slot(Hello)}, "|"},
      {"%7s|%-7a|", {Slot(Hello), Slot("ab")}, "  hello|ab     |"},
      {"%7.3s|", {Slot(Hello)}, "    hel|"},
      {"%.3a", {Slot(nullptr)}, "<nu"},
      {"%s|", {Slot(u"")}, "|"},
      // Sign, grouping and zero-pad flags belong to numbers only.
      {"%+05,a|", {Slot("ab")}, "   ab|"},
  };
  for (const Row &Case : Rows) {
    ExpectRow(Case);
  }
}

TEST_F(FormatEngineTest, CharactersAndLiterals) {
  const Row Rows[] = {
      {"%c", {'A'}, "A"},
      {"%5c|%-3c|", {'A', 'B'}, "    A|B  |"},
      {"%c|", {0}, " |"},
      {"%.3c|", {'A'}, "  A|"},
      // Only the low 16 bits of the slot are the character.
      {"%c", {0x10041}, "A"},
      {"100%%", {}, "100%"},
      {"%5%|%-3%|", {}, "    %|%  |"},
      {"%i|%lq|%5z", {}, "i|q|    z"},
      {"abc%", {}, "abc"},
      {"%5", {}, "     "},
      {"%-3", {}, "   "},
      {"%.2", {}, ""},
      {"x%05", {}, "x     "},
  };
  for (const Row &Case : Rows) {
    ExpectRow(Case);
  }
}

TEST_F(FormatEngineTest, LineEndsBecomeCarriageReturnLineFeed) {
  const Row Rows[] = {
      {"a\nb", {}, "a\r\nb"},      {"a\n\rb", {}, "a\r\nb"},
      {"a\r\nb", {}, "a\r\nb"},    {"a\rb", {}, "a\rb"},
      {"\n\n", {}, "\r\n\r\n"},    {"\r\r\n", {}, "\r\r\n"},
      {"\n", {}, "\r\n"},          {"%5\n|", {}, "   \r\n|"},
      {"%-4\n\r|", {}, "\r\n  |"}, {"%3\r|%3\rx", {}, "  \r|  \rx"},
  };
  for (const Row &Case : Rows) {
    ExpectRow(Case);
  }
}

TEST_F(FormatEngineTest, GuidAndTimeTexts) {
  const EFI_GUID Guid = {
      0x7CE88FB3, 0x4BD7, 0x4679, {0x87, 0xA8, 0xA8, 0xD8, 0xDE, 0xE5, 0x0D, 0x2B}};
  const EFI_GUID Small = {0x1, 0x2, 0x3, {0, 1, 2, 3, 4, 5, 6, 0xA}};
  // A GUID inside a packed node: the engine must not assume alignment.
  UINT8 Packed[17] = {0xFF};
  std::memcpy(Packed + 1, &Guid, sizeof Guid);
  EFI_TIME Time = {};
  Time.Year = 2024;
  Time.Month = 3;
  Time.Day = 5;
  Time.Hour = 7;
  Time.Minute = 9;
  Time.Second = 59;
  EFI_TIME Widest = {};
  Widest.Year = 65535;
  Widest.Month = Widest.Day = Widest.Hour = Widest.Minute = 255;
  const Row Rows[] = {
      {"%g", {Slot(&Guid)}, "7CE88FB3-4BD7-4679-87A8-A8D8DEE50D2B"},
      {"%g", {Slot(&Small)}, "00000001-0002-0003-0001-02030405060A"},
      {"%g", {Slot(Packed + 1)}, "7CE88FB3-4BD7-4679-87A8-A8D8DEE50D2B"},
      {"%g|%t", {Slot(nullptr), Slot(nullptr)}, "<null guid>|<null time>"},
      {"%.8g|%40g|",
       {Slot(&Guid), Slot(&Guid)},
       "7CE88FB3|    7CE88FB3-4BD7-4679-87A8-A8D8DEE50D2B|"},
      {"%t", {Slot(&Time)}, "03/05/2024  07:09"},
      {"%t", {Slot(&Widest)}, "255/255/65535  255:255"},
      {"%-19t|", {Slot(&Time)}, "03/05/2024  07:09  |"},
  };
  for (const Row &Case : Rows) {
    ExpectRow(Case);
  }
}

// %r takes an EFI_STATUS, whose error bit is UINTN's top bit.
TEST_F(FormatEngineTest, StatusTexts) {
  const EFI_STATUS Error = EFI_ERROR_BIT;
  const EFI_STATUS Zero = 0;
  std::vector<Row> Rows = {
      {"%r", {Zero}, "Success"},
      {"%r", {Zero + 1}, "Warning Unknown Glyph"},
      {"%r", {Zero + 5}, "Warning Stale Data"},
      {"%r", {Zero + 6}, "00000006"},
      {"%r", {Error | 1}, "Load Error"},
      {"%r", {Error | 13}, "Media changed"},
      {"%r", {EFI_NOT_FOUND}, "Not Found"},
      {"%r", {Error | 29}, "Reserved (29)"},
      {"%r", {Error | 33}, "Compromised Data"},
      {"%r", {Error | 34}, sizeof(EFI_STATUS) == 8 ? "00000022" : "80000022"},
      {"%r", {Error}, sizeof(EFI_STATUS) == 8 ? "00000000" : "80000000"},
      {"%r|%x", {EFI_UNSUPPORTED, 7}, "Unsupported|7"},
      {"%12r|%.3r|", {EFI_INVALID_PARAMETER, Zero}, "Invalid Parameter|Suc|"},
      {"%-12r|%10r", {EFI_UNSUPPORTED, Zero + 7}, "Unsupported |  00000007"},
  };
  if (sizeof(EFI_STATUS) == 8) {
    // The fallback prints the low 32 bits only.
    Rows.push_back({"%r", {EFI_STATUS(0x123456789ABull)}, "456789AB"});
    Rows.push_back({"%r", {EFI_STATUS(Error | EFI_STATUS(0x100000001ull))}, "00000001"});
  }
  for (const Row &Case : Rows) {
    ExpectRow(Case);
  }
}

TEST_F(FormatEngineTest, ArgumentsAreTakenInDirectiveOrder) {
  ExpectRow({"%d-%*x-%s-%.*a-%lu-%c",
             {1, 4ull, 0xB, Slot(u"three"), 2ull, Slot("four"), 5ull, 'Z'},
             "1-   B-three-fo-5-Z"});
}

// Characters outside ASCII: ASCII output keeps the low byte, UCS-2 output the whole code.
TEST_F(FormatEngineTest, WideCharactersKeepTheirLowByteInAsciiOutput) {
  const char16_t Format[] = {0x263A, '%', 's', '%', 'c', 0};
  const char16_t Text[] = {0x4142, 0x00E9, 0};
  char Ascii[8];
  EXPECT_EQ(PrintToBuffer(Ascii, sizeof Ascii, FORMAT_FORMAT_UCS2, Format, Text, 0x1234u), 4u);
  EXPECT_EQ(std::string(Ascii), std::string("\x3A\x42\xE9\x34"));

  char16_t Wide[8];
  EXPECT_EQ(PrintToText(Wide, sizeof Wide, Format, Text, 0x1234u), 4u);
  EXPECT_EQ(std::u16string(Wide), std::u16string({0x263A, 0x4142, 0x00E9, 0x1234}));

  // High bytes of an ASCII format or %a text are kept as they are.
  const char HighAscii[] = "\xE9%a";
  EXPECT_EQ(PrintToBuffer(Wide, 8, FORMAT_OUTPUT_UCS2, HighAscii, "\xFF"), 2u);
  EXPECT_EQ(std::u16string(Wide), std::u16string({0x00E9, 0x00FF}));
}

TEST_F(FormatEngineTest, SmallBuffers) {
  char Ascii[5];
  std::memset(Ascii, 'x', sizeof Ascii);
  EXPECT_EQ(PrintToBuffer(Ascii, 1, 0, "Hello"), 0u);
  EXPECT_EQ(Ascii[0], 0);
  EXPECT_EQ(Ascii[1], 'x');
  EXPECT_EQ(PrintToBuffer(Ascii, 5, 0, "Hello"), 4u);
  EXPECT_EQ(std::string(Ascii), "Hell");

  // PrintToText counts whole characters: an odd byte size leaves the odd byte alone.
  UINT8 Bytes[7];
  std::memset(Bytes, 0xAA, sizeof Bytes);
  EXPECT_EQ(PrintToText(reinterpret_cast<CHAR16 *>(Bytes), sizeof Bytes, u"Hello"), 2u);
  EXPECT_EQ(HexBytes(Bytes, sizeof Bytes), "48 00 65 00 00 00 AA");
}

// Widths from '*' are 64 bits: padding must stop at the buffer and a count saturates.
TEST_F(FormatEngineTest, HugeWidthsNeitherOverrunNorWrap) {
  const UINT64 Huge = 0xFFFFFFFFFFFFFFF0ull;
  char Ascii[6];
  EXPECT_EQ(PrintToBuffer(Ascii, sizeof Ascii, 0, "%*d", Huge, 1), 5u);
  EXPECT_EQ(std::string(Ascii), "     ");
  EXPECT_EQ(PrintToBuffer(Ascii, sizeof Ascii, 0, "%0*d", Huge, 1), 5u);
  EXPECT_EQ(std::string(Ascii), "00000");
  EXPECT_EQ(PrintToBuffer(Ascii, sizeof Ascii, 0, "%.*a|", Huge, "ab"), 5u);
  EXPECT_EQ(std::string(Ascii), "     ");
  EXPECT_EQ(PrintToBuffer(Ascii, sizeof Ascii, 0, "%99999999999999999999999d", 1), 5u);

  const UINTN Max = ~(UINTN)0;
  EXPECT_EQ(PrintToBuffer(nullptr, 0, FORMAT_COUNT_ONLY, "%*d", Huge, 1),
            std::min<UINT64>(Huge, Max));
  EXPECT_EQ(PrintToBuffer(nullptr, 0, FORMAT_COUNT_ONLY, "%*d%*d", Huge, 1, Huge, 1), Max);
  EXPECT_EQ(PrintToBuffer(nullptr, 0, FORMAT_COUNT_ONLY, "%+.*d", UINT64(Max), 1), Max);
  // Where UINTN is 32 bits a wider '*' value saturates rather than wraps.
  EXPECT_EQ(PrintToBuffer(nullptr, 0, FORMAT_COUNT_ONLY, "%*d", 0x100000005ull, 1),
            sizeof(UINTN) == 8 ? UINTN(0x100000005ull) : Max);
  EXPECT_EQ(PrintToBuffer(nullptr, 0, FORMAT_COUNT_ONLY, "%99999999999999999999999d", 1), Max);
}

// With a precision a string need not be terminated: nothing past it is read.
TEST_F(FormatEngineTest, PrecisionBoundsTheStringRead) {
  std::vector<char> Ascii = {'a', 'b', 'c'};
  std::vector<char16_t> Wide = {u'x', u'y'};
  char Out[16];
  EXPECT_EQ(PrintToBuffer(Out, sizeof Out, 0, "%.3a|%.2s", Ascii.data(), Wide.data()), 6u);
  EXPECT_EQ(std::string(Out), "abc|xy");
  // Also when the text is cut by a full buffer.
  EXPECT_EQ(PrintToBuffer(Out, 3, 0, "%.3a", Ascii.data()), 2u);
  EXPECT_EQ(std::string(Out), "ab");
}

TEST_F(FormatEngineTest, RefusedArgumentsWriteNothing) {
  char Ascii[8];
  const auto Untouched = [&] {
    return std::all_of(Ascii, Ascii + sizeof Ascii, [](char Byte) { return Byte == 'x'; });
  };
  std::memset(Ascii, 'x', sizeof Ascii);
  EXPECT_EQ(PrintToBuffer(Ascii, sizeof Ascii, 0, nullptr), 0u);
  EXPECT_EQ(PrintToBuffer(nullptr, 0, FORMAT_COUNT_ONLY, nullptr), 0u);
  EXPECT_EQ(PrintToBuffer(Ascii, 0, 0, "abc"), 0u);
  EXPECT_EQ(PrintToBuffer(nullptr, 8, 0, "abc"), 0u);
  EXPECT_EQ(PrintToBuffer(Ascii, MaxTextLength + 1, 0, "abc"), 0u);
  EXPECT_EQ(PrintToBuffer(nullptr, MaxTextLength + 1, FORMAT_COUNT_ONLY, "abc"), 0u);
  EXPECT_TRUE(Untouched());
  char16_t Wide[2] = {u'x', u'x'};
  EXPECT_EQ(PrintToText(Wide, 1, u"abc"), 0u);
  EXPECT_EQ(Wide[0], u'x');

  // Count-only ignores the buffer; a count of MaxTextLength is still accepted.
  EXPECT_EQ(PrintToBuffer(Ascii, 0, FORMAT_COUNT_ONLY, "abc"), 3u);
  EXPECT_TRUE(Untouched());
  std::vector<char> Largest(MaxTextLength);
  EXPECT_EQ(PrintToBuffer(Largest.data(), MaxTextLength, 0, "abc"), 3u);
}

TEST_F(FormatEngineTest, FormatsLongerThanTheLimitAreRefused) {
  for (UINTN FormatFlag : {UINTN(0), UINTN(FORMAT_FORMAT_UCS2)}) {
    SCOPED_TRACE(FormatFlag);
    std::vector<UINT8> Longest = EncodeFormat(std::string(MaxTextLength, 'a'), FormatFlag);
    EXPECT_EQ(Engine(nullptr, 0, FormatFlag | FORMAT_COUNT_ONLY, Longest.data(), {}),
              UINTN(MaxTextLength));
    std::vector<UINT8> Over = EncodeFormat(std::string(MaxTextLength + 1, 'a'), FormatFlag);
    EXPECT_EQ(Engine(nullptr, 0, FormatFlag | FORMAT_COUNT_ONLY, Over.data(), {}), 0u);
    char Ascii[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(Engine(Ascii, sizeof Ascii, FormatFlag, Over.data(), {}), 0u);
    EXPECT_EQ(Ascii[0], 0);  // an empty text, though the output filled before the limit
  }
}

// The limit holds wherever the format reaches it: in literal characters, in
// directives that write less than they read, and in a directive's flags. The
// format has no terminator within reach, so a read past the limit is a fault.
TEST_F(FormatEngineTest, FormatsReachingTheLimitInDirectivesAreRefusedUnread) {
  struct Case {
    const char *Name;
    std::string Format;  // MaxTextLength + 1 characters, none a terminator
  };
  const Case Cases[] = {
      {"literals", std::string(MaxTextLength + 1, 'a')},
      {"%% pairs", std::string(MaxTextLength + 1, '%')},
      {"line ends", std::string(MaxTextLength + 1, '\n')},
      {"flags", "%" + std::string(MaxTextLength, '-')},
      {"width digits", "%" + std::string(MaxTextLength, '1')},
  };
  for (UINTN FormatFlag : {UINTN(0), UINTN(FORMAT_FORMAT_UCS2)}) {
    for (const Case &Each : Cases) {
      SCOPED_TRACE(std::string(Each.Name) + (FormatFlag ? ", UCS-2" : ", ASCII"));
      std::vector<UINT8> Format = EncodeFormat(Each.Format, FormatFlag);
      Format.resize(Format.size() - (FormatFlag ? 2 : 1));  // no terminator
      EXPECT_EQ(Engine(nullptr, 0, FormatFlag | FORMAT_COUNT_ONLY, Format.data(), {}), 0u);
      std::vector<char> Out(MaxTextLength, 'x');
      EXPECT_EQ(Engine(Out.data(), MaxTextLength, FormatFlag, Format.data(), {}), 0u);
      EXPECT_EQ(Out[0], 0);
    }
  }
  // Half as many %% pairs fit, and so does a terminator at the last place.
  std::vector<UINT8> Pairs = EncodeFormat(std::string(MaxTextLength, '%'), 0);
  std::vector<char> Out(MaxTextLength, 'x');
  EXPECT_EQ(Engine(Out.data(), MaxTextLength, 0, Pairs.data(), {}), UINTN(MaxTextLength / 2));
}

TEST_F(FormatEngineTest, FillCharactersStopsAtTheEnd) {
  struct Case {
    INTN Count;
    UINTN Width;
    std::size_t Room;  // bytes before the end position
    const char *Bytes;
    std::size_t Advance;
  };
  const Case Cases[] = {
      {3, 1, 8, "41 41 41 AA AA AA AA AA", 3}, {3, 2, 8, "41 01 41 01 41 01 AA AA", 6},
      {9, 1, 4, "41 41 41 41 AA AA AA AA", 4}, {9, 2, 4, "41 01 41 01 AA AA AA AA", 4},
      {2, 2, 3, "41 01 AA AA AA AA AA AA", 2},  // half a slot is no room
      {0, 1, 8, "AA AA AA AA AA AA AA AA", 0}, {-5, 2, 8, "AA AA AA AA AA AA AA AA", 0},
  };
  for (const Case &Each : Cases) {
    SCOPED_TRACE(Each.Bytes);
    UINT8 Buffer[8];
    std::memset(Buffer, 0xAA, sizeof Buffer);
    CHAR8 *Start = reinterpret_cast<CHAR8 *>(Buffer);
    CHAR8 *After = FillCharacters(Start, Start + Each.Room, Each.Count, 0x0141, Each.Width);
    EXPECT_EQ(HexBytes(Buffer, sizeof Buffer), Each.Bytes);
    EXPECT_EQ(After, Start + Each.Advance);
  }
}

}  // namespace
