/*
 * Decodes the bytes of an EFI load option into a DecodedOption and renders that as text.
 * DecodeLoadOption checks the sizes front to back, reads the fixed fields and the description, has
 * DecodePaths split the path list, and takes what is left as optional data, guessing whether it is
 * text. LoadOptionText then prints the result, with attribute words built from the bit tables.
 * Offsets in errors and in the decoded option count from the start of the file, so the 4 leading
 * bytes of the efivarfs form are added back.
 */
#include "tools/devpath/LoadOption.h"

#include <cstdio>
#include <utility>

#include "devpath/PathWalk.h"
#include "tools/common/Escape.h"
#include "tools/common/Plural.h"
#include "tools/devpath/Guids.h"
#include "tools/devpath/Hex.h"

namespace devpath_tool {
namespace {

// Bit is a single flag in VariableBits and OptionBits, but the value of the whole masked field in
// Categories.
struct BitName {
  std::uint32_t Bit;
  const char *Name;
};

constexpr BitName VariableBits[] = {
    {0x01, "non-volatile"},
    {0x02, "boot-service access"},
    {0x04, "runtime access"},
    {0x08, "hardware error record"},
    {0x10, "authenticated write access"},
    {0x20, "time-based authenticated write access"},
    {0x40, "append write"},
    {0x80, "enhanced authenticated access"},
};

constexpr BitName OptionBits[] = {
    {LoadOptionActive, "active"},
    {LoadOptionForceReconnect, "force-reconnect"},
    {LoadOptionHidden, "hidden"},
};

// CategoryName compares these for equality, so the zero row matches when no category bit is set; a
// test with & would never find it.
constexpr BitName Categories[] = {
    {0x0000, "boot"},
    {LoadOptionCategoryApp, "application"},
};

// The attribute offsets of a load option; the description follows.
constexpr std::size_t AttributesAt = 0;
constexpr std::size_t PathListLengthAt = 4;
constexpr std::size_t DescriptionAt = 6;

// Fields are read at whatever byte offset the file puts them, so alignment can't be assumed.
std::uint32_t Read32(const std::uint8_t *Bytes) {
  return ReadUnaligned32(Bytes);
}
std::uint16_t Read16(const std::uint8_t *Bytes) {
  return ReadUnaligned16(Bytes);
}

std::string Hex32(std::uint32_t Value) {
  char Text[16];
  std::snprintf(Text, sizeof Text, "0x%08X", Value);
  return Text;
}

// Known holds the named bits and those the caller words itself; the rest go into one last entry.
// For option attributes 0x11, bit 0x01 gives "active" and 0x10 gives "unknown bits 0x00000010".
std::vector<std::string> BitWords(std::uint32_t Value, const BitName *Names, std::size_t Count,
                                  std::uint32_t Known) {
  std::vector<std::string> Words;
  for (std::size_t Index = 0; Index < Count; Index++) {
    if ((Value & Names[Index].Bit) != 0) {
      Words.emplace_back(Names[Index].Name);
    }
  }
  if ((Value & ~Known) != 0) {
    Words.push_back("unknown bits " + Hex32(Value & ~Known));
  }
  return Words;
}

// "0x00000109 (active, hidden, category application)"; bits without a name
// are shown as a number so that nothing is hidden.
std::string NumberAndWords(std::uint32_t Value, const std::vector<std::string> &Words) {
  std::string Joined;
  for (const std::string &Word : Words) {
    Joined += (Joined.empty() ? "" : ", ") + Word;
  }
  return Hex32(Value) + (Joined.empty() ? "" : " (" + Joined + ")");
}

// The caller must ensure that At + Count stays within Text; nothing here checks it.
bool IsHexDigits(const std::string &Text, std::size_t At, std::size_t Count) {
  for (std::size_t Index = At; Index < At + Count; Index++) {
    char C = Text[Index];
    if (!((C >= '0' && C <= '9') || (C >= 'a' && C <= 'f') || (C >= 'A' && C <= 'F'))) {
      return false;
    }
  }
  return true;
}

// The optional data as ASCII text: printable characters, at most one
// terminator, at the end.
bool AsciiText(const std::uint8_t *Data, std::size_t Size, std::string &Text) {
  // Only the last byte may be zero: 48 69 00 gives Count 2 and the text "Hi", while 48 00 69 fails
  // on its middle byte.
  std::size_t Count = Size != 0 && Data[Size - 1] == 0 ? Size - 1 : Size;
  if (Count == 0) {
    return false;
  }
  for (std::size_t Index = 0; Index < Count; Index++) {
    if (Data[Index] < 0x20 || Data[Index] > 0x7E) {
      return false;
    }
  }
  Text.assign(reinterpret_cast<const char *>(Data), Count);
  return true;
}

// Whether UCS-2 data must end with its terminator to be taken as text.
enum class Ucs2Ending { Terminated, Unterminated };

// The optional data as UCS-2 text: printable units, the terminator, if any,
// at the end alone. A terminated text is text enough, as UEFI applications'
// arguments are. Without one the units must also look written: every unit
// past ASCII in one 256-unit block (one script) and none for private use,
// which random bytes or ASCII read two bytes at a time almost never are.
bool Ucs2Text(const std::uint8_t *Data, std::size_t Size, Ucs2Ending Ending, std::string &Text) {
  if (Size < 2 || Size % 2 != 0) {
    return false;
  }
  std::size_t Units = Size / 2;
  bool Terminated = Read16(Data + Size - 2) == 0;
  // Data has one ending or the other, so of the two calls in DecodeLoadOption at most one gets
  // past this test.
  if (Terminated != (Ending == Ucs2Ending::Terminated)) {
    return false;
  }
  Units -= Terminated ? 1 : 0;
  // A lone terminator is not a text, so optional data of just 00 00 ends up as Binary.
  if (Units == 0) {
    return false;
  }
  std::u16string Ucs2;
  int Block = -1;  // the high byte of the units past ASCII
  for (std::size_t Index = 0; Index < Units; Index++) {
    char16_t Unit = Read16(Data + 2 * Index);
    // The test against 0x20 also catches a zero unit, which is what refuses a terminator in the
    // middle. Tabs and line breaks fail here too, and so do surrogates, since UCS-2 has no pairs.
    if (Unit < 0x20 || Unit == 0x7F || (Unit >= 0x80 && Unit < 0xA0) ||
        (Unit >= 0xD800 && Unit <= 0xDFFF) || Unit == 0xFFFE || Unit == 0xFFFF) {
      return false;
    }
    if (!Terminated && Unit >= 0x80) {
      // Units 0x0416 and 0x0438 share block 4 and pass; 0x00E9 followed by 0x0416 fails, as block
      // 0 is not block 4. Block starts at -1 because 0 is a real block.
      if ((Unit >= 0xE000 && Unit <= 0xF8FF) || (Block >= 0 && Block != Unit >> 8)) {
        return false;
      }
      Block = Unit >> 8;
    }
    Ucs2 += Unit;
  }
  Text = tools::Utf8OfUcs2(Ucs2);
  return true;
}

// Every path of the file path list, decoded.
bool DecodePaths(const std::uint8_t *List, std::size_t Size, std::size_t ListAt, TextFlags Flags,
                 std::vector<OptionPath> &Paths, std::string &Note, std::string &Error) {
  std::size_t Offset = 0;
  // Each round takes one path and the next starts right where it ended, so the paths must fill the
  // list exactly. One bad path fails the whole list.
  for (unsigned Number = 1; Offset < Size; Number++) {
    UINTN Bytes;
    UINTN BadOffset;
    NodeHeaderCheck Check;
    if (EFI_ERROR(PathSize(List + Offset, Size - Offset, &Bytes, &BadOffset, &Check))) {
      // BadOffset counts from the start of this path. With the list at byte 30, the path 20 bytes
      // into it and the fault 8 bytes into the path, the message says byte 58.
      Error = "byte " + std::to_string(ListAt + Offset + BadOffset) + " (path " +
              std::to_string(Number) + "): " + NodeHeaderCheckText(Check);
      return false;
    }
    OptionPath Path{ListAt + Offset, {List + Offset, List + Offset + Bytes}, ""};
    std::string PathNote;
    if (!TextOfPath(List + Offset, Bytes, Flags, Path.Text, Error, &PathNote, ListAt + Offset)) {
      return false;
    }
    // The first note wins; notes of later paths are dropped.
    if (Note.empty() && !PathNote.empty()) {
      Note = "path " + std::to_string(Number) + ": " + PathNote;
    }
    Paths.push_back(std::move(Path));
    Offset += Bytes;
  }
  return true;
}

// DecodedOption keeps its texts unescaped, so strings taken from the option pass through here
// before they are printed.
std::string Shown(const std::string &Text) {
  return tools::EscapeControls(Text);
}

}  // namespace

bool IsEfivarfsName(const std::string &Path) {
  // Without a slash find_last_of returns npos, and npos + 1 wraps to 0, so the whole string is the
  // name.
  std::string Name = Path.substr(Path.find_last_of('/') + 1);
  // NAME-8-4-4-4-12
  constexpr std::size_t GuidLength = 36;
  // The 2 stands for at least one character of name and the dash after it, which also keeps
  // Name[At - 1] below in range.
  if (Name.size() < GuidLength + 2) {
    return false;
  }
  // "Boot0001-" and a GUID make 45 characters, so At is 9 and the dash before the GUID is at 8.
  std::size_t At = Name.size() - GuidLength;
  static constexpr std::size_t Groups[][2] = {{0, 8}, {9, 4}, {14, 4}, {19, 4}, {24, 12}};
  for (const auto &Group : Groups) {
    if (!IsHexDigits(Name, At + Group[0], Group[1])) {
      return false;
    }
  }
  for (std::size_t Dash : {std::size_t(8), std::size_t(13), std::size_t(18), std::size_t(23)}) {
    if (Name[At + Dash] != '-') {
      return false;
    }
  }
  return Name[At - 1] == '-';
}

bool DecodeLoadOption(const std::uint8_t *File, std::size_t FileSize, bool Efivarfs,
                      TextFlags Flags, DecodedOption &Decoded, std::string &Error) {
  std::size_t Start = Efivarfs ? VariableAttributeBytes : 0;
  // Makes the fixed fields readable: a file needs at least 10 bytes with the variable attributes
  // and 6 without.
  if (FileSize < Start + DescriptionAt) {
    Error = "byte 0: " + tools::Plural(FileSize, "byte is", "bytes are") + " too few for " +
            (Efivarfs ? "the variable attributes and " : "") +
            "a load option's attributes and path list length";
    return false;
  }
  const std::uint8_t *Option = File + Start;
  std::size_t Size = FileSize - Start;
  std::size_t DescriptionEnd = DescriptionAt;
  // Steps through 2-byte units and stops on the zero one. For "Hi" the units are at 6 and 8,
  // DescriptionEnd becomes 10 and the path list starts at 12.
  while (DescriptionEnd + 2 <= Size && Read16(Option + DescriptionEnd) != 0) {
    DescriptionEnd += 2;
  }
  if (DescriptionEnd + 2 > Size) {
    Error = "byte " + std::to_string(Start + DescriptionAt) +
            ": the description has no terminator before the end of the file";
    return false;
  }
  std::size_t ListAt = DescriptionEnd + 2;
  std::size_t ListSize = Read16(Option + PathListLengthAt);
  // The terminator was found inside the file, so ListAt is at most Size and the subtraction can't
  // wrap.
  if (ListSize > Size - ListAt) {
    Error = "byte " + std::to_string(Start + PathListLengthAt) + ": the file path list of " +
            std::to_string(ListSize) + " bytes runs past the end of the file";
    return false;
  }

  // Filled aside and moved to Decoded at the very end, so a failure in the paths leaves the
  // caller's object as it was.
  DecodedOption Out;
  Out.HasVariableAttributes = Efivarfs;
  Out.VariableAttributes = Efivarfs ? Read32(File) : 0;
  Out.Attributes = Read32(Option + AttributesAt);
  std::u16string Description;
  for (std::size_t At = DescriptionAt; At < DescriptionEnd; At += 2) {
    Description += static_cast<char16_t>(Read16(Option + At));
  }
  Out.Description = tools::Utf8OfUcs2(Description);
  if (!DecodePaths(Option + ListAt, ListSize, Start + ListAt, Flags, Out.Paths, Out.Note, Error)) {
    return false;
  }
  // Optional data has no length field of its own: it is everything after the path list.
  const std::uint8_t *Data = Option + ListAt + ListSize;
  std::size_t DataSize = Size - ListAt - ListSize;
  Out.DataOffset = Start + ListAt + ListSize;
  Out.Data.assign(Data, Data + DataSize);
  // A terminated UCS-2 text first (ASCII with its NUL never ends in two
  // zero bytes), then ASCII, which read as UCS-2 would be characters no one
  // meant, then UCS-2 that looks written; anything else is bytes.
  std::string &Text = Out.DataText;
  // The first match wins, so the order matters. Each test sets Text only when it succeeds, so a
  // failed try leaves nothing behind. 48 00 69 00 00 00 is Ucs2; 48 69, with or without a 00 after
  // it, is Ascii.
  Out.Form = DataSize == 0                                              ? DataForm::None
             : Ucs2Text(Data, DataSize, Ucs2Ending::Terminated, Text)   ? DataForm::Ucs2
             : AsciiText(Data, DataSize, Text)                          ? DataForm::Ascii
             : Ucs2Text(Data, DataSize, Ucs2Ending::Unterminated, Text) ? DataForm::Ucs2
                                                                        : DataForm::Binary;
  Decoded = std::move(Out);
  return true;
}

// The category mask counts as known because the category gets its own word, even when it is zero:
// 0x01 gives "active" and "category boot", 0x0201 gives "active" and "category 0x0200".
std::vector<std::string> OptionAttributeWords(std::uint32_t Attributes) {
  std::vector<std::string> Words = BitWords(
      Attributes, OptionBits, std::size(OptionBits),
      LoadOptionActive | LoadOptionForceReconnect | LoadOptionHidden | LoadOptionCategoryMask);
  const char *Category = CategoryName(Attributes);
  if (*Category != 0) {
    Words.push_back(std::string("category ") + Category);
  } else {
    char Text[32];
    std::snprintf(Text, sizeof Text, "category 0x%04X", Attributes & LoadOptionCategoryMask);
    Words.emplace_back(Text);
  }
  return Words;
}

// Masks first, so callers may pass the full attributes or just the category field.
const char *CategoryName(std::uint32_t Attributes) {
  for (const BitName &Category : Categories) {
    if ((Attributes & LoadOptionCategoryMask) == Category.Bit) {
      return Category.Name;
    }
  }
  return "";
}

std::string OptionAttributesText(std::uint32_t Attributes) {
  return NumberAndWords(Attributes, OptionAttributeWords(Attributes));
}

// 0xFF covers the eight named bits; anything from 0x100 up is shown as unknown.
std::string VariableAttributesText(std::uint32_t Attributes) {
  return NumberAndWords(Attributes,
                        BitWords(Attributes, VariableBits, std::size(VariableBits), 0xFF));
}

// HexWithText matters only for the text forms: binary data has no other rendering, so its hex is
// printed either way.
std::string OptionalDataLines(const DecodedOption &Option, bool HexWithText) {
  if (Option.Form == DataForm::None) {
    return "optional data: none\n";
  }
  std::string Out;
  if (HexWithText || Option.Form == DataForm::Binary) {
    // Appended piece by piece: the data may be megabytes, its text twice that.
    Out.reserve(2 * Option.Data.size() + 64);
    Out += "optional data: ";
    Out += HexText(Option.Data.data(), Option.Data.size());
    Out += " (" + tools::Plural(Option.Data.size(), "byte", "bytes") + ")\n";
  }
  if (Option.Form != DataForm::Binary) {
    Out += Option.Form == DataForm::Ascii ? "optional data as ASCII: " : "optional data as text: ";
    Out += Shown(Option.DataText);
    Out += '\n';
  }
  return Out;
}

std::string LoadOptionText(const DecodedOption &Option) {
  std::string Out;
  if (Option.HasVariableAttributes) {
    Out += "variable attributes: " + VariableAttributesText(Option.VariableAttributes) + "\n";
  }
  Out += "attributes: " + OptionAttributesText(Option.Attributes) + "\n";
  Out += "description: " + Shown(Option.Description) + "\n";
  unsigned Number = 1;
  for (const OptionPath &Path : Option.Paths) {
    Out += "path " + std::to_string(Number++) + ": " + Shown(Path.Text) + GuidComment(Path.Text) +
           "\n";
  }
  if (Option.Paths.empty()) {
    Out += "paths: none\n";
  }
  Out += OptionalDataLines(Option, true);
  return Out;
}

bool DescribeLoadOption(const std::vector<std::uint8_t> &File, bool Efivarfs, TextFlags Flags,
                        std::string &Text, std::string &Error) {
  DecodedOption Option;
  if (!DecodeLoadOption(File.data(), File.size(), Efivarfs, Flags, Option, Error)) {
    return false;
  }
  Text = LoadOptionText(Option);
  return true;
}

}  // namespace devpath_tool
