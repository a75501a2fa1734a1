// The devpath commands over boot entries and load options, and the --json
// forms of show and load-option.
#ifndef TOOLS_DEVPATH_COMMANDS_H
#define TOOLS_DEVPATH_COMMANDS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/devpath/Convert.h"
#include "tools/devpath/LoadOption.h"
#include "tools/devpath/Options.h"

namespace devpath_tool {

constexpr int ExitDone = 0;
constexpr int ExitBadInput = 1;
constexpr int ExitUsage = 2;

// show --json: the document of one path, on one line unless Indented, without
// its newline; false with the reason in Error.
bool ShowJson(const std::uint8_t *Path, std::size_t Size, TextFlags Flags, bool Indented,
              std::string &Document, std::string &Error);

// load-option --json: the document of one decoded load option, with its newline.
std::string LoadOptionJson(const DecodedOption &Option);

// Error about the --efivars folder, with a hint when the default one is
// missing.
std::string EfivarsError(const Options &Options, const std::string &Error);

// Each command whole: its output, its error lines and its exit status.
int BootEntriesCommand(const Options &Options);
int MakeOptionCommand(const Options &Options);
int GuidsCommand(const Options &Options);

}  // namespace devpath_tool

#endif
