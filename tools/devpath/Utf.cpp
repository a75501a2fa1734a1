#include "tools/devpath/Utf.h"

#include <cstdint>
#include <cstdio>

namespace devpath_tool {
namespace {

std::string AtByte(std::size_t Offset, const char *Reason) {
  return "byte " + std::to_string(Offset) + ": " + Reason;
}

bool IsSurrogate(std::uint32_t Code) {
  return Code >= 0xD800 && Code <= 0xDFFF;
}

}  // namespace

bool Utf8ToUcs2(std::string_view Utf8, std::u16string &Ucs2, std::string &Error) {
  Ucs2.clear();
  Ucs2.reserve(Utf8.size());
  for (std::size_t Index = 0; Index < Utf8.size();) {
    auto Lead = static_cast<std::uint8_t>(Utf8[Index]);
    std::size_t Extra = Lead < 0x80                    ? 0
                        : Lead >= 0xC2 && Lead <= 0xDF ? 1
                        : Lead >= 0xE0 && Lead <= 0xEF ? 2
                        : Lead >= 0xF0 && Lead <= 0xF4 ? 3
                                                       : 4;
    if (Extra == 4) {
      Error = AtByte(Index, "not valid UTF-8");
      return false;
    }
    std::uint32_t Code = Extra == 0 ? Lead : Lead & (0x3F >> Extra);
    for (std::size_t Next = 1; Next <= Extra; Next++) {
      if (Index + Next >= Utf8.size() ||
          (static_cast<std::uint8_t>(Utf8[Index + Next]) & 0xC0) != 0x80) {
        Error = AtByte(Index, "not valid UTF-8");
        return false;
      }
      Code = (Code << 6) | (static_cast<std::uint8_t>(Utf8[Index + Next]) & 0x3F);
    }
    // Overlong forms and encoded surrogates are not UTF-8.
    static const std::uint32_t Least[] = {0, 0x80, 0x800, 0x10000};
    if (Code < Least[Extra] || IsSurrogate(Code)) {
      Error = AtByte(Index, "not valid UTF-8");
      return false;
    }
    if (Code > 0xFFFF) {
      char Text[96];
      std::snprintf(
          Text, sizeof Text,
          "character U+%04X is outside the Basic Multilingual Plane (UCS-2 cannot hold it)",
          static_cast<unsigned>(Code));
      Error = AtByte(Index, Text);
      return false;
    }
    if (Code == 0) {
      Error = AtByte(Index, "a NUL character ends UCS-2 text");
      return false;
    }
    Ucs2 += static_cast<char16_t>(Code);
    Index += Extra + 1;
  }
  return true;
}

}  // namespace devpath_tool
