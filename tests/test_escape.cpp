// The escaping of text from firmware variables before it is shown: what a
// terminal acts on is spelled out, everything else, invalid UTF-8 included,
// is kept byte for byte; the JSON style leaves C0 to the JSON writer.
#include <gtest/gtest.h>

#include <string>

#include "tools/common/Escape.h"

namespace {

using tools::EscapeControls;
using tools::EscapeStyle;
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
    ::testing::Values(EscapeCase{"Plain", "\\EFI\\Bücher\\grüße.efi", "\\EFI\\Bücher\\grüße.efi",
                                 "\\EFI\\Bücher\\grüße.efi"},
                      EscapeCase{"C0AndDel", "a\x1B[2J\tb\x7F\n\0"s,
                                 "a\\x1B[2J\\x09b\\x7F\\x0A\\x00", "a\x1B[2J\tb\\u007f\n\0"s},
                      EscapeCase{"C1", "x\xC2\x85y\xC2\x9Fz\xC2\xA0", "x\\u0085y\\u009Fz\xC2\xA0",
                                 "x\\u0085y\\u009fz\xC2\xA0"},
                      // U+202A-U+202E and U+2066-U+2069; U+2029 and U+206A beside them stay.
                      EscapeCase{"Bidirectional",
                                 "\xE2\x80\xAA\xE2\x80\xAE\xE2\x81\xA6\xE2\x81\xA9",
                                 "\\u202A\\u202E\\u2066\\u2069", "\\u202a\\u202e\\u2066\\u2069"},
                      EscapeCase{"BesideBidirectional", "\xE2\x80\xA9\xE2\x81\xAA\xE2\x80\xAF",
                                 "\xE2\x80\xA9\xE2\x81\xAA\xE2\x80\xAF",
                                 "\xE2\x80\xA9\xE2\x81\xAA\xE2\x80\xAF"},
                      // Cut and invalid sequences at the end are kept, never read past.
                      EscapeCase{"CutAtTheEnd", "ok\xE2\x80", "ok\xE2\x80", "ok\xE2\x80"},
                      EscapeCase{"LoneLead", "\xC2", "\xC2", "\xC2"}),
    [](const ::testing::TestParamInfo<EscapeCase> &Info) { return Info.param.Name; });

}  // namespace
