// The escaping of text before it is shown: what a terminal acts on is
// spelled out, and so is every byte that is not UTF-8; in a JSON string the
// same characters are JSON escapes and what is no character is one U+FFFD.
// UCS-2 from firmware keeps its lone surrogates.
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
  std::string Json;  // AppendJsonString, without the quotes
};

class EscapeTest : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(EscapeTest, SpellsOutWhatATerminalActsOn) {
  const EscapeCase &Case = GetParam();
  EXPECT_EQ(EscapeControls(Case.Input), Case.Text);
  std::string Json;
  tools::AppendJsonString(Json, Case.Input);
  EXPECT_EQ(Json, '"' + Case.Json + '"');
}

INSTANTIATE_TEST_SUITE_P(
    Characters, EscapeTest,
    ::testing::Values(
        EscapeCase{"Plain", "\\EFI\\Bücher\\grüße.efi", "\\EFI\\Bücher\\grüße.efi",
                   "\\\\EFI\\\\Bücher\\\\grüße.efi"},
        EscapeCase{"C0AndDel", "a\x1B[2J\tb\x7F\n\0\"\\"s, "a\\x1B[2J\\x09b\\x7F\\x0A\\x00\"\\",
                   "a\\u001b[2J\\tb\\u007f\\n\\u0000\\\"\\\\"},
        EscapeCase{"C1", "x\xC2\x85y\xC2\x9Fz\xC2\xA0", "x\\u0085y\\u009Fz\xC2\xA0",
                   "x\\u0085y\\u009fz\xC2\xA0"},
        // U+202A-U+202E and U+2066-U+2069, the marks U+061C, U+200E and
        // U+200F, the separators U+2028 and U+2029; U+200D, U+2027, U+202F
        // and U+206A beside them stay.
        EscapeCase{"Bidirectional", "\xE2\x80\xAA\xE2\x80\xAE\xE2\x81\xA6\xE2\x81\xA9",
                   "\\u202A\\u202E\\u2066\\u2069", "\\u202a\\u202e\\u2066\\u2069"},
        EscapeCase{"MarksAndSeparators", "\xD8\x9C\xE2\x80\x8E\xE2\x80\x8F\xE2\x80\xA8\xE2\x80\xA9",
                   "\\u061C\\u200E\\u200F\\u2028\\u2029", "\\u061c\\u200e\\u200f\\u2028\\u2029"},
        EscapeCase{"BesideThem", "\xE2\x80\x8D\xE2\x80\xA7\xE2\x81\xAA\xE2\x80\xAF",
                   "\xE2\x80\x8D\xE2\x80\xA7\xE2\x81\xAA\xE2\x80\xAF",
                   "\xE2\x80\x8D\xE2\x80\xA7\xE2\x81\xAA\xE2\x80\xAF"},
        // Cut and invalid sequences are escaped byte by byte, never read
        // past; in JSON each longest start of a sequence is one U+FFFD.
        EscapeCase{"CutAtTheEnd", "ok\xE2\x80", "ok\\xE2\\x80", "ok\xEF\xBF\xBD"},
        EscapeCase{"CutInside",
                   "\xF0\x9F\x98"
                   "A\xE0\x80",
                   "\\xF0\\x9F\\x98"
                   "A\\xE0\\x80",
                   "\xEF\xBF\xBD"
                   "A\xEF\xBF\xBD\xEF\xBF\xBD"},
        EscapeCase{"LoneLead", "\xC2", "\\xC2", "\xEF\xBF\xBD"},
        EscapeCase{"StrayBytes", "\x9B \xFF \xC0\xAF \xF4\x90\x80\x80",
                   "\\x9B \\xFF \\xC0\\xAF \\xF4\\x90\\x80\\x80",
                   "\xEF\xBF\xBD \xEF\xBF\xBD \xEF\xBF\xBD\xEF\xBF\xBD "
                   "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        // A lone surrogate as Utf8OfUcs2 keeps it: no character, one U+FFFD.
        EscapeCase{"LoneSurrogate", "a\xED\xA0\x80", "a\\uD800", "a\xEF\xBF\xBD"},
        EscapeCase{"SurrogateCut", "\xED\xA0", "\\xED\\xA0", "\xEF\xBF\xBD\xEF\xBF\xBD"}),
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
