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
  TakesJson = 16,
  TakesEfivars = 32,
  TakesOptionFields = 64,
  TakesLax = 128,
  TakesPlain = 256,
  TakesNotes = 512,
};

const char ToolHelp[] =
    "usage: devpath COMMAND [options] OPERAND\n"
    "\n"
    "Converts UEFI device paths between their text and binary forms, and\n"
    "reads and builds the load options of boot entries.\n"
    "\n"
    "commands:\n"
    "  from-text TEXT    the binary path of a path text, as hexadecimal; the\n"
    "                    text must say exactly what the path holds (--lax: no check)\n"
    "  to-text HEX       the text of a binary path given as hexadecimal\n"
    "  show HEX          the nodes of a binary path, one row each\n"
    "  load-option FILE  a Boot#### or Driver#### load option decoded\n"
    "  boot-entries      this machine's boot entries, as efibootmgr -v lists them\n"
    "  make-option       a load option built from a description and path texts\n"
    "  guids             the GUIDs that devpath names\n"
    "\n"
    "  -h, --help        this help; 'devpath COMMAND --help' for a command's\n"
    "  --version         the version\n"
    "\n"
    "Text is UTF-8 and must stay inside the Basic Multilingual Plane (UCS-2);\n"
    "what a terminal would act on is written escaped (\\x1B, \\u202E), on\n"
    "stdout and stderr alike. FILE - is stdin for -i and load-option, stdout\n"
    "for -o; TEXT or HEX - reads one input per stdin line.\n"
    "'--' ends the options, for an operand that starts with '-'.\n"
    "Inputs are capped: 16 MiB for a FILE, 64 MiB for a stdin line of text,\n"
    "48 MiB for a stdin line of HEX; a path text has no limit of its own,\n"
    "each node's text at most 1000000 characters. -o FILE is replaced only\n"
    "once all of it is written.\n"
    "exit status: 0 done (a note on stderr may say what a text leaves out),\n"
    "1 an input could not be read or converted or the output not written\n"
    "(one line on stderr says where and why), 2 usage error\n";

const char FromTextHelp[] =
    "usage: devpath from-text [--lax] [-o FILE] TEXT\n"
    "\n"
    "Prints the binary device path of TEXT as upper-case hexadecimal on one\n"
    "line, for example\n"
    "  devpath from-text 'PciRoot(0x0)/Pci(0x1F,0x2)/Sata(0x0,0xFFFF,0x0)'\n"
    "Instances are separated by ',' and nodes by '/'; a node that is not\n"
    "Keyword(...) is a file path such as \\EFI\\BOOT\\BOOTX64.EFI. An empty\n"
    "TEXT is an error. A TEXT may be of any length, each node's text at most\n"
    "1000000 characters. Path(0x7F,0x1), as to-text --lossless writes an\n"
    "instance end that ',' cannot show, is that node where it stands; a path\n"
    "end with data, Path(0x7F,0xFF,...), may stand as the last node.\n"
    "\n"
    "Every parameter is checked first: a number must be decimal or 0x and\n"
    "hexadecimal digits and fit its field, a GUID, an address, hexadecimal\n"
    "bytes or a word must be whole and well formed, a text must fit its node,\n"
    "and a node takes no more parameters than it holds. A text that would\n"
    "not be written exactly as typed is refused with the node, the parameter\n"
    "and the reason, for example\n"
    "  character 0, node \"Pci(0x100,0x0)\", parameter 1 \"0x100\":\n"
    "  Pci: device 0x100 does not fit in 8 bits\n"
    "Missing or empty parameters take the node's default (mostly 0).\n"
    "efivar's spellings, as efibootmgr -v prints them, are read as ours:\n"
    "File(PATH) as the file path PATH, FvVol as Fv, SCSI as Scsi, Ramdisk as\n"
    "RamDisk, UartFlowControl as UartFlowCtrl, CRC32 as CRC32C and Bluetooth\n"
    "addresses joined by ':'; a note on stderr says which were read.\n"
    "\n"
    "  --lax     no check: each node as its keyword's parser reads it, which\n"
    "            may cut, drop or zero what does not fit (Pci(0x100,0x0) is\n"
    "            device 0)\n"
    "  -o FILE   write the raw bytes to FILE instead (- for stdout); FILE is\n"
    "            left as it was unless the whole path could be written\n"
    "  TEXT -    read one path text per line from stdin and print one line\n"
    "            each; a line that fails gives an empty output line; a line\n"
    "            over 64 MiB or a failed read ends the run\n";

const char ToTextHelp[] =
    "usage: devpath to-text [--lossless | --display-only] [--shortcuts] [--quiet]\n"
    "                       HEX... | -i FILE | -\n"
    "\n"
    "Prints the text of the binary device path HEX on one line, each node as\n"
    "firmware prints it. HEX may hold blanks between bytes and may be given as\n"
    "several operands; it must hold at least one byte. A path need not end with\n"
    "the end node; bytes after it are ignored. A node without a text of its\n"
    "own, or whose text would hold a control character, prints in the generic\n"
    "form (Msg(0xE,...)), which reads back.\n"
    "\n"
    "Some texts leave out what a node holds (an IPv4 node's ports, a UART's\n"
    "default baud rate); then one note on stderr names the first such node,\n"
    "its byte offset, its kind and what its text loses, for example\n"
    "  devpath: note: node 4 at byte 0x37 (IPv4): its text leaves out the\n"
    "  remote port; --lossless keeps every byte\n"
    "\n"
    "  --lossless      a node whose text would not read back to its bytes in\n"
    "                  the generic form, so that from-text gives back the path\n"
    "  --display-only  the shorter forms meant for display, which need not read\n"
    "                  back; no note\n"
    "  --shortcuts     named texts for well-known vendor nodes (VenPcAnsi() ...)\n"
    "  --quiet         no note\n"
    "  -i FILE         read the raw bytes of one path from FILE (- for stdin),\n"
    "                  at most 16 MiB\n"
    "  -               read one hexadecimal path per line from stdin and print\n"
    "                  one line each; a line that fails gives an empty line; an\n"
    "                  error or a note names its line; a line over 48 MiB or a\n"
    "                  failed read ends the run\n";

const char ShowHelp[] =
    "usage: devpath show [--json] [--lossless | --display-only] [--shortcuts] [--quiet]\n"
    "                    HEX... | -i FILE | -\n"
    "\n"
    "Prints one row per node of the binary device path HEX: offset, type,\n"
    "subtype, length, node kind and text; a known GUID is named in a '#'\n"
    "comment at the end of its row. At a bad header the rows of the nodes\n"
    "before it are printed, then a row that says where and why, and the exit\n"
    "status is 1. HEX, -i FILE, -, the other options and the note are those\n"
    "of to-text.\n"
    "\n"
    "  --json  one JSON document per path instead; with - one per line,\n"
    "          null for a line that fails\n";

const char LoadOptionHelp[] =
    "usage: devpath load-option [--efivarfs | --plain] [--json]\n"
    "                           [--lossless | --display-only] [--shortcuts] [--quiet] FILE\n"
    "\n"
    "Decodes the EFI load option in FILE (the contents of a Boot#### or\n"
    "Driver#### variable; - for stdin; at most 16 MiB): its attributes,\n"
    "description, every device path of its file path list as text, and its\n"
    "optional data as hexadecimal (and as text when it reads as printable\n"
    "ASCII or UCS-2). Control characters are shown escaped (\\x1B, \\u202E),\n"
    "and so is a lone surrogate (\\uD800).\n"
    "\n"
    "FILE is the plain value or an efivarfs file, which holds the variable's\n"
    "4 attribute bytes first. A file in an efivarfs file system is read as\n"
    "one. Any other is tried both ways and read the way that decodes, with a\n"
    "note on stderr unless its name foretold it (NAME-GUID, as efivarfs names\n"
    "files, foretells the efivarfs form); when both decode the name decides,\n"
    "and when neither does both reasons are given. A BootOrder, BootCurrent,\n"
    "BootNext, Timeout, DriverOrder or SysPrepOrder file is said to be what\n"
    "it is.\n"
    "\n"
    "  --efivarfs  FILE holds the 4 attribute bytes first\n"
    "  --plain     FILE holds the value alone\n"
    "  --json      one JSON document instead\n"
    "  --lossless, --display-only, --shortcuts, --quiet\n"
    "              as for to-text, for each path; at most one note a file\n";

const char BootEntriesHelp[] =
    "usage: devpath boot-entries [--efivars DIR] [--all] [--json] [--display-only]\n"
    "                            [--shortcuts]\n"
    "\n"
    "Lists the boot entries held by the firmware's global variables in DIR, as\n"
    "efibootmgr -v does: BootCurrent, BootNext, Timeout and BootOrder, then each\n"
    "Boot#### in BootOrder's order and after them those it does not name. An\n"
    "entry's first line shows its name, '*' when it is active, its description\n"
    "and, after a tab, its first path; the lines below it show its other\n"
    "paths, attributes beyond active, and its optional data (as text when it\n"
    "is printable ASCII or UCS-2, else as hexadecimal). A known GUID is named\n"
    "in a '#' comment at the end of its line; control characters are shown\n"
    "escaped. Nothing is written to the firmware.\n"
    "\n"
    "  --efivars DIR  the efivarfs folder (default /sys/firmware/efi/efivars);\n"
    "                 any folder of NAME-GUID files that hold the 4 attribute\n"
    "                 bytes and then the value will do\n"
    "  --all          also DriverOrder, Driver####, SysPrepOrder, SysPrep####\n"
    "                 and PlatformRecovery####\n"
    "  --json         one JSON document instead\n"
    "  --lossless, --display-only, --shortcuts  as for to-text\n"
    "\n"
    "A variable that cannot be read or decoded, or a BootOrder that names an\n"
    "absent entry, is one line on stderr and the rest is still shown; the exit\n"
    "status is 1 only when nothing could be read.\n";

const char MakeOptionHelp[] =
    "usage: devpath make-option --description TEXT --path TEXT [--path TEXT]...\n"
    "                           [--data TEXT | --data-hex HEX | --data-file FILE]\n"
    "                           [--inactive] [--hidden] [--force-reconnect]\n"
    "                           [--category boot|app] [--efivarfs] [--lax] [-o FILE]\n"
    "\n"
    "Builds an EFI load option, the value of a Boot#### or Driver#### variable,\n"
    "and writes its bytes to FILE, or to stdout when that is not a terminal.\n"
    "'devpath load-option' of the result shows what was given. For example\n"
    "  devpath make-option --description Fedora -o Boot0005.bin \\\n"
    "    --path "
    "'HD(1,GPT,3E5A1C2B-8D4F-4A6E-9B7C-0D1E2F3A4B5C,0x800,0x100000)/\\EFI\\fedora\\shimx64.efi'\n"
    "Nothing is written to the firmware.\n"
    "\n"
    "  --description TEXT   the name the boot menu shows\n"
    "  --path TEXT          a device path text, as from-text reads it (checked,\n"
    "                       unless --lax); repeat it for more paths (the first\n"
    "                       is the one booted)\n"
    "  --data TEXT          optional data: TEXT as UCS-2 with a terminating NUL,\n"
    "                       as UEFI applications read their arguments\n"
    "  --data-hex HEX       optional data: these bytes\n"
    "  --data-file FILE     optional data: the bytes of FILE (- for stdin)\n"
    "  --inactive           not active: the boot manager passes it over\n"
    "  --hidden             not shown in the boot menu\n"
    "  --force-reconnect    all drivers are reconnected after it is loaded\n"
    "  --category boot|app  a boot option (the default) or an application\n"
    "  --efivarfs           the 4 variable attribute bytes first (non-volatile,\n"
    "                       boot-service and runtime access), as efivarfs files\n"
    "                       hold them, for cp or efivar -w\n"
    "  --lax                read the path texts as from-text --lax does\n"
    "  -o FILE              write to FILE (- for stdout, even a terminal)\n";

const char GuidsHelp[] =
    "usage: devpath guids [--json]\n"
    "\n"
    "Lists the GUIDs that show, load-option and boot-entries name in a comment\n"
    "beside them: the global variable vendor, the vendor node GUIDs the library\n"
    "has keywords for, the RAM disk kinds and common partition types.\n"
    "\n"
    "  --json  one JSON document instead\n";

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
    {"from-text", Command::FromText, TakesOutput | TakesLax, FromTextHelp},
    {"to-text", Command::ToText, TakesInput | TakesTextFlags | TakesNotes, ToTextHelp},
    {"show", Command::Show, TakesInput | TakesTextFlags | TakesNotes | TakesJson, ShowHelp},
    {"load-option", Command::LoadOption,
     TakesTextFlags | TakesNotes | TakesEfivarfs | TakesPlain | TakesJson, LoadOptionHelp},
    {"boot-entries", Command::BootEntries, TakesEfivars | TakesTextFlags | TakesJson,
     BootEntriesHelp},
    {"make-option", Command::MakeOption, TakesOptionFields | TakesOutput | TakesEfivarfs | TakesLax,
     MakeOptionHelp},
    {"guids", Command::Guids, TakesJson, GuidsHelp},
};

struct OptionRow {
  const char *Name;
  unsigned Needs;     // the Takes bit a command must have
  const char *Value;  // what its value is called in messages; null for a flag
  void (*Store)(Options &Out, const std::string &Value);
};

using Arg = const std::string &;

constexpr OptionRow OptionTable[] = {
    {"-o", TakesOutput, "FILE", [](Options &Out, Arg Text) { Out.Output = Text; }},
    {"-i", TakesInput, "FILE", [](Options &Out, Arg Text) { Out.Input = Text; }},
    {"--display-only", TakesTextFlags, nullptr, [](Options &Out, Arg) { Out.DisplayOnly = true; }},
    {"--shortcuts", TakesTextFlags, nullptr, [](Options &Out, Arg) { Out.Shortcuts = true; }},
    {"--lossless", TakesTextFlags, nullptr, [](Options &Out, Arg) { Out.Lossless = true; }},
    {"--quiet", TakesNotes, nullptr, [](Options &Out, Arg) { Out.Quiet = true; }},
    {"--efivarfs", TakesEfivarfs, nullptr, [](Options &Out, Arg) { Out.Efivarfs = true; }},
    {"--lax", TakesLax, nullptr, [](Options &Out, Arg) { Out.Lax = true; }},
    {"--plain", TakesPlain, nullptr, [](Options &Out, Arg) { Out.Plain = true; }},
    {"--json", TakesJson, nullptr, [](Options &Out, Arg) { Out.Json = true; }},
    {"--efivars", TakesEfivars, "DIR", [](Options &Out, Arg Text) { Out.Efivars = Text; }},
    {"--all", TakesEfivars, nullptr, [](Options &Out, Arg) { Out.All = true; }},
    {"--description", TakesOptionFields, "TEXT",
     [](Options &Out, Arg Text) { Out.Description = Text; }},
    {"--path", TakesOptionFields, "TEXT",
     [](Options &Out, Arg Text) { Out.PathTexts.push_back(Text); }},
    {"--data", TakesOptionFields, "TEXT",
     [](Options &Out, Arg Text) {
       Out.Data.push_back({DataSource::Text, Text});
     }},
    {"--data-hex", TakesOptionFields, "HEX",
     [](Options &Out, Arg Text) {
       Out.Data.push_back({DataSource::Hex, Text});
     }},
    {"--data-file", TakesOptionFields, "FILE",
     [](Options &Out, Arg Text) {
       Out.Data.push_back({DataSource::File, Text});
     }},
    {"--inactive", TakesOptionFields, nullptr, [](Options &Out, Arg) { Out.Inactive = true; }},
    {"--hidden", TakesOptionFields, nullptr, [](Options &Out, Arg) { Out.Hidden = true; }},
    {"--force-reconnect", TakesOptionFields, nullptr,
     [](Options &Out, Arg) { Out.ForceReconnect = true; }},
    {"--category", TakesOptionFields, "boot|app",
     [](Options &Out, Arg Text) { Out.Category = Text; }},
};

// Names of files and folders cannot be empty; texts can.
bool NamesAFile(const OptionRow &Option) {
  return std::strcmp(Option.Value, "FILE") == 0 || std::strcmp(Option.Value, "DIR") == 0;
}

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
  if (Out.Lossless && Out.DisplayOnly) {
    return "--lossless and --display-only ask for opposite texts; give one";
  }
  if (Out.Efivarfs && Out.Plain) {
    return "--efivarfs and --plain name opposite forms; give one";
  }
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
    case Command::BootEntries:
    case Command::Guids:
      return Out.Operands.empty() ? "" : Name + " takes no operand";
    case Command::MakeOption:
      if (!Out.Operands.empty()) {
        return Name + " takes no operand; give paths with --path TEXT";
      }
      if (!Out.Description) {
        return Name + " needs --description TEXT";
      }
      if (Out.PathTexts.empty()) {
        return Name + " needs at least one --path TEXT";
      }
      if (Out.Data.size() > 1) {
        return Name + " takes one of --data, --data-hex and --data-file";
      }
      if (Out.Category && *Out.Category != "boot" && *Out.Category != "app") {
        return "--category is boot or app, not '" + *Out.Category + "'";
      }
      return "";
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
    if (Option->Value != nullptr && !HasEquals) {
      if (Index + 1 == Argc) {
        return Argument + " needs a " + Option->Value;
      }
      Value = Argv[++Index];
    } else if (Option->Value == nullptr && HasEquals) {
      return Argument + " takes no value";
    }
    if (Option->Value != nullptr && NamesAFile(*Option) && Value.empty()) {
      return Argument + " needs a " + Option->Value + ", not an empty name";
    }
    Option->Store(Out, Value);
  }
  return CheckOperands(*Row, Out);
}

}  // namespace devpath_tool
