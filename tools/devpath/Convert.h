// The library's whole-path conversions with the tool's text: UTF-8 in and
// out, and errors as one line that says where and why.
#ifndef TOOLS_DEVPATH_CONVERT_H
#define TOOLS_DEVPATH_CONVERT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "devpath/DevicePath.h"
#include "path/PathFromText.h"

namespace devpath_tool {

struct TextFlags {
  bool DisplayOnly = false;
  bool Shortcuts = false;
  bool Lossless = false;  // every node's text reads back to its bytes
};

// How a path text is read: Strict refuses a text whose nodes do not hold
// exactly what it says; lax converts as the keywords' parsers read it.
// Without Notes no note is made.
struct TextReading {
  bool Strict = true;
  bool Notes = true;
  PathNotation Notation = PathNotationAny;
};

// The notation --notation names ("uefi", "efivar", "" for either).
PathNotation NotationNamed(const std::string &Name);

// The binary path of a UTF-8 path text, or false with the reason in Error
// ("character 14, node \"Pcii(0x1)\": unknown keyword"), and what to type
// instead where that is known ("...: unknown keyword; did you mean Pci?").
// Strict refuses ("character 0, node \"Pci(0x100,0x0)\", parameter 1
// \"0x100\": Pci: device number 0x100 does not fit in 8 bits"). Note holds a line
// for each thing to tell, "" for none: which of efivar's spellings were read
// as ours, and in lax reading the first node not taken as written, why, and
// what it was read as. An empty text is an error ("empty path text").
bool PathOfText(std::string_view Utf8, TextReading Reading, std::vector<std::uint8_t> &Path,
                std::string &Error, std::string &Note);

// PathOfText of a text already in UCS-2 (Utf8ToUcs2), for a run of texts
// converted into room kept from one to the next.
bool PathOfUcs2(const std::u16string &Text, TextReading Reading, std::vector<std::uint8_t> &Path,
                std::string &Error, std::string &Note);

// The UTF-8 text of the path in Size bytes, or false with the reason in
// Error ("byte 12: the node's length runs past the end of the path"). With
// Note, the standard text's first node that would not read back is named
// there for people, its byte offset counted from NoteBase ("node 4 at byte
// 0x3A (IPv4): its text leaves out the local port; --lossless keeps every
// byte"); "" when all of it reads back, and always in the lossless mode and
// for the display forms, which are not meant to read back.
bool TextOfPath(const std::uint8_t *Path, std::size_t Size, TextFlags Flags, std::string &Utf8,
                std::string &Error, std::string *Note = nullptr, std::size_t NoteBase = 0);

// The note TextOfPath gives, for a path shown a node at a time (show): the
// nodes' texts are judged one by one and not kept. "" when the path's header
// is bad or there is no memory for the check.
std::string ReadBackNote(const std::uint8_t *Path, std::size_t Size, TextFlags Flags,
                         std::size_t NoteBase = 0);

// One node's text as it stands in its path's text; the node is valid.
// False when there is no memory for it.
bool TextOfNode(const EFI_DEVICE_PATH_PROTOCOL *Node, TextFlags Flags, std::string &Utf8);

// A UCS-2 text as UTF-8 (tools::Utf8OfUcs2), for messages and output.
std::string Utf8Of(const CHAR16 *Text, std::size_t Length);

}  // namespace devpath_tool

#endif
