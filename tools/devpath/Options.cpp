#include "tools/devpath/Options.h"

#include <cstring>

namespace devpath_tool {
namespace {

// Which options a command takes.
enum : unsigned {
  TakesOutput = 1,
  TakesInput = 2,
  TakesTextFlags = 4,
  TakesEfivarfs = 8,
};

const char ToolHelp[] =
    "usage: devpath COMMAND [options] OPERAND\n"
    "\n"
    "Converts UEFI device paths between their text and binary forms.\n"
    "\n"
    "commands:\n"
    "  from-text TEXT   the binary path of a path text, as hexadecimal\n"
    "  to-text HEX      the text of a binary path given as hexadecimal\n"
    "  show HEX         the nodes of a binary path, one row each\n"
    "  load-option FILE a Boot#### or Driver#### load option decoded\n"
    "\n"
    "  -h, --help       this help; 'devpath COMMAND --help' for a command's\n"
    "  --version        the version\n"
    "\n"
    "Text is UTF-8 and must stay inside the Basic Multilingual Plane (UCS-2).\n"
    "FILE - is stdin for -i and load-option, stdout for -o. Inputs are capped:\n"
    "16 MiB for a FILE, 64 MiB for a stdin line of text, 48 MiB for\n"
    "a stdin line of HEX. -o FILE is replaced only once all of it is written.\n"
    "exit status: 0 done, 1 an input could not be read or converted or the\n"
    "output not written (one line on stderr says where and why), 2 usage error\n";

const char FromTextHelp[] =
    "usage: devpath from-text [-o FILE] TEXT\n"
    "\n"
    "Prints the binary device path of TEXT as upper-case hexadecimal on one\n"
    "line, for example\n"
    "  devpath from-text 'PciRoot(0x0)/Pci(0x1F,0x2)/Sata(0x0,0xFFFF,0x0)'\n"
    "Instances are separated by ',' and nodes by '/'; a node that is not\n"
    "Keyword(...) is a file path such as \\EFI\\BOOT\\BOOTX64.EFI.\n"
    "\n"
    "  -o FILE   write the raw bytes to FILE instead (- for stdout); FILE is\n"
    "            left as it was unless the whole path could be written\n"
    "  TEXT -    read one path text per line from stdin and print one line\n"
    "            each; a line that fails gives an empty output line; a line\n"
    "            over 64 MiB or a failed read ends the run\n";

const char ToTextHelp[] =
    "usage: devpath to-text [--display-only] [--shortcuts] HEX | -i FILE\n"
    "\n"
    "Prints the text of the binary device path HEX on one line. HEX may hold\n"
    "blanks between bytes and may be given as several operands; it must hold\n"
    "at least one byte. A path need not end with the end node; bytes after it\n"
    "are ignored.\n"
    "\n"
    "  --display-only  the shorter forms meant for display (they may not read\n"
    "                  back to the same bytes)\n"
    "  --shortcuts     named texts for well-known vendor nodes (VenPcAnsi() ...)\n"
    "  -i FILE         read the raw bytes of one path from FILE (- for stdin),\n"
    "                  at most 16 MiB\n"
    "  HEX -           read one hexadecimal path per line from stdin and print\n"
    "                  one line each; a line that fails gives an empty line; a\n"
    "                  line over 48 MiB or a failed read ends the run\n";

const char ShowHelp[] =
    "usage: devpath show [--display-only] [--shortcuts] HEX | -i FILE\n"
    "\n"
    "Prints one row per node of the binary device path HEX: offset, type,\n"
    "subtype, length, node kind and text. The options are those of to-text.\n";

const char LoadOptionHelp[] =
    "usage: devpath load-option [--efivarfs] [--display-only] [--shortcuts] FILE\n"
    "\n"
    "Decodes the EFI load option in FILE (the contents of a Boot#### or\n"
    "Driver#### variable; - for stdin; at most 16 MiB): its attributes,\n"
    "description, every device path of its file path list as text, and its\n"
    "optional data as hexadecimal (and as text when it reads as UCS-2).\n"
    "\n"
    "  --efivarfs  FILE starts with the 4 bytes of variable attributes that\n"
    "              Linux efivarfs puts first; assumed without the option when\n"
    "              the file is named NAME-GUID, as efivarfs names them\n"
    "  --display-only, --shortcuts  as for to-text\n";

// The caps as the help texts state them.
static_assert(FileCap == 16 * tools::MiB && HexLineCap == 48 * tools::MiB &&
                  TextLineCap == 64 * tools::MiB,
              "the help texts state the input caps");

struct CommandRow {
  const char *Name;
  Command Id;
  unsigned Takes;
  const char *Help;
};

constexpr CommandRow Commands[] = {
    {"from-text", Command::FromText, TakesOutput, FromTextHelp},
    {"to-text", Command::ToText, TakesInput | TakesTextFlags, ToTextHelp},
    {"show", Command::Show, TakesInput | TakesTextFlags, ShowHelp},
    {"load-option", Command::LoadOption, TakesTextFlags | TakesEfivarfs, LoadOptionHelp},
};

struct OptionRow {
  const char *Name;
  unsigned Needs;  // the Takes bit a command must have
  bool HasValue;
  void (*Store)(Options &Out, const std::string &Value);
};

constexpr OptionRow OptionTable[] = {
    {"-o", TakesOutput, true, [](Options &Out, const std::string &Value) { Out.Output = Value; }},
    {"-i", TakesInput, true, [](Options &Out, const std::string &Value) { Out.Input = Value; }},
    {"--display-only", TakesTextFlags, false,
     [](Options &Out, const std::string &) { Out.DisplayOnly = true; }},
    {"--shortcuts", TakesTextFlags, false,
     [](Options &Out, const std::string &) { Out.Shortcuts = true; }},
    {"--lossless", TakesTextFlags, false,
     [](Options &Out, const std::string &) { Out.Lossless = true; }},
    {"--quiet", TakesTextFlags, false, [](Options &Out, const std::string &) { Out.Quiet = true; }},
    {"--efivarfs", TakesEfivarfs, false,
     [](Options &Out, const std::string &) { Out.Efivarfs = true; }},
};

const CommandRow *FindCommand(Command Id) {
  for (const CommandRow &Row : Commands) {
    if (Row.Id == Id) {
      return &Row;
    }
  }
  return nullptr;
}

// The operands each command wants, once its options are read.
std::string CheckOperands(const CommandRow &Row, const Options &Out) {
  std::string Name = Row.Name;
  bool Stdin = Out.Operands.size() == 1 && Out.Operands[0] == "-";
  switch (Row.Id) {
    case Command::FromText:
      if (Out.Operands.size() != 1) {
        return Name + " takes one TEXT (quote it), or - for stdin";
      }
      if (Stdin && !Out.Output.empty()) {
        return "-o writes one path; it cannot be used with stdin";
      }
      return "";
    case Command::ToText:
    case Command::Show:
      if (!Out.Input.empty() && !Out.Operands.empty()) {
        return Name + " takes HEX or -i FILE, not both";
      }
      if (Out.Input.empty() && Out.Operands.empty()) {
        return Name + " needs HEX, -i FILE or - for stdin";
      }
      return "";
    case Command::LoadOption:
      return Out.Operands.size() == 1 ? "" : Name + " takes one FILE";
    case Command::None:
      break;
  }
  return "";
}

}  // namespace

const char *HelpText(Command Name) {
  const CommandRow *Row = FindCommand(Name);
  return Row == nullptr ? ToolHelp : Row->Help;
}

const char *CommandName(Command Name) {
  const CommandRow *Row = FindCommand(Name);
  return Row == nullptr ? "" : Row->Name;
}

std::string ParseOptions(int Argc, char **Argv, Options &Out) {
  if (Argc < 2) {
    return "no command given";
  }
  std::string First = Argv[1];
  if (First == "-h" || First == "--help" || First == "help") {
    Out.Help = true;
    return "";
  }
  if (First == "--version") {
    Out.Version = true;
    return "";
  }
  const CommandRow *Row = nullptr;
  for (const CommandRow &Candidate : Commands) {
    if (First == Candidate.Name) {
      Row = &Candidate;
    }
  }
  if (Row == nullptr) {
    return "unknown command '" + First + "'";
  }
  Out.Name = Row->Id;

  bool OperandsOnly = false;
  for (int Index = 2; Index < Argc; Index++) {
    std::string Argument = Argv[Index];
    // "-" alone is the stdin operand; "--" ends the options.
    if (OperandsOnly || Argument == "-" || Argument.empty() || Argument[0] != '-') {
      Out.Operands.push_back(Argument);
      continue;
    }
    if (Argument == "--") {
      OperandsOnly = true;
      continue;
    }
    if (Argument == "-h" || Argument == "--help") {
      Out.Help = true;
      return "";
    }
    std::string Value;
    std::size_t Equals = Argument.find('=');
    bool HasEquals = Argument.compare(0, 2, "--") == 0 && Equals != std::string::npos;
    if (HasEquals) {
      Value = Argument.substr(Equals + 1);
      Argument.resize(Equals);
    }
    const OptionRow *Option = nullptr;
    for (const OptionRow &Candidate : OptionTable) {
      if (Argument == Candidate.Name) {
        Option = &Candidate;
      }
    }
    if (Option == nullptr || (Row->Takes & Option->Needs) == 0) {
      return std::string(Row->Name) + " has no option '" + Argument + "'";
    }
    if (Option->HasValue && !HasEquals) {
      if (Index + 1 == Argc) {
        return Argument + " needs a FILE";
      }
      Value = Argv[++Index];
    } else if (!Option->HasValue && HasEquals) {
      return Argument + " takes no value";
    }
    if (Option->HasValue && Value.empty()) {
      return Argument + " needs a FILE, not an empty name";
    }
    Option->Store(Out, Value);
  }
  return CheckOperands(*Row, Out);
}

}  // namespace devpath_tool
