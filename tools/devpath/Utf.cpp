#include "tools/devpath/Utf.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include <utf8.h>

#include "tools/common/Lanes.h"

namespace devpath_tool {
namespace {

std::string AtByte(std::size_t Offset, const char *Reason) {
  return "byte " + std::to_string(Offset) + ": " + Reason;
}

// How many of the Count bytes at From, from the first, are ASCII but NUL,
// each written to To as its unit: sixteen at a time, as nearly every path
// text is ASCII, and the last sixteen again where fewer are left.
std::size_t WidenAscii(const char *From, std::size_t Count, char16_t *To) {
  std::size_t Done = 0;
  if constexpr (tools::LanesInTextOrder) {
    auto Sixteen = [From, To](std::size_t At) {
      tools::Bytes16 Bytes;
      tools::LoadLanes(Bytes, From + At);
      if (!tools::AllLanes(tools::SignedBytes16(Bytes) > 0)) {  // 1 to 0x7F
        return false;
      }
      tools::Units16 Units = __builtin_convertvector(Bytes, tools::Units16);
      tools::StoreLanes(To + At, Units);
      return true;
    };
    while (Count - Done >= 16 && Sixteen(Done)) {
      Done += 16;
    }
    // The sixteen before Done were ASCII, so the last sixteen overlap them.
    if (Done >= 16 && Done < Count && Count - Done < 16 && Sixteen(Count - 16)) {
      return Count;
    }
  }
  for (; Done < Count && From[Done] > 0; Done++) {  // char may be signed: above 0x7F is below 0
    To[Done] = static_cast<char16_t>(From[Done]);
  }
  return Done;
}

}  // namespace

bool Utf8ToUcs2(std::string_view Utf8, std::u16string &Ucs2, std::string &Error) {
  const char *Start = Utf8.data();
  const char *End = Start + Utf8.size();
  // Written through a pointer into room for a unit per byte, the most there can be.
  Ucs2.resize(Utf8.size());
  char16_t *Out = Ucs2.data();
  // On a failure too the text holds what was read before it, as callers may show.
  auto Fail = [&](const char *At, const char *Reason) {
    Ucs2.resize(static_cast<std::size_t>(Out - Ucs2.data()));
    Error = AtByte(static_cast<std::size_t>(At - Start), Reason);
    return false;
  };
  // Overlong forms, encoded surrogates and code points past U+10FFFF are not
  // UTF-8; the first such sequence is named by its first byte, unless a
  // character before it is refused first. It is looked for at the first byte
  // that is not ASCII, so ASCII text is read in one pass.
  const char *Invalid = nullptr;
  for (const char *At = Start; At != End;) {
    std::size_t Ascii = WidenAscii(At, static_cast<std::size_t>(End - At), Out);
    At += Ascii;
    Out += Ascii;
    if (At == End) {
      break;
    }
    if (Invalid == nullptr) {
      Invalid = utf8::find_invalid(At, End);
    }
    if (At == Invalid) {
      return Fail(At, "not valid UTF-8");
    }
    const char *Character = At;
    std::uint32_t Code = utf8::unchecked::next(At);
    if (Code > 0xFFFF) {
      char Text[96];
      std::snprintf(
          Text, sizeof Text,
          "character U+%04X is outside the Basic Multilingual Plane (UCS-2 cannot hold it)",
          static_cast<unsigned>(Code));
      return Fail(Character, Text);
    }
    if (Code == 0) {
      return Fail(Character, "a NUL character ends UCS-2 text");
    }
    *Out++ = static_cast<char16_t>(Code);
  }
  Ucs2.resize(static_cast<std::size_t>(Out - Ucs2.data()));
  return true;
}

}  // namespace devpath_tool
