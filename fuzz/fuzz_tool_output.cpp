// What the devpath tool prints, on any bytes: show's rows, show --json (both
// layouts), to-text with its note, load-option's text and --json, the
// escaping itself and the conversions of hexadecimal and UTF-8. Everything
// must be safe on a terminal (valid UTF-8, no control character but the line
// ends, none of the characters that reorder or break lines), every JSON
// document must parse strictly and say what the rows say, and a lossless
// text must read back strictly to the path. The first byte picks the text
// flags; the rest is the path, the load option and the text to escape and
// convert. No pool memory may leak.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <utf8.h>
#include <nlohmann/json.hpp>

#include "devpath/PathWalk.h"
#include "sim/ProcessFirmware.h"
#include "tools/common/Escape.h"
#include "tools/devpath/Commands.h"
#include "tools/devpath/Convert.h"
#include "tools/devpath/Hex.h"
#include "tools/devpath/LoadOption.h"
#include "tools/devpath/Show.h"
#include "tools/devpath/Utf.h"

namespace {

void Check(bool Holds) {
  if (!Holds) {
    std::abort();
  }
}

// The characters no output may carry raw, stated here apart from the
// tools' own table so that the two check each other.
bool ActsOnTerminal(char32_t Code) {
  return Code < 0x20 || (Code >= 0x7F && Code <= 0x9F) || Code == 0x061C || Code == 0x200E ||
         Code == 0x200F || (Code >= 0x2028 && Code <= 0x202E) || (Code >= 0x2066 && Code <= 0x2069);
}

// Valid UTF-8 (no surrogate, nothing past U+10FFFF) and no character a
// terminal acts on, but '\n' and '\t' where LineEnds allows them (a
// listing's lines and columns).
bool TerminalSafe(std::string_view Text, bool LineEnds) {
  if (!utf8::is_valid(Text.begin(), Text.end())) {
    return false;
  }
  for (auto At = Text.begin(); At != Text.end();) {
    char32_t Code = utf8::next(At, Text.end());
    if (ActsOnTerminal(Code) && !(LineEnds && (Code == '\n' || Code == '\t'))) {
      return false;
    }
  }
  return true;
}

std::string Collected(bool Indented, const std::uint8_t *Path, std::size_t Size,
                      devpath_tool::TextFlags Flags, bool &Shown) {
  std::string Document;
  std::string Error;
  Shown = devpath_tool::ShowJson(
      Path, Size, Flags, Indented, [&Document](std::string_view Piece) { Document += Piece; },
      Error);
  Check(Shown || Document.empty());  // a failure writes nothing here
  return Document;
}

// The bytes a text reads as, through the tool's strict reading.
bool ReadsAs(const std::string &Text, std::vector<std::uint8_t> &Bytes) {
  std::string Error;
  std::string Note;
  return devpath_tool::PathOfText(Text, devpath_tool::TextReading{}, Bytes, Error, Note);
}

void CheckPath(const std::uint8_t *Path, std::size_t Size, devpath_tool::TextFlags Flags) {
  std::string Rows;
  std::size_t RowCount = 0;
  std::string Error;
  bool Listed = devpath_tool::ShowPath(
      Path, Size, Flags,
      [&Rows, &RowCount](const std::string &Row) {
        Check(!Row.empty() && Row.back() == '\n' && Row.find('\n') == Row.size() - 1);
        Rows += Row;
        RowCount++;
      },
      Error);
  Check(TerminalSafe(Rows, true));
  Check(TerminalSafe(Error, false));

  bool Shown;
  bool ShownOnALine;
  std::string Indented = Collected(true, Path, Size, Flags, Shown);
  std::string OneLine = Collected(false, Path, Size, Flags, ShownOnALine);
  Check(Shown == Listed && ShownOnALine == Listed);
  std::string Text;
  std::string Note;
  bool Printed = devpath_tool::TextOfPath(Path, Size, Flags, Text, Error, &Note);
  Check(Printed == Listed);
  if (!Listed) {
    return;
  }
  Check(TerminalSafe(Indented, true) && TerminalSafe(OneLine, true));
  Check(OneLine.back() == '\n' && OneLine.find('\n') == OneLine.size() - 1);
  OneLine.pop_back();
  Check(TerminalSafe(OneLine, false));
  Check(nlohmann::json::accept(Indented) && nlohmann::json::accept(OneLine));
  nlohmann::json Document = nlohmann::json::parse(Indented);
  Check(Document == nlohmann::json::parse(OneLine));
  Check(Document["nodes"].size() + 1 == RowCount);  // and the heading
  Check(Document["text"] == Text);
  Check(TerminalSafe(Text, false) && TerminalSafe(Note, false));
  Check(devpath_tool::ReadBackNote(Path, Size, Flags) == Note);

  // A lossless text reads back strictly to the path, its end node included.
  std::size_t Walked = Document["size"];
  std::vector<std::uint8_t> Back;
  if (Flags.Lossless && !Text.empty()) {
    Check(ReadsAs(Text, Back));
    std::vector<std::uint8_t> Wanted(Path, Path + Walked);
    const std::uint8_t *Last =
        Path + Walked - Document["nodes"].back()["length"].get<std::size_t>();
    if (!IsEndEntireNode(reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL *>(Last))) {
      Wanted.insert(Wanted.end(), {0x7F, 0xFF, 0x04, 0x00});
    }
    Check(Back == Wanted);
  }
}

void CheckLoadOption(const std::vector<std::uint8_t> &File, devpath_tool::TextFlags Flags) {
  devpath_tool::DecodedOption Option;
  std::string Error;
  if (!devpath_tool::DecodeLoadOption(File.data(), File.size(), false, Flags, Option, Error)) {
    Check(TerminalSafe(Error, false));
    return;
  }
  Check(TerminalSafe(devpath_tool::LoadOptionText(Option), true));
  std::string Document;
  devpath_tool::LoadOptionJson(Option, [&Document](std::string_view Piece) { Document += Piece; });
  Check(TerminalSafe(Document, true) && nlohmann::json::accept(Document));
  Check(nlohmann::json::parse(Document)["paths"].size() == Option.Paths.size());
}

void CheckEscaping(std::string_view Text) {
  Check(TerminalSafe(tools::EscapeControls(Text), false));
  Check(TerminalSafe(tools::EscapeControls(Text, tools::EscapeStyle::Lines), true));
  std::string Json;
  tools::AppendJsonString(Json, Text);
  Check(TerminalSafe(Json, false) && nlohmann::json::accept(Json));
  std::string Value = nlohmann::json::parse(Json).get<std::string>();
  // A valid text comes back whole; any other is valid UTF-8 after.
  Check(utf8::is_valid(Value.begin(), Value.end()));
  if (utf8::is_valid(Text.begin(), Text.end())) {
    Check(Value == Text);
  }
  // UCS-2 units, as firmware hands them over, escape the same way.
  std::u16string Units;
  for (std::size_t At = 0; At + 1 < Text.size(); At += 2) {
    Units += static_cast<char16_t>(static_cast<std::uint8_t>(Text[At]) |
                                   static_cast<std::uint8_t>(Text[At + 1]) << 8);
  }
  Check(TerminalSafe(tools::EscapeUcs2(Units), false));
}

// The tools' text conversions, which take sixteen characters at a time,
// against plain readings of their own: hexadecimal both ways, and UTF-8 to
// UCS-2 and back.
void CheckConversions(std::string_view Text) {
  const auto *Bytes = reinterpret_cast<const std::uint8_t *>(Text.data());
  std::string Hex = devpath_tool::HexText(Bytes, Text.size());
  std::vector<std::uint8_t> Back;
  std::string Error;
  Check(devpath_tool::ParseHex(Hex, Back, Error) &&
        std::string_view(reinterpret_cast<const char *>(Back.data()), Back.size()) == Text);
  for (std::size_t At = 0; At < Text.size(); At++) {
    Check(Hex[2 * At] == "0123456789ABCDEF"[Bytes[At] >> 4] &&
          Hex[2 * At + 1] == "0123456789ABCDEF"[Bytes[At] & 15]);
  }
  // Pairs of digits of either case with blanks between them, and nothing else.
  auto Digit = [](char C) {
    return (C >= '0' && C <= '9') || (C >= 'a' && C <= 'f') || (C >= 'A' && C <= 'F');
  };
  auto Blank = [](char C) { return C == ' ' || (C >= '\t' && C <= '\r'); };
  auto Value = [](char C) { return C <= '9' ? C - '0' : (C | 0x20) - 'a' + 10; };
  std::vector<std::uint8_t> Plain;
  bool PlainRead = true;
  for (std::size_t At = 0; At < Text.size() && PlainRead; At++) {
    if (Blank(Text[At])) {
      continue;
    }
    PlainRead = At + 1 < Text.size() && Digit(Text[At]) && Digit(Text[At + 1]);
    if (PlainRead) {
      Plain.push_back(static_cast<std::uint8_t>(Value(Text[At]) << 4 | Value(Text[At + 1])));
      At++;
    }
  }
  Check(devpath_tool::ParseHex(Text, Back, Error) == PlainRead && (!PlainRead || Back == Plain));
  // Valid UTF-8 of the Basic Multilingual Plane without NUL reads as its units
  // and prints back as itself; any other text is refused.
  std::u16string Units;
  bool Readable = utf8::is_valid(Text.begin(), Text.end());
  if (Readable) {
    std::u16string Expected = utf8::utf8to16(Text);
    Readable =
        Expected.size() == static_cast<std::size_t>(utf8::distance(Text.begin(), Text.end())) &&
        Expected.find(u'\0') == std::u16string::npos;
    if (Readable) {
      Check(devpath_tool::Utf8ToUcs2(Text, Units, Error) && Units == Expected);
      Check(tools::Utf8OfUcs2(Units) == Text);
    }
  }
  Check(Readable || !devpath_tool::Utf8ToUcs2(Text, Units, Error));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
  if (Size == 0) {
    return 0;
  }
  sim::Firmware &Firmware = sim::ProcessFirmware();
  std::size_t LiveBefore = Firmware.LiveAllocations();
  bool DisplayOnly = (Data[0] & 1) != 0;
  devpath_tool::TextFlags Flags{DisplayOnly, (Data[0] & 2) != 0, !DisplayOnly && (Data[0] & 4)};
  // A block of exactly the input's size, so that ASan sees any read past it.
  std::vector<std::uint8_t> Rest(Data + 1, Data + Size);
  Rest.shrink_to_fit();
  if (!Rest.empty()) {
    CheckPath(Rest.data(), Rest.size(), Flags);
  }
  CheckLoadOption(Rest, Flags);
  CheckEscaping(std::string_view(reinterpret_cast<const char *>(Rest.data()), Rest.size()));
  CheckConversions(std::string_view(reinterpret_cast<const char *>(Rest.data()), Rest.size()));
  Check(Firmware.LiveAllocations() == LiveBefore);
  return 0;
}
