// Text from firmware variables made safe to show: a description or a file
// name may hold characters that a terminal acts on (ESC starts a control
// sequence) or that reorder what follows (U+202E), so they are spelled out.
#ifndef TOOLS_COMMON_ESCAPE_H
#define TOOLS_COMMON_ESCAPE_H

#include <string>
#include <string_view>

namespace tools {

enum class EscapeStyle {
  Text,  // \x1B for U+0000-U+007F, \u202E above: shell-like, for people
  // For a JSON document whose writer already escaped C0 inside strings: C0
  // (the document's own newlines) stays, the rest becomes \u007f, valid
  // inside a JSON string, and no other byte occurs outside strings.
  Json,
};

// Utf8 with every C0 control, DEL, C1 control and bidirectional embedding,
// override or isolate (U+202A-U+202E, U+2066-U+2069) written as an escape;
// every other byte, valid UTF-8 or not, is kept.
std::string EscapeControls(std::string_view Utf8, EscapeStyle Style = EscapeStyle::Text);

}  // namespace tools

#endif
