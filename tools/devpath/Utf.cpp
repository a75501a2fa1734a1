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
  // Written through a pointer into room for a unit per byte, the most there can be.
  Ucs2.resize(Utf8.size());
  char16_t *Out = Ucs2.data();
  // On a failure too the text holds what was read before it, as callers may show.
  auto Fail = [&](std::size_t Index, const char *Reason) {
    Ucs2.resize(static_cast<std::size_t>(Out - Ucs2.data()));
    Error = AtByte(Index, Reason);
    return false;
  };
  for (std::size_t Index = 0; Index < Utf8.size();) {
    auto Lead = static_cast<std::uint8_t>(Utf8[Index]);
    if (Lead < 0x80 && Lead != 0) {  // most text is ASCII
      *Out++ = static_cast<char16_t>(Lead);
      Index++;
      continue;
    }
    std::size_t Extra = Lead < 0x80                    ? 0
                        : Lead >= 0xC2 && Lead <= 0xDF ? 1
                        : Lead >= 0xE0 && Lead <= 0xEF ? 2
                        : Lead >= 0xF0 && Lead <= 0xF4 ? 3
                                                       : 4;
    if (Extra == 4) {
      return Fail(Index, "not valid UTF-8");
    }
    std::uint32_t Code = Extra == 0 ? Lead : Lead & (0x3F >> Extra);
    for (std::size_t Next = 1; Next <= Extra; Next++) {
      if (Index + Next >= Utf8.size() ||
          (static_cast<std::uint8_t>(Utf8[Index + Next]) & 0xC0) != 0x80) {
        return Fail(Index, "not valid UTF-8");
      }
      Code = (Code << 6) | (static_cast<std::uint8_t>(Utf8[Index + Next]) & 0x3F);
    }
    // Overlong forms and encoded surrogates are not UTF-8.
    static const std::uint32_t Least[] = {0, 0x80, 0x800, 0x10000};
    if (Code < Least[Extra] || IsSurrogate(Code)) {
      return Fail(Index, "not valid UTF-8");
    }
    if (Code > 0xFFFF) {
      char Text[96];
      std::snprintf(
          Text, sizeof Text,
          "character U+%04X is outside the Basic Multilingual Plane (UCS-2 cannot hold it)",
          static_cast<unsigned>(Code));
      return Fail(Index, Text);
    }
    if (Code == 0) {
      return Fail(Index, "a NUL character ends UCS-2 text");
    }
    *Out++ = static_cast<char16_t>(Code);
    Index += Extra + 1;
  }
  Ucs2.resize(static_cast<std::size_t>(Out - Ucs2.data()));
  return true;
}

}  // namespace devpath_tool
