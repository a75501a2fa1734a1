#include "tools/devpath/Convert.h"

#include "path/PathFromText.h"
#include "path/PathToText.h"
#include "tools/common/Escape.h"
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

}  // namespace

std::string Utf8Of(const CHAR16 *Text, std::size_t Length) {
  return tools::Utf8OfUcs2(std::u16string_view(Text, Length));
}

bool PathOfText(std::string_view Utf8, bool Strict, std::vector<std::uint8_t> &Path,
                std::string &Error, std::string &Note) {
  Note.clear();
  // The library reads the empty text as the end node alone, but a user who
  // typed nothing meant no path.
  if (Utf8.empty()) {
    Error = "empty path text";
    return false;
  }
  std::u16string Text;
  if (!Utf8ToUcs2(Utf8, Text, Error)) {
    return false;
  }
  EFI_DEVICE_PATH_PROTOCOL *Built;
  UINTN Size;
  PathFromTextError Problem;
  EFI_STATUS Status = PathFromTextIn(Strict ? PathReadStrict : PathReadLenient, Text.c_str(),
                                     &Built, &Size, &Problem);
  Note = EfivarNote(Problem.EfivarSpellings);
  if (EFI_ERROR(Status)) {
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
      Error += std::string(": ") + PathTextProblemText(Problem.Problem);
    }
    return false;
  }
  const auto *Bytes = reinterpret_cast<const std::uint8_t *>(Built);
  Path.assign(Bytes, Bytes + Size);
  PoolFree(Built);
  return true;
}

bool TextOfPath(const std::uint8_t *Path, std::size_t Size, TextFlags Flags, std::string &Utf8,
                std::string &Error) {
  CHAR16 *Text;
  PathToTextError Problem;
  EFI_STATUS Status = PathToText(Path, Size, Flags.DisplayOnly, Flags.Shortcuts, ModeOf(Flags),
                                 &Text, &Problem, nullptr);
  if (Status == EFI_INVALID_PARAMETER) {
    Error = "byte " + std::to_string(Problem.Offset) + ": " + NodeHeaderCheckText(Problem.Check);
    return false;
  }
  if (EFI_ERROR(Status)) {
    Error = "out of memory";
    return false;
  }
  Utf8 = Utf8Of(Text, std::char_traits<char16_t>::length(Text));
  PoolFree(Text);
  return true;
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
