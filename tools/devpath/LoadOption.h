// `devpath load-option`: an EFI load option (the contents of a Boot#### or
// Driver#### variable) decoded for people.
#ifndef TOOLS_DEVPATH_LOADOPTION_H
#define TOOLS_DEVPATH_LOADOPTION_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/devpath/Convert.h"

namespace devpath_tool {

// Load option attribute bits and the category field.
constexpr std::uint32_t LoadOptionActive = 0x01;
constexpr std::uint32_t LoadOptionForceReconnect = 0x02;
constexpr std::uint32_t LoadOptionHidden = 0x08;
constexpr std::uint32_t LoadOptionCategoryMask = 0x1F00;
constexpr std::uint32_t LoadOptionCategoryApp = 0x0100;

// The variable attributes a Boot#### variable is stored with: non-volatile,
// boot-service and runtime access.
constexpr std::uint32_t BootVariableAttributes = 0x07;
constexpr std::size_t VariableAttributeBytes = 4;

// Whether the file is named as Linux efivarfs names variables, NAME-GUID
// ("Boot0001-8be4df61-93ca-11d2-aa0d-00e098032b8c"); such files start with
// the variable's 4 attribute bytes.
bool IsEfivarfsName(const std::string &Path);

struct OptionPath {
  std::size_t Offset;  // in the file
  std::vector<std::uint8_t> Bytes;
  std::string Text;  // UTF-8, not yet escaped for display
};

// How the optional data reads: text when every character is printable.
enum class DataForm { None, Binary, Ascii, Ucs2 };

struct DecodedOption {
  bool HasVariableAttributes = false;  // the efivarfs form
  std::uint32_t VariableAttributes = 0;
  std::uint32_t Attributes = 0;
  std::string Description;  // UTF-8, not yet escaped for display
  std::vector<OptionPath> Paths;
  std::size_t DataOffset = 0;  // in the file
  std::vector<std::uint8_t> Data;
  DataForm Form = DataForm::None;
  std::string DataText;  // UTF-8 for the text forms, without its terminator
  // The first path node whose standard text would not read back, for a note
  // ("path 2: node 4 at byte 0x5E (IPv4): ..."; offsets in the file), or "".
  std::string Note;
};

// Decodes the Size bytes at File, which start with the 4 variable attribute
// bytes when Efivarfs is set; false with the reason in Error (offsets count
// from the file's start).
bool DecodeLoadOption(const std::uint8_t *File, std::size_t Size, bool Efivarfs, TextFlags Flags,
                      DecodedOption &Option, std::string &Error);

// "0x00000109 (active, hidden, category application)"; unnamed bits as a number.
std::string OptionAttributesText(std::uint32_t Attributes);
std::string VariableAttributesText(std::uint32_t Attributes);

// The words of the option's attributes: "active", "hidden", ...
std::vector<std::string> OptionAttributeWords(std::uint32_t Attributes);

// The name of a category value ("boot", "application"), or "".
const char *CategoryName(std::uint32_t Attributes);

// The option's attributes, description, paths and optional data, one item a
// line; false with the reason in Error (offsets count from the file's start).
bool DescribeLoadOption(const std::vector<std::uint8_t> &File, bool Efivarfs, TextFlags Flags,
                        std::string &Text, std::string &Error);

// The lines of DescribeLoadOption for a decoded option.
std::string LoadOptionText(const DecodedOption &Option);

// The optional data lines of the text, for showing an option elsewhere:
// "optional data: none", "optional data: HEX (N bytes)", then the text form.
std::string OptionalDataLines(const DecodedOption &Option, bool HexWithText);

}  // namespace devpath_tool

#endif
