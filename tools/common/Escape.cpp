#include "tools/common/Escape.h"

#include <cstdint>
#include <cstdio>

namespace tools {
namespace {

// The code point of the escaped character at Text[At], and its UTF-8 length
// in Length; 0 length for a character that stays.
char32_t ControlAt(std::string_view Text, std::size_t At, EscapeStyle Style, std::size_t &Length) {
  auto Byte = [&Text, At](std::size_t Index) {
    return At + Index < Text.size() ? static_cast<std::uint8_t>(Text[At + Index]) : 0;
  };
  std::uint8_t Lead = Byte(0);
  Length = 0;
  if ((Lead < 0x20 && Style == EscapeStyle::Text) || Lead == 0x7F) {
    Length = 1;
    return Lead;
  }
  if (Lead == 0xC2 && Byte(1) >= 0x80 && Byte(1) <= 0x9F) {
    Length = 2;
    return Byte(1);
  }
  if (Lead == 0xE2) {
    char32_t Code = 0x2000 | (Byte(1) & 0x3F) << 6 | (Byte(2) & 0x3F);
    bool Bidi = (Byte(1) == 0x80 && Byte(2) >= 0xAA && Byte(2) <= 0xAE) ||
                (Byte(1) == 0x81 && Byte(2) >= 0xA6 && Byte(2) <= 0xA9);
    if (Bidi) {
      Length = 3;
      return Code;
    }
  }
  return 0;
}

}  // namespace

std::string EscapeControls(std::string_view Utf8, EscapeStyle Style) {
  std::string Out;
  Out.reserve(Utf8.size());
  for (std::size_t At = 0; At < Utf8.size();) {
    std::size_t Length;
    char32_t Code = ControlAt(Utf8, At, Style, Length);
    if (Length == 0) {
      Out += Utf8[At++];
      continue;
    }
    char Escape[8];
    if (Style == EscapeStyle::Text && Code < 0x80) {
      std::snprintf(Escape, sizeof Escape, "\\x%02X", static_cast<unsigned>(Code));
    } else {
      std::snprintf(Escape, sizeof Escape, Style == EscapeStyle::Json ? "\\u%04x" : "\\u%04X",
                    static_cast<unsigned>(Code));
    }
    Out += Escape;
    At += Length;
  }
  return Out;
}

}  // namespace tools
