/*
 * Builds the bytes of a load option from the command's options. BuildLoadOption first gathers the
 * path list, from the disk options and then the path texts, and the optional data, and only then
 * writes the fields in their stored order: attributes, list length, description, paths, data.
 * Errors get the name of the option they came from put in front. The caller must have set
 * Description, which is read without a check, and may use Bytes only after a true result.
 */
#include "tools/devpath/MakeOption.h"

#include <algorithm>

#include "tools/common/Files.h"
#include "tools/devpath/Convert.h"
#include "tools/devpath/Disk.h"
#include "tools/devpath/Hex.h"
#include "tools/devpath/LoadOption.h"
#include "tools/devpath/Utf.h"

namespace devpath_tool {
namespace {

constexpr std::size_t MaxPathListSize = 0xFFFF;  // its length field is 16 bits

// Low byte first, whatever the host's byte order: 0x0109 is stored as 09 01. Append32 relies on
// this and puts the low half first.
void Append16(std::vector<std::uint8_t> &Bytes, std::uint16_t Value) {
  Bytes.push_back(static_cast<std::uint8_t>(Value));
  Bytes.push_back(static_cast<std::uint8_t>(Value >> 8));
}

void Append32(std::vector<std::uint8_t> &Bytes, std::uint32_t Value) {
  Append16(Bytes, static_cast<std::uint16_t>(Value));
  Append16(Bytes, static_cast<std::uint16_t>(Value >> 16));
}

// Terminated UCS-2, as the description and text data are stored.
bool AppendUcs2(std::vector<std::uint8_t> &Bytes, const std::string &Utf8, std::string &Error) {
  std::u16string Text;
  // The whole text is converted before anything is appended, so a failure leaves Bytes unchanged.
  if (!Utf8ToUcs2(Utf8, Text, Error)) {
    return false;
  }
  for (char16_t Unit : Text) {
    Append16(Bytes, Unit);
  }
  Append16(Bytes, 0);
  return true;
}

// A category other than "app" leaves the field at 0, which reads back as boot. An active, hidden
// application gives 0x01 | 0x08 | 0x0100 = 0x0109.
std::uint32_t Attributes(const Options &Options) {
  return (Options.Inactive ? 0 : LoadOptionActive) |
         (Options.ForceReconnect ? LoadOptionForceReconnect : 0) |
         (Options.Hidden ? LoadOptionHidden : 0) |
         (Options.Category == "app" ? LoadOptionCategoryApp : 0);
}

bool OptionalData(const Options &Options, std::vector<std::uint8_t> &Data, std::string &Error) {
  if (Options.Data.empty()) {
    return true;
  }
  const DataOption &Given = Options.Data[0];
  switch (Given.Source) {
    case DataSource::Text:
      if (!AppendUcs2(Data, Given.Value, Error)) {
        Error = "--data: " + Error;
        return false;
      }
      return true;
    case DataSource::Hex:
      if (!ParseHex(Given.Value, Data, Error)) {
        Error = "--data-hex: " + Error;
        return false;
      }
      return true;
    case DataSource::File:
      // ReadWholeFile answers with the error text, so an empty string means the file was read.
      Error = tools::ReadWholeFile(Given.Value, FileCap, Data);
      if (!Error.empty()) {
        Error = "--data-file: " + Error;
        return false;
      }
      return true;
  }
  return true;
}

}  // namespace

bool BuildLoadOption(const Options &Options, std::vector<std::uint8_t> &Bytes, std::string &Error,
                     std::vector<std::string> &Notes) {
  std::vector<std::uint8_t> List;
  if (Options.Part &&
      !DiskBootPath(Options.Disk, *Options.Part, Options.Loader, List, Error, Notes)) {
    return false;
  }
  for (std::size_t Index = 0; Index < Options.PathTexts.size(); Index++) {
    std::vector<std::uint8_t> Path;
    // Text to binary for a variable the firmware will boot from: strict, so
    // that what was typed is what boots.
    std::string Note;
    bool Read = PathOfText(Options.PathTexts[Index],
                           {!Options.Lax, !Options.Quiet, NotationNamed(Options.Notation)}, Path,
                           Error, Note);
    // One note may span lines, and each becomes its own entry with the prefix. For "a\nb" End is 1
    // and then 3; a newline at the end adds no empty entry. This runs before the check of Read, so
    // notes are kept even when the path fails.
    for (std::size_t Line = 0; Line < Note.size();) {
      std::size_t End = std::min(Note.find('\n', Line), Note.size());
      Notes.push_back("--path " + std::to_string(Index + 1) +
                      ": note: " + Note.substr(Line, End - Line));
      Line = End + 1;
    }
    if (!Read) {
      Error.insert(0, "--path " + std::to_string(Index + 1) + ": ");
      return false;
    }
    List.insert(List.end(), Path.begin(), Path.end());
  }
  // Must come before the cast to 16 bits below, where 65536 would turn into a length of 0.
  if (List.size() > MaxPathListSize) {
    Error = "the paths take " + std::to_string(List.size()) +
            " bytes, more than the 65535 a load option can hold";
    return false;
  }
  std::vector<std::uint8_t> Data;
  if (!OptionalData(Options, Data, Error)) {
    return false;
  }
  Bytes.clear();
  if (Options.Efivarfs) {
    Append32(Bytes, BootVariableAttributes);
  }
  Append32(Bytes, Attributes(Options));
  Append16(Bytes, static_cast<std::uint16_t>(List.size()));
  if (!AppendUcs2(Bytes, *Options.Description, Error)) {
    Error = "--description: " + Error;
    return false;
  }
  Bytes.insert(Bytes.end(), List.begin(), List.end());
  Bytes.insert(Bytes.end(), Data.begin(), Data.end());
  return true;
}

}  // namespace devpath_tool
