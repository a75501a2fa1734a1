// A load option file of either form: the plain value of a Boot#### or
// Driver#### variable, or an efivarfs file, which holds the variable's 4
// attribute bytes before the value. Which one a file is, when nothing says.
#ifndef TOOLS_DEVPATH_OPTIONFILE_H
#define TOOLS_DEVPATH_OPTIONFILE_H

#include <cstdint>
#include <string>
#include <vector>

#include "tools/devpath/LoadOption.h"

namespace devpath_tool {

enum class OptionForm { Unknown, Plain, Efivarfs };

// Decodes the bytes of the file at Path (- for stdin) in Form; for Unknown
// in the form that decodes. A file in an efivarfs file system is of that
// form. Otherwise both are tried, and a name as efivarfs gives it
// (NAME-GUID) tips the balance when both decode; Note then says on which
// grounds the form was taken, unless the name foretold it ("" when it did).
// False with the reason in Error, which names --efivarfs and --plain when
// the form is in doubt, and names what a BootOrder, BootNext, BootCurrent or
// Timeout variable is when the file is one of those.
bool DecodeOptionFile(const std::string &Path, const std::vector<std::uint8_t> &File,
                      OptionForm Form, TextFlags Flags, DecodedOption &Option, std::string &Note,
                      std::string &Error);

}  // namespace devpath_tool

#endif
