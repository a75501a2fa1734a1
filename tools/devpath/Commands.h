// The devpath commands over boot entries and load options, and the --json
// forms of show and load-option.
#ifndef TOOLS_DEVPATH_COMMANDS_H
#define TOOLS_DEVPATH_COMMANDS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/devpath/BootEntries.h"
#include "tools/devpath/Convert.h"
#include "tools/devpath/Json.h"
#include "tools/devpath/LoadOption.h"
#include "tools/devpath/Options.h"

namespace devpath_tool {

constexpr int ExitDone = 0;
constexpr int ExitBadInput = 1;
constexpr int ExitUsage = 2;

// show --json: the document of one path, on one line unless Indented, with
// its newline, written to Sink as its nodes are read; false with the reason
// in Error, before anything is written for a bad header, after the nodes
// before it (as show's rows) when a node's text finds no memory.
bool ShowJson(const std::uint8_t *Path, std::size_t Size, TextFlags Flags, bool Indented,
              const JsonSink &Sink, std::string &Error);

// load-option --json: the document of one decoded load option, with its newline.
void LoadOptionJson(const DecodedOption &Option, const JsonSink &Sink);

// Error about the --efivars folder, with a hint when the default one is
// missing.
std::string EfivarsError(const Options &Options, const std::string &Error);

// boot-entries --json: the document of a report, without its newline.
void WriteBootReport(JsonWriter &Out, const BootReport &Report);

// Each command whole: its output, its error lines and its exit status.
int BootEntriesCommand(const Options &Options);
int MakeOptionCommand(const Options &Options);
int GuidsCommand(const Options &Options);

}  // namespace devpath_tool

#endif
