#include "tools/devpath/Hex.h"

#include <cstdint>
#include <cstring>

#include "tools/common/Lanes.h"

namespace devpath_tool {
namespace {

// Each byte's value as a hex digit, -1 for the others: one load per digit.
struct DigitTable {
  signed char Values[256];
};
constexpr DigitTable MakeDigitTable() {
  DigitTable Table = {};
  for (int Character = 0; Character < 256; Character++) {
    Table.Values[Character] =
        static_cast<signed char>(Character >= '0' && Character <= '9'   ? Character - '0'
                                 : Character >= 'A' && Character <= 'F' ? Character - 'A' + 10
                                 : Character >= 'a' && Character <= 'f' ? Character - 'a' + 10
                                                                        : -1);
  }
  return Table;
}
constexpr DigitTable Digits = MakeDigitTable();

// Each byte value's two digits, upper case: one load per byte printed.
struct PairTable {
  char Digits[256][2];
};
constexpr PairTable MakePairTable() {
  constexpr char Digits[] = "0123456789ABCDEF";
  PairTable Table = {};
  for (int Byte = 0; Byte < 256; Byte++) {
    Table.Digits[Byte][0] = Digits[Byte >> 4];
    Table.Digits[Byte][1] = Digits[Byte & 15];
  }
  return Table;
}
constexpr PairTable DigitPairs = MakePairTable();

int DigitValue(char Character) {
  return Digits.Values[static_cast<unsigned char>(Character)];
}

// Sixteen digits at Text as eight bytes at Out, or false (and nothing
// written) when any of them is not a hex digit: a path's text is nearly all
// digits.
bool SixteenDigits(const char *Text, std::uint8_t *Out) {
  if constexpr (!tools::LanesInTextOrder) {
    return false;
  } else {
    tools::Bytes16 Digits;
    tools::LoadLanes(Digits, Text);
    tools::Bytes16 Lower = Digits | 0x20;  // 'A'-'F' as 'a'-'f'
    // A byte is within Count of First when, less First and less 128 more,
    // it is below Count - 128 as a signed byte: one signed comparison, which
    // every target has, where an unsigned range takes several.
    auto Within = [](tools::Bytes16 Bytes, char First, int Count) {
      auto Moved = tools::Bytes16(Bytes - static_cast<std::uint8_t>(First + 128));
      return tools::SignedBytes16(Moved) < static_cast<std::int8_t>(Count - 128);
    };
    auto Letter = Within(Lower, 'a', 6);
    if (!tools::AllLanes(Within(Digits, '0', 10) | Letter)) {
      return false;
    }
    // A digit's low four bits are its value, a letter's plus 9.
    tools::Bytes16 Values = (Digits & 0x0F) + (reinterpret_cast<tools::Bytes16 &>(Letter) & 9);
    // Each pair of lanes, first digit low, as one byte: the narrowing keeps
    // the low byte of first << 4 | second.
    tools::Units8 Pairs;
    tools::LoadLanes(Pairs, &Values);
    Pairs = Pairs << 4 | Pairs >> 8;
    tools::StoreLanes(Out, __builtin_convertvector(Pairs, tools::Bytes8));
    return true;
  }
}

// Sixteen bytes at Bytes as their thirty-two digits at Out.
void DigitsOfSixteen(const std::uint8_t *Bytes, char *Out) {
  tools::Bytes16 Octets;
  tools::LoadLanes(Octets, Bytes);
  // Nibbles are 0 to 15, so a signed comparison finds the letters.
  tools::SignedBytes16 Nibbles[2] = {tools::SignedBytes16(Octets >> 4),
                                     tools::SignedBytes16(Octets & 0x0F)};
  for (tools::SignedBytes16 &Digit : Nibbles) {
    Digit = Digit + '0' + ((Digit > 9) & ('A' - '0' - 10));
  }
  // Each byte's high digit, then its low one.
  tools::StoreLanes(Out, __builtin_shufflevector(Nibbles[0], Nibbles[1], 0, 16, 1, 17, 2, 18, 3, 19,
                                                 4, 20, 5, 21, 6, 22, 7, 23));
  tools::StoreLanes(Out + 16, __builtin_shufflevector(Nibbles[0], Nibbles[1], 8, 24, 9, 25, 10, 26,
                                                      11, 27, 12, 28, 13, 29, 14, 30, 15, 31));
}

bool IsBlank(char Character) {
  return Character == ' ' || Character == '\t' || Character == '\n' || Character == '\r' ||
         Character == '\v' || Character == '\f';
}

std::string NotADigit(char Character) {
  bool Printable = Character > ' ' && Character < 0x7F;
  return Printable ? "'" + std::string(1, Character) + "' is not a hexadecimal digit"
                   : std::string("not a hexadecimal digit");
}

}  // namespace

bool ParseHex(std::string_view Text, std::vector<std::uint8_t> &Bytes, std::string &Error) {
  // Written through a pointer into room for every byte the text could hold,
  // then cut to the bytes read, on success and on failure alike.
  Bytes.resize(Text.size() / 2);
  std::uint8_t *Out = Bytes.data();
  for (std::size_t Index = 0; Index < Text.size(); Index++) {
    // Words of digits, then pairs with one test, as nearly all of a path's text is.
    while (Text.size() - Index >= 16 && SixteenDigits(Text.data() + Index, Out)) {
      Index += 16;
      Out += 8;
    }
    while (Index + 1 < Text.size() &&
           (DigitValue(Text[Index]) | DigitValue(Text[Index + 1])) >= 0) {
      *Out++ =
          static_cast<std::uint8_t>(DigitValue(Text[Index]) << 4 | DigitValue(Text[Index + 1]));
      Index += 2;
    }
    if (Index == Text.size()) {
      break;
    }
    if (IsBlank(Text[Index])) {
      continue;
    }
    int High = DigitValue(Text[Index]);
    int Low = Index + 1 < Text.size() ? DigitValue(Text[Index + 1]) : -1;
    if (High < 0 || Low < 0) {
      // A digit without its partner is named itself; a wrong partner is.
      bool Lone = High >= 0 && (Index + 1 == Text.size() || IsBlank(Text[Index + 1]));
      std::size_t Bad = High < 0 || Lone ? Index : Index + 1;
      Error = "character " + std::to_string(Bad) + ": " +
              (Lone ? std::string("a byte needs two hexadecimal digits") : NotADigit(Text[Bad]));
      // 0x0201... as a number is written: the bytes are the digits alone.
      bool Prefix = (Text[Bad] == 'x' || Text[Bad] == 'X') && Bad >= 1 && Text[Bad - 1] == '0' &&
                    (Bad == 1 || IsBlank(Text[Bad - 2]));
      if (Prefix) {
        Error += "; leave out the 0x";
      }
      Bytes.resize(static_cast<std::size_t>(Out - Bytes.data()));
      return false;
    }
    *Out++ = static_cast<std::uint8_t>(High << 4 | Low);
    Index++;
  }
  Bytes.resize(static_cast<std::size_t>(Out - Bytes.data()));
  return true;
}

std::string HexText(const std::uint8_t *Bytes, std::size_t Size) {
  std::string Text;
  AppendHexText(Text, Bytes, Size);
  return Text;
}

void AppendHexText(std::string &Text, const std::uint8_t *Bytes, std::size_t Size) {
  std::size_t Start = Text.size();
  Text.reserve(Start + 2 * Size + 1);  // and a line end, which a caller may add
  Text.resize(Start + 2 * Size);
  char *Out = Text.data() + Start;
  std::size_t Index = 0;
  if constexpr (tools::LanesInTextOrder) {
    for (; Size - Index >= 16; Index += 16, Out += 32) {
      DigitsOfSixteen(Bytes + Index, Out);
    }
    // The last sixteen bytes, some already written, again.
    if (Index != Size && Size >= 16) {
      DigitsOfSixteen(Bytes + Size - 16, Text.data() + Start + 2 * (Size - 16));
      return;
    }
  }
  for (; Index < Size; Index++, Out += 2) {
    std::memcpy(Out, DigitPairs.Digits[Bytes[Index]], 2);
  }
}

}  // namespace devpath_tool
