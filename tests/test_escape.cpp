// The escaping of text before it is shown: what a terminal acts on is
// spelled out, and so is every byte that is not UTF-8; the JSON style leaves
// C0 to the JSON writer. UCS-2 from firmware keeps its lone surrogates.
#include <gtest/gtest.h>

#include <string>

#include "tools/common/Escape.h"

namespace {

using tools::EscapeControls;
using tools::EscapeStyle;
using tools::EscapeUcs2;
using tools::Utf8OfUcs2;
using namespace std::string_literals;

struct EscapeCase {
  const char *Name;
  std::string Input;
  std::string Text;  // EscapeStyle::Text
  std::string Json;  // EscapeStyle::Json
};

class EscapeTest : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(EscapeTest, SpellsOutWhatATerminalActsOn) {
  const EscapeCase &Case = GetParam();
  EXPECT_EQ(EscapeControls(Case.Input), Case.Text);
  EXPECT_EQ(EscapeControls(Case.Input, EscapeStyle::Json), Case.Json);
}

INSTANTIATE_TEST_SUITE_P(
    Characters, EscapeTest,
    ::testing::Values(
        EscapeCase{"Plain", "\\EFI\\Bücher\\grüße.efi", "\\EFI\\Bücher\\grüße.efi",
                   "\\EFI\\Bücher\\grüße.efi"},
        EscapeCase{"C0AndDel", "a\x1B[2J\tb\x7F\n\0"s, "a\\x1B[2J\\x09b\\x7F\\x0A\\x00",
                   "a\x1B[2J\tb\\u007f\n\0"s},
        EscapeCase{"C1", "x\xC2\x85y\xC2\x9Fz\xC2\xA0", "x\\u0085y\\u009Fz\xC2\xA0",
                   "x\\u0085y\\u009fz\xC2\xA0"},
        // U+202A-U+202E and U+2066-U+2069; U+2029 and U+206A beside them stay.
        EscapeCase{"Bidirectional", "\xE2\x80\xAA\xE2\x80\xAE\xE2\x81\xA6\xE2\x81\xA9",
                   "\\u202A\\u202E\\u2066\\u2069", "\\u202a\\u202e\\u2066\\u2069"},
        EscapeCase{"BesideBidirectional", "\xE2\x80\xA9\xE2\x81\xAA\xE2\x80\xAF",
                   "\xE2\x80\xA9\xE2\x81\xAA\xE2\x80\xAF", "\xE2\x80\xA9\xE2\x81\xAA\xE2\x80\xAF"},
        // Cut and invalid sequences are escaped byte by byte, never read past.
        EscapeCase{"CutAtTheEnd", "ok\xE2\x80", "ok\\xE2\\x80", "ok\xEF\xBF\xBD\xEF\xBF\xBD"},
        EscapeCase{"LoneLead", "\xC2", "\\xC2", "\xEF\xBF\xBD"},
        EscapeCase{"StrayBytes", "\x9B \xFF \xC0\xAF", "\\x9B \\xFF \\xC0\\xAF",
                   "\xEF\xBF\xBD \xEF\xBF\xBD \xEF\xBF\xBD\xEF\xBF\xBD"},
        // A lone surrogate as Utf8OfUcs2 keeps it.
        EscapeCase{"LoneSurrogate", "a\xED\xA0\x80", "a\\uD800", "a\\ud800"}),
    [](const ::testing::TestParamInfo<EscapeCase> &Info) { return Info.param.Name; });

// A report of several lines keeps its line ends and nothing else.
TEST(EscapeLines, KeepsLineEndsOnly) {
  EXPECT_EQ(EscapeControls("two\nlines\r\n\x1B", EscapeStyle::Lines), "two\nlines\\x0D\n\\x1B");
}

TEST(EscapeUcs2, PairsAreCharactersLoneSurrogatesAreEscaped) {
  struct Case {
    std::u16string In;
    std::string Out;
  } Cases[] = {
      {u"Windows Boot Manager", "Windows Boot Manager"},
      {u"gr\u00FC\u00DFe \u20AC",
       "gr\xC3\xBC\xC3\x9F"
       "e \xE2\x82\xAC"},
      {u"\U0001F600", "\xF0\x9F\x98\x80"},
      {std::u16string{u'a', char16_t(0xD800), u'b'}, "a\\uD800b"},
      {std::u16string{char16_t(0xDC00), char16_t(0xD800)}, "\\uDC00\\uD800"},
      {std::u16string{u'x', char16_t(0xDBFF)}, "x\\uDBFF"},
      {u"Boot\x1B[2J\x1B]0;t\x07\nFAKE\u202E", "Boot\\x1B[2J\\x1B]0;t\\x07\\x0AFAKE\\u202E"},
  };
  for (const Case &C : Cases) {
    EXPECT_EQ(EscapeUcs2(C.In), C.Out) << C.Out;
  }
  // Nothing is dropped on the way: the lone surrogate's own bytes.
  EXPECT_EQ(Utf8OfUcs2(std::u16string{char16_t(0xD800)}), "\xED\xA0\x80");
}

}  // namespace
