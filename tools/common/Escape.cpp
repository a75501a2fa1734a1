#include "tools/common/Escape.h"

#include <cstdint>
#include <cstdio>

#include "devpath/Characters.h"
#include "tools/common/Lanes.h"

namespace tools {
namespace {

// Writes the UTF-8 bytes of Code at At (at most four) and returns the end.
char *PutUtf8(char *At, char32_t Code) {
  if (Code < 0x80) {
    *At++ = static_cast<char>(Code);
  } else if (Code < 0x800) {
    *At++ = static_cast<char>(0xC0 | (Code >> 6));
    *At++ = static_cast<char>(0x80 | (Code & 0x3F));
  } else if (Code < 0x10000) {
    *At++ = static_cast<char>(0xE0 | (Code >> 12));
    *At++ = static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
    *At++ = static_cast<char>(0x80 | (Code & 0x3F));
  } else {
    *At++ = static_cast<char>(0xF0 | (Code >> 18));
    *At++ = static_cast<char>(0x80 | ((Code >> 12) & 0x3F));
    *At++ = static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
    *At++ = static_cast<char>(0x80 | (Code & 0x3F));
  }
  return At;
}

void AppendUtf8(std::string &Out, char32_t Code) {
  char Bytes[4];
  Out.append(Bytes, static_cast<std::size_t>(PutUtf8(Bytes, Code) - Bytes));
}

void AppendEscape(std::string &Out, const char *Format, unsigned Value) {
  char Escape[8];
  std::snprintf(Escape, sizeof Escape, Format, Value);
  Out += Escape;
}

// One character, escaped when the style wants it so.
void AppendCharacter(std::string &Out, char32_t Code, EscapeStyle Style) {
  bool Kept = Style == EscapeStyle::Lines && Code == '\n';
  if (!Kept && (IsControlCode(Code) || IsSurrogateCode(Code))) {
    AppendEscape(Out, Code < 0x80 ? "\\x%02X" : "\\u%04X", static_cast<unsigned>(Code));
  } else {
    AppendUtf8(Out, Code);
  }
}

// The character of the UTF-8 sequence at Text[At] and its length in bytes;
// 0 bytes when no valid sequence starts there.
char32_t DecodeUtf8(std::string_view Text, std::size_t At, std::size_t &Length) {
  auto Byte = [&Text](std::size_t Index) {
    return Index < Text.size() ? static_cast<std::uint8_t>(Text[Index]) : 0;
  };
  std::uint8_t Lead = Byte(At);
  std::size_t Extra = Lead < 0x80                    ? 0
                      : Lead >= 0xC2 && Lead <= 0xDF ? 1
                      : Lead >= 0xE0 && Lead <= 0xEF ? 2
                      : Lead >= 0xF0 && Lead <= 0xF4 ? 3
                                                     : 4;
  Length = 0;
  if (Extra == 4) {
    return 0;
  }
  char32_t Code = Extra == 0 ? Lead : Lead & (0x3F >> Extra);
  for (std::size_t Next = 1; Next <= Extra; Next++) {
    if ((Byte(At + Next) & 0xC0) != 0x80) {
      return 0;
    }
    Code = (Code << 6) | (Byte(At + Next) & 0x3F);
  }
  // Overlong forms and values past U+10FFFF are no UTF-8. An encoded
  // surrogate is none either, but it is how Utf8OfUcs2 keeps a lone one,
  // and it is escaped as the surrogate it stands for.
  static const char32_t Least[] = {0, 0x80, 0x800, 0x10000};
  if (Code < Least[Extra] || Code > 0x10FFFF) {
    return 0;
  }
  Length = Extra + 1;
  return Code;
}

// How many bytes at Text[At], where no valid sequence starts, count as one
// U+FFFD: the lead and the continuation bytes that still fit a sequence it
// may start (E0 needs A0-BF next, ED 80-9F, F0 90-BF, F4 80-8F).
std::size_t InvalidLength(std::string_view Text, std::size_t At) {
  auto Lead = static_cast<std::uint8_t>(Text[At]);
  if (Lead < 0xC2 || Lead > 0xF4) {
    return 1;
  }
  std::size_t Extra = Lead <= 0xDF ? 1 : Lead <= 0xEF ? 2 : 3;
  std::uint8_t Low = Lead == 0xE0 ? 0xA0 : Lead == 0xF0 ? 0x90 : 0x80;
  std::uint8_t High = Lead == 0xED ? 0x9F : Lead == 0xF4 ? 0x8F : 0xBF;
  std::size_t Length = 1;
  for (; Length <= Extra && At + Length < Text.size(); Length++) {
    auto Next = static_cast<std::uint8_t>(Text[At + Length]);
    if (Next < Low || Next > High) {
      break;
    }
    Low = 0x80;
    High = 0xBF;
  }
  return Length;
}

// How many of the Count units at From, from the first, are ASCII, each
// written to To as its byte: sixteen at a time, as nearly every path's text
// is ASCII, and the last sixteen again where fewer are left.
std::size_t NarrowAscii(const char16_t *From, std::size_t Count, char *To) {
  std::size_t Done = 0;
  if constexpr (LanesInTextOrder) {
    auto Sixteen = [From, To](std::size_t At) {
      Units16 Units;
      LoadLanes(Units, From + At);
      if (!NoLaneHasBits(Units, 0xFF80)) {
        return false;
      }
      Bytes16 Bytes = __builtin_convertvector(Units, Bytes16);
      StoreLanes(To + At, Bytes);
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
  for (; Done < Count && From[Done] < 0x80; Done++) {
    To[Done] = static_cast<char>(From[Done]);
  }
  return Done;
}

// JSON's short escape for a character, as "\\n" ends in 'n'; 0 for none.
char JsonShortEscape(char Character) {
  switch (Character) {
    case '"':
    case '\\':
      return Character;
    case '\b':
      return 'b';
    case '\f':
      return 'f';
    case '\n':
      return 'n';
    case '\r':
      return 'r';
    case '\t':
      return 't';
    default:
      return 0;
  }
}

}  // namespace

void AppendJsonString(std::string &Out, std::string_view Utf8) {
  Out += '"';
  for (std::size_t At = 0; At < Utf8.size();) {
    // Printable ASCII other than '"' and '\\', nearly every text, as a run.
    std::size_t Run = At;
    while (Run < Utf8.size() && Utf8[Run] >= ' ' && Utf8[Run] < 0x7F && Utf8[Run] != '"' &&
           Utf8[Run] != '\\') {
      Run++;
    }
    Out.append(Utf8.data() + At, Run - At);
    At = Run;
    if (At == Utf8.size()) {
      break;
    }
    if (char Short = JsonShortEscape(Utf8[At])) {
      Out += '\\';
      Out += Short;
      At++;
      continue;
    }
    std::size_t Length;
    char32_t Code = DecodeUtf8(Utf8, At, Length);
    if (Length == 0 || IsSurrogateCode(Code)) {
      AppendUtf8(Out, 0xFFFD);
      At += Length == 0 ? InvalidLength(Utf8, At) : Length;
    } else if (IsControlCode(Code)) {
      AppendEscape(Out, "\\u%04x", static_cast<unsigned>(Code));
      At += Length;
    } else {
      Out.append(Utf8.data() + At, Length);
      At += Length;
    }
  }
  Out += '"';
}

std::string EscapeControls(std::string_view Utf8, EscapeStyle Style) {
  std::string Out;
  Out.reserve(Utf8.size());
  for (std::size_t At = 0; At < Utf8.size();) {
    std::size_t Length;
    char32_t Code = DecodeUtf8(Utf8, At, Length);
    if (Length == 0) {
      AppendEscape(Out, "\\x%02X", static_cast<std::uint8_t>(Utf8[At]));
      At++;
      continue;
    }
    AppendCharacter(Out, Code, Style);
    At += Length;
  }
  return Out;
}

void AppendUtf8OfUcs2(std::string &Out, std::u16string_view Ucs2) {
  // Written through a pointer into room for the longest form, three bytes a
  // unit (a pair's four bytes stand for two), and a line end a caller may add.
  std::size_t Start = Out.size();
  Out.resize(Start + 3 * Ucs2.size() + 1);
  char *Next = Out.data() + Start;
  for (std::size_t At = 0; At < Ucs2.size(); At++) {
    std::size_t Ascii = NarrowAscii(Ucs2.data() + At, Ucs2.size() - At, Next);
    At += Ascii;
    Next += Ascii;
    if (At == Ucs2.size()) {
      break;
    }
    char32_t Code = Ucs2[At];
    if (Code >= 0xD800 && Code <= 0xDBFF && At + 1 < Ucs2.size() && Ucs2[At + 1] >= 0xDC00 &&
        Ucs2[At + 1] <= 0xDFFF) {
      Code = 0x10000 + ((Code - 0xD800) << 10) + (Ucs2[At + 1] - 0xDC00);
      At++;
    }
    Next = PutUtf8(Next, Code);
  }
  Out.resize(static_cast<std::size_t>(Next - Out.data()));
}

std::string Utf8OfUcs2(std::u16string_view Ucs2) {
  std::string Out;
  AppendUtf8OfUcs2(Out, Ucs2);
  return Out;
}

std::string EscapeUcs2(std::u16string_view Ucs2, EscapeStyle Style) {
  return EscapeControls(Utf8OfUcs2(Ucs2), Style);
}

}  // namespace tools
