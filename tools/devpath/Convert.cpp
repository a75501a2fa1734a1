#include "tools/devpath/Convert.h"

#include <cstdio>

#include "devpath/NodeFields.h"
#include "devpath/PathWalk.h"
#include "path/PathFromText.h"
#include "path/PathToText.h"
#include "tools/common/Escape.h"
#include "tools/common/Plural.h"
#include "tools/devpath/Show.h"
#include "tools/devpath/TextReasons.h"
#include "tools/devpath/Utf.h"

namespace devpath_tool {
namespace {

// Node texts in messages are cut here: a file path may be 32000 characters.
constexpr std::size_t MessageNodeText = 60;

std::string NodeInMessage(const CHAR16 *Text, const PathFromTextError &Error) {
  if (Error.Length == 0) {
    return "";
  }
  std::size_t Shown = Error.Length < MessageNodeText ? Error.Length : MessageNodeText;
  return ", node \"" + Utf8Of(Text + Error.Offset, Shown) + (Shown < Error.Length ? "...\"" : "\"");
}

PathTextMode ModeOf(TextFlags Flags) {
  return Flags.Lossless ? PathTextLossless : PathTextStandard;
}

std::string HexOffset(std::size_t Offset) {
  char Text[24];
  std::snprintf(Text, sizeof Text, "0x%zX", Offset);
  return Text;
}

// The bytes of the path that a node's standard text reads back as, strictly
// as the lossless texts do, or the reason it does not read back.
bool NodeTextReadsAs(const EFI_DEVICE_PATH_PROTOCOL *Node, TextFlags Flags,
                     std::vector<std::uint8_t> &Path, std::string &Problem) {
  std::string Text;
  std::u16string Wide;
  if (!TextOfNode(Node, Flags, Text) || !Utf8ToUcs2(Text, Wide, Problem)) {
    Problem = "out of memory";
    return false;
  }
  EFI_DEVICE_PATH_PROTOCOL *Built;
  UINTN Size;
  PathFromTextError Error;
  if (EFI_ERROR(PathFromTextIn(PathReadStrict, Wide.c_str(), &Built, &Size, &Error))) {
    Problem = PathTextProblemText(Error.Problem);
    return false;
  }
  const auto *Bytes = reinterpret_cast<const std::uint8_t *>(Built);
  Path.assign(Bytes, Bytes + Size);
  PoolFree(Built);
  return true;
}

// What the standard text of a node that does not read back loses, in words.
std::string WhatIsLost(const EFI_DEVICE_PATH_PROTOCOL *Node, TextFlags Flags) {
  std::size_t Length = NodeLength(Node);
  constexpr std::size_t Header = sizeof(EFI_DEVICE_PATH_PROTOCOL);
  if (IsEndInstanceNode(Node)) {
    return Length > Header
               ? "its ',' leaves out the " + tools::Plural(Length - Header, "byte", "bytes") +
                     " of data it holds"
               : "a ',' cannot show an empty instance";
  }
  if (IsEndEntireNode(Node)) {
    return "the text's end leaves out the " + tools::Plural(Length - Header, "byte", "bytes") +
           " of data it holds";
  }
  std::vector<std::uint8_t> Back;
  std::string Problem;
  if (!NodeTextReadsAs(Node, Flags, Back, Problem)) {
    return "its text does not read back (" + Problem + ")";
  }
  // The nodes read, the end node left out.
  std::size_t Nodes = 0;
  for (std::size_t At = 0; At + Header < Back.size(); At += ReadUnaligned16(&Back[At + 2])) {
    Nodes++;
  }
  const auto *Built = reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL *>(Back.data());
  if (Nodes != 1) {
    return "its text reads back as " + std::to_string(Nodes) + " nodes";
  }
  if (Built->Type != Node->Type || Built->SubType != Node->SubType) {
    return "its text reads back as a " + NodeKindName(Built->Type, Built->SubType) + " node";
  }
  const auto *Bytes = reinterpret_cast<const std::uint8_t *>(Node);
  std::size_t BuiltLength = NodeLength(Built);
  std::size_t Differs = Header;
  while (Differs < Length && Differs < BuiltLength && Bytes[Differs] == Back[Differs]) {
    Differs++;
  }
  if (Differs >= Length) {
    return "its text reads back as a node of " + std::to_string(BuiltLength) + " bytes, not " +
           std::to_string(Length);
  }
  NodeKind Kind = FindNodeKind(Node->Type, Node->SubType);
  NodeFieldId Field = Kind == NODE_KIND_COUNT ? ALL_FIELD_COUNT : FieldHolding(Kind, Differs);
  bool Missing = Differs >= BuiltLength || Back[Differs] == 0;
  if (Field != ALL_FIELD_COUNT) {
    return std::string(Missing ? "its text leaves out the " : "its text reads back with another ") +
           FieldName(Field);
  }
  if (Kind != NODE_KIND_COUNT && Differs >= NodeKindOf(Kind).Length) {
    return std::string(Missing ? "its text leaves out" : "its text does not keep") + " the " +
           tools::Plural(Length - Differs, "byte", "bytes") + " after its fields";
  }
  return "its text does not keep byte " + HexOffset(Differs) + " of the node";
}

// The note for a loss that a walk found, "" for none.
std::string NoteOfLoss(const std::uint8_t *Path, const PathTextLoss &Loss, TextFlags Flags,
                       std::size_t NoteBase) {
  if (!Loss.Found) {
    return "";
  }
  const auto *Node = reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL *>(Path + Loss.Offset);
  return "node " + std::to_string(Loss.Node) + " at byte " + HexOffset(NoteBase + Loss.Offset) +
         " (" + NodeKindName(Node->Type, Node->SubType) + "): " + WhatIsLost(Node, Flags) +
         "; --lossless keeps every byte";
}

// The path of the text read in Mode, or false with the reason in Error and
// Problem.
bool ReadPath(const std::u16string &Text, PathReadMode Mode, PathNotation Notation,
              std::vector<std::uint8_t> &Path, std::string &Error, PathFromTextError &Problem) {
  EFI_DEVICE_PATH_PROTOCOL *Built;
  UINTN Size;
  if (EFI_ERROR(PathFromTextAs(Mode, Notation, Text.c_str(), &Built, &Size, &Problem))) {
    Error = "character " + std::to_string(Problem.Offset) + NodeInMessage(Text.c_str(), Problem);
    if (Problem.Problem == PathTextBadParameter) {
      const ParameterCheck &Check = Problem.Parameter;
      std::u16string_view Node = std::u16string_view(Text).substr(Problem.Offset, Problem.Length);
      ParameterCheck InNode = Check;
      InNode.Offset -= Problem.Offset;
      Error += ", parameter " + std::to_string(Check.Parameter) + " \"" +
               Utf8Of(Text.c_str() + Check.Offset,
                      Check.Length < MessageNodeText ? Check.Length : MessageNodeText) +
               (Check.Length > MessageNodeText ? "...\"" : "\"") + ": " +
               ParameterReason(Node, InNode);
    } else {
      Error +=
          std::string(": ") + PathTextProblemText(Problem.Problem) + ProblemHint(Text, Problem);
    }
    return false;
  }
  const auto *Bytes = reinterpret_cast<const std::uint8_t *>(Built);
  Path.assign(Bytes, Bytes + Size);
  PoolFree(Built);
  return true;
}

// What a lax reading of the text did not take as written: the strict
// reading's refusal of its first such node, and the text of what that node
// was read as; "" when strict takes it all.
std::string LaxNote(const std::u16string &Text, PathNotation Notation) {
  std::vector<std::uint8_t> Path;
  std::string Refusal;
  PathFromTextError Problem;
  if (ReadPath(Text, PathReadStrict, Notation, Path, Refusal, Problem) ||
      Problem.Problem == PathTextOutOfResources) {
    return "";
  }
  std::string Note = "not taken as written: " + Refusal;
  std::u16string Node = Text.substr(Problem.Offset, Problem.Length);
  std::string Unused;
  std::string Became;
  if (!Node.empty() && ReadPath(Node, PathReadLenient, Notation, Path, Unused, Problem) &&
      TextOfPath(Path.data(), Path.size(), TextFlags{}, Became, Unused)) {
    if (Became.size() > MessageNodeText) {
      std::size_t Cut = MessageNodeText;
      while (Cut > 0 && (static_cast<unsigned char>(Became[Cut]) & 0xC0) == 0x80) {
        Cut--;  // not inside a character's bytes
      }
      Became = Became.substr(0, Cut) + "...";
    }
    Note += "; --lax read it as " + Became;
  }
  return Note;
}

// Which order an NVMe node's EUI-64 was read in, where the text did not say:
// last byte first as the notation writes it, or stored order as efivar
// prints it (that one is in the efivar note); "" for no NVMe node, and after
// the first note of the run.
std::string NvmeNote(const std::u16string &Text, const PathFromTextError &Reading,
                     PathNotation Notation) {
  // Once a run: a list of texts read from stdin would repeat it on every line.
  static bool Noted = false;
  if (Noted || Reading.NvmeLength == 0 || Notation != PathNotationAny || Reading.NvmeStoredOrder) {
    return "";
  }
  Noted = true;
  std::u16string_view Node =
      std::u16string_view(Text).substr(Reading.NvmeOffset, Reading.NvmeLength);
  return "read the EUI-64 of " + tools::Utf8OfUcs2(Node.substr(0, MessageNodeText)) +
         " last byte first, as firmware and the UEFI Shell print it; --notation efivar reads it "
         "in stored order, as efibootmgr prints it";
}

// The units of a terminated text before its NUL, four tests to a step: the
// library hands a whole path's text over without its length, and a unit at
// a time was a tenth of the tool's to-text work.
std::size_t TerminatedLength(const CHAR16 *Text) {
  for (std::size_t Length = 0;; Length += 4) {
    for (std::size_t Unit = 0; Unit < 4; Unit++) {
      if (Text[Length + Unit] == 0) {
        return Length + Unit;
      }
    }
  }
}

// Line, if any, as the next line of Note.
void AddNoteLine(std::string &Note, const std::string &Line) {
  if (!Line.empty()) {
    Note.append(Note.empty() ? "" : "\n").append(Line);
  }
}

}  // namespace

std::string Utf8Of(const CHAR16 *Text, std::size_t Length) {
  return tools::Utf8OfUcs2(std::u16string_view(Text, Length));
}

bool PathOfText(std::string_view Utf8, TextReading Reading, std::vector<std::uint8_t> &Path,
                std::string &Error, std::string &Note) {
  Note.clear();
  std::u16string Text;
  return Utf8ToUcs2(Utf8, Text, Error) && PathOfUcs2(Text, Reading, Path, Error, Note);
}

bool PathOfUcs2(const std::u16string &Text, TextReading Reading, std::vector<std::uint8_t> &Path,
                std::string &Error, std::string &Note) {
  Note.clear();
  // The library reads the empty text as the end node alone, but a user who
  // typed nothing meant no path.
  if (Text.empty()) {
    Error = "empty path text";
    return false;
  }
  PathFromTextError Problem;
  bool Read = ReadPath(Text, Reading.Strict ? PathReadStrict : PathReadLenient, Reading.Notation,
                       Path, Error, Problem);
  if (Reading.Notes) {
    Note = EfivarNote(Text, Problem);
    if (Read) {
      AddNoteLine(Note, NvmeNote(Text, Problem, Reading.Notation));
    }
    if (Read && !Reading.Strict) {
      AddNoteLine(Note, LaxNote(Text, Reading.Notation));
    }
  }
  return Read;
}

PathNotation NotationNamed(const std::string &Name) {
  return Name == "uefi"     ? PathNotationUefi
         : Name == "efivar" ? PathNotationEfivar
                            : PathNotationAny;
}

bool TextOfPath(const std::uint8_t *Path, std::size_t Size, TextFlags Flags, std::string &Utf8,
                std::string &Error, std::string *Note, std::size_t NoteBase) {
  CHAR16 *Text;
  PathToTextError Problem;
  PathTextLoss Loss = {};
  bool Noted = Note != nullptr && !Flags.Lossless && !Flags.DisplayOnly;
  EFI_STATUS Status = PathToText(Path, Size, Flags.DisplayOnly, Flags.Shortcuts, ModeOf(Flags),
                                 &Text, &Problem, Noted ? &Loss : nullptr);
  if (Status == EFI_INVALID_PARAMETER) {
    Error = "byte " + std::to_string(Problem.Offset) + ": " + NodeHeaderCheckText(Problem.Check);
    return false;
  }
  if (EFI_ERROR(Status)) {
    Error = "out of memory";
    return false;
  }
  // Into the caller's string, whose room a run of lines keeps.
  Utf8.clear();
  tools::AppendUtf8OfUcs2(Utf8, std::u16string_view(Text, TerminatedLength(Text)));
  PoolFree(Text);
  // Firmware prints nothing for a path of its end node alone, but an empty
  // line is what a failed input gives: here that end is the node it is, a
  // text that from-text reads back.
  if (Utf8.empty()) {
    Utf8 = "Path(0x7F,0xFF)";
  }
  if (Note != nullptr) {
    *Note = NoteOfLoss(Path, Loss, Flags, NoteBase);
  }
  return true;
}

std::string ReadBackNote(const std::uint8_t *Path, std::size_t Size, TextFlags Flags,
                         std::size_t NoteBase) {
  PathTextLoss Loss = {};
  PathToTextError Problem;
  if (Flags.Lossless || Flags.DisplayOnly ||
      EFI_ERROR(FindPathTextLoss(Path, Size, Flags.Shortcuts, &Loss, &Problem))) {
    return "";
  }
  return NoteOfLoss(Path, Loss, Flags, NoteBase);
}

bool TextOfNode(const EFI_DEVICE_PATH_PROTOCOL *Node, TextFlags Flags, std::string &Utf8) {
  TextBuffer Buffer = {};
  if (EFI_ERROR(AppendNodeText(&Buffer, Node, Flags.DisplayOnly, Flags.Shortcuts, ModeOf(Flags),
                               nullptr))) {
    if (Buffer.Text != nullptr) {
      PoolFree(Buffer.Text);
    }
    return false;
  }
  Utf8 = Utf8Of(Buffer.Text, Buffer.Count);
  PoolFree(Buffer.Text);
  return true;
}

}  // namespace devpath_tool
