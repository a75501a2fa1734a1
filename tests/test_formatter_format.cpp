// AppendFormat against AppendFormatted on the same format and arguments: the
// speed form takes the format apart when it is compiled, and must append the
// engine's text to the character, at the edges of every directive it takes.
#include <string>

#include "NodeText.h"
#include "totext/CompiledFormat.h"

using FormatterFormatTest = SimTest;

namespace {

std::u16string Taken(TextBuffer *Buffer) {
  std::u16string Text = Buffer->Text == nullptr ? u"<null>" : Buffer->Text;
  PoolFree(Buffer->Text);
  *Buffer = {};
  return Text;
}

const EFI_GUID SampleGuid = {
    0x7CE88FB3, 0x4BD7, 0x4679, {0x87, 0xA8, 0xA8, 0xD8, 0xDE, 0xE5, 0x0D, 0x2B}};
const CHAR16 *const NoUcs2 = nullptr;
const CHAR8 *const NoAscii = nullptr;
const EFI_GUID *const NoGuid = nullptr;

}  // namespace

// Each line appends to a buffer that already holds text, as a formatter does.
#define EXPECT_SAME(...)                                             \
  do {                                                               \
    TextBuffer Compiled = {};                                        \
    TextBuffer Engine = {};                                          \
    AppendFormatted(&Compiled, u"Pci(0x0,0x0)/");                    \
    AppendFormatted(&Engine, u"Pci(0x0,0x0)/");                      \
    AppendFormat(&Compiled, __VA_ARGS__);                            \
    AppendFormatted(&Engine, __VA_ARGS__);                           \
    EXPECT_EQ(Compiled.Count, Engine.Count) << #__VA_ARGS__;         \
    EXPECT_TRUE(Taken(&Compiled) == Taken(&Engine)) << #__VA_ARGS__; \
  } while (0)

TEST_F(FormatterFormatTest, NumbersAsTheEnginePrintsThem) {
  EXPECT_SAME(u"Pci(0x%x,0x%x)", UINT8{0x1D}, UINT8{0});
  EXPECT_SAME(u"%x|%x|%x", UINT16{0xFFFF}, UINT32{0xFFFFFFFF}, UINT32{0x10});
  EXPECT_SAME(u"0x%lx,0x%lx", UINT64{0}, ~UINT64{0});
  EXPECT_SAME(u"%02x%02x-%02x", UINT8{0}, UINT8{0xA}, UINT32{0xABC});
  EXPECT_SAME(u"0x%08x/%04x", UINT32{0x1F}, UINT32{0x123456});
  EXPECT_SAME(u"%016lx", UINT64{0x1234});
  EXPECT_SAME(u"%d,%d,%d,%d", INT32{0}, INT32{-1}, UINT32{0x80000000}, UINT16{65535});
  EXPECT_SAME(u"%u.%u,%lu", UINT32{0}, UINT32{0xFFFFFFFF}, ~UINT64{0});
  EXPECT_SAME(u"(%c%c)", UINT32{u'N'}, UINT32{0});
}

TEST_F(FormatterFormatTest, TextsAndGuidsAsTheEnginePrintsThem) {
  EXPECT_SAME(u"HD(%s,%g)", u"GPT", &SampleGuid);
  EXPECT_SAME(u"%g|%s|%a", NoGuid, NoUcs2, NoAscii);
  EXPECT_SAME(u"[%s][%a]", u"", "");
  EXPECT_SAME(u"Wi-Fi(%a)", "home \xE9 network");
  // A precision cuts a longer text and pads a shorter one with spaces before it.
  EXPECT_SAME(u"[%.*a][%.*a][%.*a]", UINT64{3}, "abcdef", UINT64{5}, "ab", UINT64{0}, "x");
  EXPECT_SAME(u"[%.*s][%.*s][%.*a]", UINT64{2}, u"abc", UINT64{4}, u"a", UINT64{2}, NoAscii);
}

// A text of MaxTextLength characters or more is not appended at all.
TEST_F(FormatterFormatTest, TextsTooLongForOneAppendAreLeftOut) {
  EXPECT_SAME(u"x%.*a", UINT64{MaxTextLength - 1}, "short");
  EXPECT_SAME(u"%.*a", UINT64{MaxTextLength - 1}, "short");
  EXPECT_SAME(u"%.*s", ~UINT64{0}, u"short");
}
