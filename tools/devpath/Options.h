// devpath's command line: one command, its options and its operands.
#ifndef TOOLS_DEVPATH_OPTIONS_H
#define TOOLS_DEVPATH_OPTIONS_H

#include <string>
#include <vector>

namespace devpath {

enum class Command { None, FromText, ToText, Show, LoadOption };

struct Options {
  Command Name = Command::None;
  std::vector<std::string> Operands;
  std::string Output;  // -o: raw bytes instead of hexadecimal
  std::string Input;   // -i: raw bytes instead of hexadecimal operands
  bool DisplayOnly = false;
  bool Shortcuts = false;
  bool Efivarfs = false;
  bool Help = false;
  bool Version = false;
};

// Fills Out from the arguments; returns "" or a one-line usage error.
std::string ParseOptions(int Argc, char **Argv, Options &Out);

// The help of a command, or the tool's own for Command::None.
const char *HelpText(Command Name);

// The command's name as typed, for messages ("" for none).
const char *CommandName(Command Name);

}  // namespace devpath

#endif
