// Text from firmware, files and the command line made safe to show: a
// description, a table id or an echoed argument may hold characters that a
// terminal acts on (ESC starts a control sequence, CR and LF forge lines) or
// that reorder what follows (U+202E) or break a line unseen (U+2028), so they
// are spelled out as visible escapes: \x1B for U+0000-U+007F, \u009B and
// \u202E above. A backslash stays as it is, so a file path reads as usual.
#ifndef TOOLS_COMMON_ESCAPE_H
#define TOOLS_COMMON_ESCAPE_H

#include <string>
#include <string_view>

namespace tools {

enum class EscapeStyle {
  Text,   // one line: every control is escaped, line ends too
  Lines,  // a report of several lines: as Text, but '\n' stays
};

// Utf8 with every C0 control, DEL, C1 control, bidirectional mark,
// embedding, override or isolate (U+061C, U+200E, U+200F, U+202A-U+202E,
// U+2066-U+2069), line or paragraph separator (U+2028, U+2029) and every
// lone surrogate (in the form Utf8OfUcs2 gives it) written as an escape. A
// byte that is not part of valid UTF-8 is escaped too (\xFF), so that no
// stray byte 0x80-0x9F reaches a terminal that reads it as C1.
std::string EscapeControls(std::string_view Utf8, EscapeStyle Style = EscapeStyle::Text);

// Utf8 as a JSON string, its quotes included, appended to Out: '"', '\\'
// and C0 as JSON's short escapes or \u001b, every other character
// EscapeControls escapes as \u009b (lower-case, as JSON writers spell it),
// and whatever is no character as one U+FFFD: a lone surrogate, and each
// longest start of a sequence that no valid one continues (the
// replacement practice of the Unicode standard).
void AppendJsonString(std::string &Out, std::string_view Utf8);

// UCS-2 text from firmware (a description, a file name) as UTF-8: a
// surrogate pair is its character, a lone surrogate keeps its own 3-byte
// form (ED A0 80 for U+D800), so that nothing is dropped and EscapeControls
// shows it as \uD800. AppendJsonString gives it as U+FFFD.
std::string Utf8OfUcs2(std::u16string_view Ucs2);
// The same appended to Out, whose room a caller may keep from text to text.
void AppendUtf8OfUcs2(std::string &Out, std::u16string_view Ucs2);

// EscapeControls(Utf8OfUcs2(Ucs2), Style).
std::string EscapeUcs2(std::u16string_view Ucs2, EscapeStyle Style = EscapeStyle::Text);

}  // namespace tools

#endif
