/*
 * Turns the command line into an Options value and supplies the help texts and names that go with
 * it. Tables drive the work: a command row tells which groups of options it takes, and an option
 * row tells which group it belongs to and how its value is stored. ParseOptions finds the command,
 * stores each option as it comes, and only then has CheckOperands look at the whole, with
 * CheckAction doing so for boot-entries. Errors travel back as text, where an empty string means
 * success, and Out may be partly filled when there is an error.
 */
#include "tools/devpath/Options.h"

#include <algorithm>
#include <cstring>

namespace devpath_tool {
namespace {

// Which options a command takes.
enum : unsigned {
  // Each group of options has a bit of its own. A row's Takes joins the bits of the groups it
  // accepts, and an option is accepted when its Needs shares a bit with them. Repeats sits in
  // Needs as well, but no Takes holds it, so it cannot make an option acceptable by itself.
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
  TakesListing = 1024,  // boot-entries' listing: --all, -v
  TakesChange = 2048,   // boot-entries' changes: --dry-run
  TakesDisk = 4096,     // --disk, --part, --loader
  TakesPlacing = 8192,  // add: --number, --first
  TakesClear = 16384,   // next, timeout: --clear
  // Not a command's: the option may be given again, each time adding one
  // more (--path; the --data options are counted in CheckOperands).
  Repeats = 1u << 31,
};

// HelpText falls back on this text when the command has no row. The command list in it is written
// by hand, so a new row in Commands needs a line here too.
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
    "  -V, --version     the version\n"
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

// A doubled backslash in these literals prints as one, so \\EFI here reaches the terminal as \EFI.
const char FromTextHelp[] =
    "usage: devpath from-text [--lax] [--quiet] [--notation uefi|efivar] [-o FILE]\n"
    "                         TEXT\n"
    "\n"
    "Prints the binary device path of TEXT as upper-case hexadecimal on one\n"
    "line, for example\n"
    "  devpath from-text 'PciRoot(0x0)/Pci(0x1F,0x2)/Sata(0x0,0xFFFF,0x0)'\n"
    "Instances are separated by ',' and nodes by '/'; a node that is not\n"
    "Keyword(...) is a file path such as \\EFI\\BOOT\\BOOTX64.EFI. An empty\n"
    "TEXT is an error. A TEXT may be of any length, each node's text at most\n"
    "1000000 characters. Path(0x7F,0x1), as to-text --lossless writes an\n"
    "instance end that ',' cannot show, is that node where it stands; a path\n"
    "end, Path(0x7F,0xFF) or with data Path(0x7F,0xFF,...), may stand as the\n"
    "last node, and Path(0x7F,0xFF) alone is the path of the end node alone.\n"
    "\n"
    "Every parameter is checked first: a number must be decimal or 0x and\n"
    "hexadecimal digits and fit its field, a GUID, an address, hexadecimal\n"
    "bytes or a word must be whole and well formed, a text must fit its node,\n"
    "and a node takes no more parameters than it holds. A text that would\n"
    "not be written exactly as typed is refused with the node, the parameter\n"
    "and the reason, and what to write where that is known, for example\n"
    "  character 0, node \"Pci(0x100,0x0)\", parameter 1 \"0x100\":\n"
    "  Pci: device number 0x100 does not fit in 8 bits\n"
    "  character 0, node \"Pci(1D,0)\", parameter 1 \"1D\": Pci: device number\n"
    "  1D is not a number; write 0x1D\n"
    "Missing or empty parameters take the node's default (mostly 0).\n"
    "efivar's spellings, as efibootmgr -v prints them, are read as ours:\n"
    "File(PATH) as the file path PATH, FvVol as Fv, SCSI as Scsi, Ramdisk as\n"
    "RamDisk, UartFlowControl as UartFlowCtrl, CRC32 as CRC32C and Bluetooth\n"
    "addresses joined by ':'; a note on stderr says which were read.\n"
    "\n"
    "  --lax     no check: each node as its keyword's parser reads it, which\n"
    "            may cut, drop or zero what does not fit (Pci(0x100,0x0) is\n"
    "            device 0); a note names the first node not taken as written,\n"
    "            why, and what it was read as\n"
    "  --quiet   no note\n"
    "  --notation uefi|efivar\n"
    "            the printer that wrote TEXT, where texts differ: uefi (the\n"
    "            firmware's and the UEFI Shell's) reads none of efivar's\n"
    "            spellings; efivar (efibootmgr -v) reads an NVMe node's EUI-64\n"
    "            in stored order, NVMe(0x1,00-25-38-...) with the vendor's OUI\n"
    "            first. Without it, efivar's spellings are read, and the EUI-64\n"
    "            in stored order where the text shows efivar's printer (one of\n"
    "            its spellings, or a 0x number with lower-case digits); a note\n"
    "            says which order was read (once a run for the notation's)\n"
    "  -o FILE   write the raw bytes to FILE instead (- for stdout, not a\n"
    "            terminal); FILE is\n"
    "            left as it was unless the whole path could be written\n"
    "  TEXT -    read one path text per line from stdin and print one line\n"
    "            each; a line that fails gives an empty output line; a line\n"
    "            over 64 MiB or a failed read ends the run\n";

// The help of show, load-option and boot-entries refers to this text for the shared text options,
// so a change to their meaning here holds for those commands as well.
const char ToTextHelp[] =
    "usage: devpath to-text [--lossless | --display-only] [--shortcuts] [--quiet]\n"
    "                       HEX... | -i FILE | -\n"
    "\n"
    "Prints the text of the binary device path HEX on one line, each node as\n"
    "firmware prints it. HEX may hold blanks between bytes and may be given as\n"
    "several operands; it must hold at least one byte. A path need not end with\n"
    "the end node; bytes after it are ignored. A node without a text of its\n"
    "own, or whose text would hold a control character, prints in the generic\n"
    "form (Msg(0xE,...)), which reads back. The path of the end node alone,\n"
    "which firmware prints as nothing, is Path(0x7F,0xFF).\n"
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

// The variables named as not being load options are those of the OtherVariables table in
// OptionFile.cpp; the two lists have to change together.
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

// Covers the listing and all actions, since help is looked up by command and not by action. The
// options shown for each action have to agree with its Takes in the Actions table, which is what
// CheckAction enforces.
const char BootEntriesHelp[] =
    "usage: devpath boot-entries [--efivars DIR] [--all] [--json] [-v] [--quiet]\n"
    "                            [--lossless | --display-only] [--shortcuts]\n"
    "       devpath boot-entries [--efivars DIR] [--dry-run] [--json] ACTION ...\n"
    "\n"
    "Lists the boot entries held by the firmware's global variables in DIR, as\n"
    "efibootmgr -v does: BootCurrent, BootNext, Timeout and BootOrder, then each\n"
    "Boot#### in BootOrder's order and after them those it does not name. An\n"
    "entry's first line shows its name, '*' when it is active, its description\n"
    "and, after a tab, its first path; the lines below it show its other\n"
    "paths, attributes beyond active, and its optional data (as text when it\n"
    "is printable ASCII or UCS-2, else as hexadecimal). A known GUID is named\n"
    "in a '#' comment at the end of its line; control characters are shown\n"
    "escaped. The listing writes nothing.\n"
    "\n"
    "  --efivars DIR  the efivarfs folder (default /sys/firmware/efi/efivars);\n"
    "                 any folder of NAME-GUID files that hold the 4 attribute\n"
    "                 bytes and then the value will do\n"
    "  --all          also DriverOrder, Driver####, SysPrepOrder, SysPrep####\n"
    "                 and PlatformRecovery####\n"
    "  --json         one JSON document instead\n"
    "  -v, --verbose  accepted as efibootmgr takes it; the listing is already\n"
    "                 verbose\n"
    "  --quiet        no note that DIR is not an efivarfs\n"
    "  --lossless, --display-only, --shortcuts  as for to-text\n"
    "\n"
    "A variable that cannot be read or decoded, or a BootOrder that names an\n"
    "absent entry, is one line on stderr and the rest is still shown; the exit\n"
    "status is 1 only when nothing could be read.\n"
    "\n"
    "An ACTION changes what the machine boots; --dry-run shows first what it\n"
    "would write. XXXX is an entry's number, 4 hexadecimal digits (0003), or\n"
    "its variable's name (Boot0003):\n"
    "  add --description TEXT --path TEXT [--path TEXT]...\n"
    "      [make-option's options] [--number XXXX] [--first]\n"
    "  add --description TEXT --disk DISK --part N --loader FILE\n"
    "      [make-option's options] [--number XXXX] [--first]\n"
    "                  writes a new Boot#### (the lowest free number, or\n"
    "                  --number's, which must be free) and adds it to the end\n"
    "                  of BootOrder (--first: the front); make-option's options\n"
    "                  are --data TEXT, --data-hex HEX, --data-file FILE,\n"
    "                  --inactive, --hidden, --force-reconnect, --category\n"
    "                  boot|app, --lax and --notation uefi|efivar, as\n"
    "                  make-option's help tells\n"
    "  delete XXXX     removes Boot####, its place in BootOrder, and BootNext\n"
    "                  when it names it\n"
    "  order XXXX[,XXXX...]\n"
    "                  writes BootOrder; every entry named must exist, none twice\n"
    "  next XXXX | next --clear\n"
    "                  writes BootNext, the entry booted once at the next boot,\n"
    "                  or removes it\n"
    "  activate XXXX | deactivate XXXX\n"
    "                  sets or clears the entry's active attribute (the boot\n"
    "                  manager passes an inactive entry over); nothing else of\n"
    "                  it changes\n"
    "  timeout SECONDS | timeout --clear\n"
    "                  writes Timeout (0 to 65535; 65535 waits for a key) or\n"
    "                  removes it\n"
    "\n"
    "  --dry-run      print what would be written or removed, and change nothing\n"
    "  --json         the changes as one JSON document\n"
    "\n"
    "Every change is one line on stdout with the value it replaced, so that it\n"
    "can be put back: \"wrote BootOrder = 0003,0001 (was 0001)\", \"deleted\n"
    "Boot0003 (was 0100...)\"; a load option's value is shown as hexadecimal\n"
    "(load-option --plain reads it, efivar -w -t 7 writes it back). In an\n"
    "efivarfs each variable is one write of its 4 attribute bytes and value,\n"
    "and only the variables changed lose their immutable flag; in another\n"
    "folder each file is replaced whole. A change of several variables is\n"
    "never left half done: a new entry is written before the BootOrder that\n"
    "names it and an entry removed only after BootOrder no longer names it,\n"
    "and when a step fails the steps before it are undone. A refused change\n"
    "writes nothing and exits 1: DIR missing or not writable, a variable to\n"
    "change that cannot be read, an absent entry, an entry named twice, a\n"
    "number in use, an empty description, an option over 64 KiB.\n"
    "exit status: 0 done (or nothing to change, which is said), 1 refused or\n"
    "failed, 2 usage error\n";

// The long --path example is split over two literals without a newline between them, so it prints
// as one line. The backslash that ends the lines before it is printed, as a shell's line
// continuation.
const char MakeOptionHelp[] =
    "usage: devpath make-option --description TEXT\n"
    "                           (--path TEXT [--path TEXT]... |\n"
    "                            --disk DISK --part N --loader FILE)\n"
    "                           [--data TEXT | --data-hex HEX | --data-file FILE]\n"
    "                           [--inactive] [--hidden] [--force-reconnect]\n"
    "                           [--category boot|app] [--efivarfs] [--lax] [--quiet]\n"
    "                           [--notation uefi|efivar] [-o FILE]\n"
    "\n"
    "Builds an EFI load option, the value of a Boot#### or Driver#### variable,\n"
    "and writes its bytes to FILE, or to stdout when that is not a terminal.\n"
    "'devpath load-option' of the result shows what was given. For example\n"
    "  devpath make-option --description Fedora -o Boot0005.bin \\\n"
    "    --path "
    "'HD(1,GPT,3E5A1C2B-8D4F-4A6E-9B7C-0D1E2F3A4B5C,0x800,0x100000)/\\EFI\\fedora\\shimx64.efi'\n"
    "or from a disk's own partition table:\n"
    "  devpath make-option --description Fedora -o Boot0005.bin \\\n"
    "    --disk /dev/nvme0n1 --part 1 --loader /EFI/fedora/shimx64.efi\n"
    "Nothing is written to the firmware; devpath boot-entries add writes it.\n"
    "\n"
    "  --description TEXT   the name the boot menu shows\n"
    "  --path TEXT          a device path text, as from-text reads it (checked,\n"
    "                       unless --lax); repeat it for more paths (the first\n"
    "                       is the one booted)\n"
    "  --disk DISK          the path from DISK's partition table (a block device\n"
    "                       or an image file, GPT or MBR, read with libblkid):\n"
    "  --part N               HD(N,GPT,<partition GUID>,<start>,<size>) or\n"
    "  --loader FILE          HD(N,MBR,0x<signature>,<start>,<size>), then FILE\n"
    "                       ('/' or '\\' between names; written with '\\'); a\n"
    "                       partition that is not an EFI system partition is\n"
    "                       warned of\n"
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
    "                       hold them, for copying into an efivarfs folder;\n"
    "                       efivar -w takes the value without them (-t 7)\n"
    "  --lax                read the path texts as from-text --lax does\n"
    "  --quiet              no note on how a path text was read\n"
    "  --notation uefi|efivar\n"
    "                       the printer that wrote the path texts, as from-text\n"
    "                       --notation reads them\n"
    "  -o FILE              write to FILE (- for stdout, not a terminal)\n";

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

// What each boot-entries action takes besides DIR; the listing is no word.
struct ActionRow {
  // Empty for the listing, which is what runs when no action word is given; CheckAction words its
  // messages differently for that row.
  const char *Name;
  EntryAction Id;
  // Narrower than what the command row accepts: ParseOptions lets through any option that some
  // action takes, and CheckAction then holds the options given against this mask.
  unsigned Takes;
  const char *Operand;  // what its operand is called; null for none
};

// The options common to all actions that change variables: 32 + 2048 + 16 = 2096. The listing's
// own bit, 1024, is not among them, so --all with delete gives 2096 & 1024 = 0 and is refused.
constexpr unsigned ChangeTakes = TakesEfivars | TakesChange | TakesJson;
// The listing must stay the first row. CheckAction starts from Actions[0] and takes a pointer that
// still points there after the search to mean that no action word matched.
constexpr ActionRow Actions[] = {
    {"", EntryAction::List, TakesEfivars | TakesListing | TakesJson | TakesNotes | TakesTextFlags,
     nullptr},
    {"add", EntryAction::Add, ChangeTakes | TakesOptionFields | TakesDisk | TakesPlacing | TakesLax,
     nullptr},
    {"delete", EntryAction::Delete, ChangeTakes, "XXXX"},
    {"order", EntryAction::Order, ChangeTakes, "XXXX[,XXXX...]"},
    {"next", EntryAction::Next, ChangeTakes | TakesClear, "XXXX"},
    {"activate", EntryAction::Activate, ChangeTakes, "XXXX"},
    {"deactivate", EntryAction::Deactivate, ChangeTakes, "XXXX"},
    {"timeout", EntryAction::Timeout, ChangeTakes | TakesClear, "SECONDS"},
};

// boot-entries takes every option one of its actions takes.
constexpr unsigned BootEntriesTakes() {
  // The action word may stand after the options, as in "boot-entries --dry-run delete 0003", so
  // while the options are read it is not yet known which action they belong to. The union lets
  // them all pass until CheckAction knows the action. Computing it from the rows keeps it right
  // when an action gains an option.
  unsigned Takes = 0;
  for (const ActionRow &Row : Actions) {
    Takes |= Row.Takes;
  }
  return Takes;
}

// Ties a command's word to its id, its options and its help, so that parsing, CommandName and
// HelpText all draw on one row.
struct CommandRow {
  const char *Name;
  Command Id;
  unsigned Takes;
  const char *Help;
};

// Command::None has no row here; FindCommand gives null for it, and its callers turn that into a
// default. A command added here also needs a case in CheckOperands, or its operands go unchecked.
constexpr CommandRow Commands[] = {
    {"from-text", Command::FromText, TakesOutput | TakesLax | TakesNotes, FromTextHelp},
    {"to-text", Command::ToText, TakesInput | TakesTextFlags | TakesNotes, ToTextHelp},
    {"show", Command::Show, TakesInput | TakesTextFlags | TakesNotes | TakesJson, ShowHelp},
    {"load-option", Command::LoadOption,
     TakesTextFlags | TakesNotes | TakesEfivarfs | TakesPlain | TakesJson, LoadOptionHelp},
    {"boot-entries", Command::BootEntries, BootEntriesTakes(), BootEntriesHelp},
    {"make-option", Command::MakeOption,
     TakesOptionFields | TakesDisk | TakesOutput | TakesEfivarfs | TakesLax | TakesNotes,
     MakeOptionHelp},
    {"guids", Command::Guids, TakesJson, GuidsHelp},
};

// Describes one option, whichever commands share it. The address of a row also serves as the
// option's identity when ParseOptions looks for one given twice.
struct OptionRow {
  const char *Name;
  unsigned Needs;     // the Takes bit a command must have, and Repeats
  const char *Value;  // what its value is called in messages; null for a flag
  // A plain function pointer is enough because the lambdas in the table capture nothing. A flag's
  // function gets an empty Value and ignores it.
  void (*Store)(Options &Out, const std::string &Value);
};

using Arg = const std::string &;

// Names are compared whole, so there are no abbreviations and no joined short options: -oFILE
// matches no row. An option whose Needs lacks Repeats is refused the second time it is given.
constexpr OptionRow OptionTable[] = {
    {"-o", TakesOutput, "FILE", [](Options &Out, Arg Text) { Out.Output = Text; }},
    {"-i", TakesInput, "FILE", [](Options &Out, Arg Text) { Out.Input = Text; }},
    {"--display-only", TakesTextFlags, nullptr, [](Options &Out, Arg) { Out.DisplayOnly = true; }},
    {"--shortcuts", TakesTextFlags, nullptr, [](Options &Out, Arg) { Out.Shortcuts = true; }},
    {"--lossless", TakesTextFlags, nullptr, [](Options &Out, Arg) { Out.Lossless = true; }},
    {"--quiet", TakesNotes, nullptr, [](Options &Out, Arg) { Out.Quiet = true; }},
    {"--efivarfs", TakesEfivarfs, nullptr, [](Options &Out, Arg) { Out.Efivarfs = true; }},
    {"--lax", TakesLax, nullptr, [](Options &Out, Arg) { Out.Lax = true; }},
    {"--notation", TakesLax, "uefi|efivar", [](Options &Out, Arg Text) { Out.Notation = Text; }},
    {"--plain", TakesPlain, nullptr, [](Options &Out, Arg) { Out.Plain = true; }},
    {"--json", TakesJson, nullptr, [](Options &Out, Arg) { Out.Json = true; }},
    {"--efivars", TakesEfivars, "DIR", [](Options &Out, Arg Text) { Out.Efivars = Text; }},
    {"--all", TakesListing, nullptr, [](Options &Out, Arg) { Out.All = true; }},
    // efibootmgr users type -v; the listing is already verbose.
    {"-v", TakesListing | Repeats, nullptr, [](Options &, Arg) {}},
    {"--verbose", TakesListing | Repeats, nullptr, [](Options &, Arg) {}},
    {"--dry-run", TakesChange, nullptr, [](Options &Out, Arg) { Out.DryRun = true; }},
    {"--first", TakesPlacing, nullptr, [](Options &Out, Arg) { Out.First = true; }},
    {"--number", TakesPlacing, "XXXX", [](Options &Out, Arg Text) { Out.NumberText = Text; }},
    {"--clear", TakesClear, nullptr, [](Options &Out, Arg) { Out.Clear = true; }},
    {"--disk", TakesDisk, "DISK", [](Options &Out, Arg Text) { Out.Disk = Text; }},
    {"--part", TakesDisk, "N", [](Options &Out, Arg Text) { Out.PartText = Text; }},
    {"--loader", TakesDisk, "FILE", [](Options &Out, Arg Text) { Out.Loader = Text; }},
    {"--description", TakesOptionFields, "TEXT",
     [](Options &Out, Arg Text) { Out.Description = Text; }},
    {"--path", TakesOptionFields | Repeats, "TEXT",
     [](Options &Out, Arg Text) { Out.PathTexts.push_back(Text); }},
    {"--data", TakesOptionFields | Repeats, "TEXT",
     [](Options &Out, Arg Text) {
       // All three data options append to one list, in the order given, and carry Repeats so that
       // a second one gets this far. CheckOptionFields then counts the list, so "--data a --data
       // b" and "--data a --data-hex 00" both end with 2 entries and get the same message.
       Out.Data.push_back({DataSource::Text, Text});
     }},
    {"--data-hex", TakesOptionFields | Repeats, "HEX",
     [](Options &Out, Arg Text) {
       Out.Data.push_back({DataSource::Hex, Text});
     }},
    {"--data-file", TakesOptionFields | Repeats, "FILE",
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
  // The word shown in messages decides here, so renaming an option's Value in the table also
  // changes whether it may be empty. Option.Value must not be null, as strcmp reads it;
  // ParseOptions tests that first. --loader and --data-file count too, since their word is FILE.
  return std::strcmp(Option.Value, "FILE") == 0 || std::strcmp(Option.Value, "DIR") == 0 ||
         std::strcmp(Option.Value, "DISK") == 0;
}

// An entry's number: 4 hexadecimal digits, or Boot and them.
bool EntryNumber(const std::string &Text, std::uint16_t &Number) {
  // Only the exact prefix "Boot" is cut off, so "Boot0003" and "0003" both give 3, while
  // "BootOrder" leaves "Order", five characters, and is refused. A text shorter than four
  // characters is no problem for compare, which looks at what there is.
  std::string Digits = Text.compare(0, 4, "Boot") == 0 ? Text.substr(4) : Text;
  if (Digits.size() != 4 ||
      Digits.find_first_not_of("0123456789ABCDEFabcdef") != std::string::npos) {
    // Number is left as it was, so callers must not use it after false.
    return false;
  }
  // Four hexadecimal digits reach at most FFFF, which fits 16 bits, and the digits were checked
  // above, so stoul finds nothing to throw about.
  Number = static_cast<std::uint16_t>(std::stoul(Digits, nullptr, 16));
  return true;
}

// One wording for both places an entry number can come from, the value of --number and an action's
// operand.
std::string NotAnEntry(const std::string &Text) {
  return "'" + Text +
         "' is not an entry number: 4 hexadecimal digits (0003) or a variable name (Boot0003)";
}

// A decimal number up to Max.
bool DecimalUpTo(const std::string &Text, unsigned long Max, unsigned long &Value) {
  // Checking the digits first keeps out signs, blanks and 0x, which stoul would otherwise accept
  // or stop at. Ten digits are enough for 4294967295, the largest Max in use, and leading zeros
  // count towards them.
  if (Text.empty() || Text.size() > 10 ||
      Text.find_first_not_of("0123456789") != std::string::npos) {
    return false;
  }
  // Value is written even when it turns out to be over Max: 70000 against a Max of 65535 is stored
  // and false returned. Callers use it only after true.
  Value = std::stoul(Text);
  return Value <= Max;
}

// The path options of make-option and add: --path or all of --disk, --part
// and --loader.
std::string CheckPathSource(const std::string &Name, Options &Out) {
  // One of the three is enough to choose the disk route, so that a lone --part is told what it
  // lacks instead of being asked for a --path.
  bool Disk = !Out.Disk.empty() || !Out.PartText.empty() || !Out.Loader.empty();
  // Comes before the check for completeness, so "--path X --part 1" is told that the two routes
  // exclude each other and not to add --disk and --loader.
  if (Disk && !Out.PathTexts.empty()) {
    return Name + " takes --path or --disk, not both";
  }
  if (!Disk) {
    return Out.PathTexts.empty()
               ? Name + " needs at least one --path TEXT, or --disk DISK --part N --loader FILE"
               : "";
  }
  if (Out.Disk.empty() || Out.PartText.empty() || Out.Loader.empty()) {
    return "--disk, --part and --loader go together; give all three";
  }
  unsigned long Part = 0;
  // DecimalUpTo accepts 0, but partitions are counted from 1, so 0 is refused separately. The
  // upper limit makes the cast to 32 bits below lossless.
  if (!DecimalUpTo(Out.PartText, 0xFFFFFFFF, Part) || Part == 0) {
    return "--part is a partition number from 1, not '" + Out.PartText + "'";
  }
  Out.Part = static_cast<std::uint32_t>(Part);
  return "";
}

// Shared by make-option and "boot-entries add", which differ here only in the Name that starts the
// messages. The first thing wrong is reported and the rest is not looked at. CheckPathSource also
// fills Out.Part on the way.
std::string CheckOptionFields(const std::string &Name, Options &Out) {
  // Asks whether the option was given, not whether it holds text, so --description "" gets past
  // this check.
  if (!Out.Description) {
    return Name + " needs --description TEXT";
  }
  std::string Error = CheckPathSource(Name, Out);
  if (!Error.empty()) {
    return Error;
  }
  // No data option at all is fine, since optional data may be absent; only a second one is
  // refused.
  if (Out.Data.size() > 1) {
    return Name + " takes one of --data, --data-hex and --data-file";
  }
  // An unset Category passes and stays unset, so whoever reads it has to supply the default.
  if (Out.Category && *Out.Category != "boot" && *Out.Category != "app") {
    return "--category is boot or app, not '" + *Out.Category + "'";
  }
  return "";
}

// boot-entries: the action, its operand and the options it takes.
std::string CheckAction(Options &Out, const std::vector<const OptionRow *> &Given) {
  // Stands for the listing until an action word is found, and doubles as the mark for "not found"
  // below.
  const ActionRow *Action = &Actions[0];
  if (!Out.Operands.empty()) {
    for (const ActionRow &Row : Actions) {
      if (*Row.Name != 0 && Out.Operands[0] == Row.Name) {
        Action = &Row;
      }
    }
    if (Action == &Actions[0]) {
      return "boot-entries has no action '" + Out.Operands[0] +
             "' (add, delete, order, next, activate, deactivate, timeout)";
    }
    // With the action word gone, Operands holds only what belongs to the action, so the checks
    // below can count from zero.
    Out.Operands.erase(Out.Operands.begin());
  }
  Out.Action = Action->Id;
  std::string Name =
      *Action->Name != 0 ? std::string("boot-entries ") + Action->Name : "the listing";
  // The second half of the option check: ParseOptions accepted whatever some action takes, and
  // here each option must suit this one. "boot-entries --first" passes there, because add takes
  // it, and is refused here as an option the listing does not have.
  for (const OptionRow *Option : Given) {
    if ((Action->Takes & Option->Needs) == 0) {
      return Name + " has no option '" + Option->Name + "'";
    }
  }
  if (Action->Id == EntryAction::Add) {
    if (!Out.Operands.empty()) {
      return Name + " takes no operand; give paths with --path TEXT";
    }
    // Out.Number is set only when --number was given, so its absence can still be told apart from
    // any number.
    if (!Out.NumberText.empty()) {
      std::uint16_t Number = 0;
      if (!EntryNumber(Out.NumberText, Number)) {
        return "--number: " + NotAnEntry(Out.NumberText);
      }
      Out.Number = Number;
    }
    // From here on add follows the same rules as make-option. It returns here, which is why its
    // null Operand in the table does not reach the test below.
    return CheckOptionFields(Name, Out);
  }
  if (Action->Operand == nullptr) {
    return Out.Operands.empty() ? "" : "boot-entries takes no operand";
  }
  // Only next and timeout can get here with Clear set, since the option check above refused it for
  // every other action. Entries and Seconds stay untouched, so Clear has to be looked at before
  // them.
  if (Out.Clear) {
    return Out.Operands.empty() ? "" : Name + " takes " + Action->Operand + " or --clear, not both";
  }
  // The list of order is one operand too: "0003, 0001" with a blank arrives from the shell as two
  // and is refused.
  if (Out.Operands.size() != 1) {
    return Name + " takes one " + Action->Operand +
           ((Action->Takes & TakesClear) != 0 ? " (or --clear)" : "");
  }
  const std::string &Operand = Out.Operands[0];
  if (Action->Id == EntryAction::Timeout) {
    unsigned long Seconds = 0;
    // 0xFFFF is 65535, the most a 16-bit Timeout holds, so "65535" passes, "65536" is refused and
    // the cast below loses nothing.
    if (!DecimalUpTo(Operand, 0xFFFF, Seconds)) {
      return "timeout takes SECONDS, 0 to 65535, not '" + Operand + "'";
    }
    Out.Seconds = static_cast<std::uint16_t>(Seconds);
    return "";
  }
  // Walks the comma-separated numbers. For "0003,0001", 9 characters, the first comma is at 4,
  // which gives 0003 and moves At to 5; then no comma is left, 0001 is taken and At becomes 10,
  // which ends the loop. Running the body before the test means an empty operand is also looked
  // at, and refused.
  std::size_t At = 0;
  do {
    // Only order takes a list. For the other actions npos makes the whole operand one item, so
    // "delete 0003,0001" fails in EntryNumber for its length.
    std::size_t Comma =
        Action->Id == EntryAction::Order ? Operand.find(',', At) : std::string::npos;
    std::string Item =
        Operand.substr(At, Comma == std::string::npos ? std::string::npos : Comma - At);
    std::uint16_t Number = 0;
    if (!EntryNumber(Item, Number)) {
      return NotAnEntry(Item);
    }
    // The order typed is kept, as it becomes the boot order. Whether an entry exists or is named
    // twice is not looked at here, where only the form of the numbers is known.
    Out.Entries.push_back(Number);
    // After the last item At goes one past the size, because At equal to the size still means an
    // item to read: in "0003," it is the empty one after the comma, which is then refused.
    At = Comma == std::string::npos ? Operand.size() + 1 : Comma + 1;
  } while (At <= Operand.size());
  return "";
}

// Null means that the command has no row, as for Command::None. The pointer is into a static table
// and stays valid.
const CommandRow *FindCommand(Command Id) {
  for (const CommandRow &Row : Commands) {
    if (Row.Id == Id) {
      return &Row;
    }
  }
  return nullptr;
}

// The operands each command wants, once its options are read.
std::string CheckOperands(const CommandRow &Row, Options &Out,
                          const std::vector<const OptionRow *> &Given) {
  // Despite its name this also fills Out: for boot-entries the action, entry numbers and seconds,
  // for make-option the partition number. It must run after the last option is stored, since the
  // conflicts it looks for may come in any order.
  std::string Name = Row.Name;
  // A "-" after "--" is stored just like one before it, so both mean stdin.
  bool Stdin = Out.Operands.size() == 1 && Out.Operands[0] == "-";
  // These conflicts do not depend on the command, so they are settled before the switch. A command
  // that does not take the options cannot have them set, as ParseOptions refuses them.
  if (Out.Lossless && Out.DisplayOnly) {
    return "--lossless and --display-only ask for opposite texts; give one";
  }
  if (Out.Efivarfs && Out.Plain) {
    return "--efivarfs and --plain name opposite forms; give one";
  }
  if (!Out.Notation.empty() && Out.Notation != "uefi" && Out.Notation != "efivar") {
    return "--notation is uefi or efivar, not '" + Out.Notation + "'";
  }
  switch (Row.Id) {
    case Command::FromText:
      // A path text with blanks that was not quoted arrives as several operands, which is why the
      // message mentions quoting.
      if (Out.Operands.size() != 1) {
        return Name + " takes one TEXT (quote it), or - for stdin";
      }
      // Stdin can bring many paths, one a line, while the file of -o holds the raw bytes of a
      // single one with nothing to separate them.
      if (Stdin && !Out.Output.empty()) {
        return "-o writes one path; it cannot be used with stdin";
      }
      return "";
    case Command::ToText:
    case Command::Show:
      // Several operands are allowed, since HEX may be split over them; only mixing them with -i
      // is refused. The two tests together leave exactly one source of input.
      if (!Out.Input.empty() && !Out.Operands.empty()) {
        return Name + " takes HEX or -i FILE, not both";
      }
      if (Out.Input.empty() && Out.Operands.empty()) {
        return Name + " needs HEX, -i FILE or - for stdin";
      }
      return "";
    case Command::LoadOption:
      return Out.Operands.size() == 1 ? "" : Name + " takes one FILE";
    // Needs Given, unlike the other commands, because which options are allowed depends on the
    // action.
    case Command::BootEntries:
      return CheckAction(Out, Given);
    case Command::Guids:
      return Out.Operands.empty() ? "" : Name + " takes no operand";
    case Command::MakeOption:
      if (!Out.Operands.empty()) {
        return Name + " takes no operand; give paths with --path TEXT";
      }
      return CheckOptionFields(Name, Out);
    // ParseOptions passes only rows of the table, and None has none. The case is listed and there
    // is no default, so a compiler that warns of unhandled enumerators can point out a new
    // command.
    case Command::None:
      break;
  }
  return "";
}

}  // namespace

// Before a command is known there is no row, which is how "devpath --help" comes to the general
// text. The result is a static string that the caller does not own.
const char *HelpText(Command Name) {
  const CommandRow *Row = FindCommand(Name);
  return Row == nullptr ? ToolHelp : Row->Help;
}

// The listing's row has an empty name, so the listing and an action without a row give the same
// result.
const char *ActionName(EntryAction Action) {
  for (const ActionRow &Row : Actions) {
    if (Row.Id == Action) {
      return Row.Name;
    }
  }
  return "";
}

// Empty when no command was recognised, so a caller can put it in a message without testing for
// null.
const char *CommandName(Command Name) {
  const CommandRow *Row = FindCommand(Name);
  return Row == nullptr ? "" : Row->Name;
}

// Returns "" when Out can be used, else one message without the program's name. The command must
// come first: in "devpath --json show" the word --json is taken for the command and refused as
// unknown. Help and Version end the parsing early, so a caller has to look at them before it
// relies on the other fields.
std::string ParseOptions(int Argc, char **Argv, Options &Out) {
  if (Argc < 2) {
    return "no command given";
  }
  std::string First = Argv[1];
  if (First == "-h" || First == "--help" || First == "help") {
    Out.Help = true;
    return "";
  }
  if (First == "-V" || First == "--version") {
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
  // Set before the options are read, so that after an error or a --help further on HelpText can
  // still give this command's help.
  Out.Name = Row->Id;

  // Remembers the options in the order given, as pointers into OptionTable. It serves the check
  // for repeats below and then CheckAction, which needs to know which options were typed and not
  // just what they stored.
  std::vector<const OptionRow *> Given;
  bool OperandsOnly = false;
  for (int Index = 2; Index < Argc; Index++) {
    std::string Argument = Argv[Index];
    // "-" alone is the stdin operand; "--" ends the options.
    if (OperandsOnly || Argument == "-" || Argument.empty() || Argument[0] != '-') {
      // Operands and options may be mixed, so "show 7FFF0400 --json" works like "show --json
      // 7FFF0400". An empty argument is an operand as well, which leaves it to the command to
      // judge it.
      Out.Operands.push_back(Argument);
      continue;
    }
    if (Argument == "--") {
      // The test for operands above comes first, so a second "--" is itself an operand.
      OperandsOnly = true;
      continue;
    }
    // Returns at once, so whatever follows is not checked and a missing operand does not get in
    // the way of the help. An error in an earlier argument is still reported first.
    if (Argument == "-h" || Argument == "--help") {
      Out.Help = true;
      return "";
    }
    std::string Value;
    // Only the first '=' separates, so "--data=a=b" becomes the option --data with the value
    // "a=b".
    std::size_t Equals = Argument.find('=');
    // The form with '=' is for long options only. "-o=x" is left whole and then matches no row.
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
    // An unknown option and one that belongs to other commands get the same message. For show,
    // Takes is 2 + 4 + 512 + 16 = 534, and -o needs 1: 534 & 1 is 0, so it is refused.
    if (Option == nullptr || (Row->Takes & Option->Needs) == 0) {
      return std::string(Row->Name) + " has no option '" + Argument + "'";
    }
    // An option given again would silently undo the first.
    if ((Option->Needs & Repeats) == 0 &&
        std::find(Given.begin(), Given.end(), Option) != Given.end()) {
      return Argument + " may be given only once";
    }
    if (Option->Value != nullptr && !HasEquals) {
      // Nothing follows the option, so reading the next argument would run past the ones the user
      // gave.
      if (Index + 1 == Argc) {
        return Argument + " needs a " + Option->Value;
      }
      // The next argument is the value whatever it looks like, so "--data --json" stores the text
      // "--json" and does not switch JSON on. Stepping Index keeps the loop from reading it again
      // as an option.
      Value = Argv[++Index];
    } else if (Option->Value == nullptr && HasEquals) {
      // Even "--json=" ends here, since it is the '=' that counts and not whether text follows it.
      return Argument + " takes no value";
    }
    // The later checks take an empty Output, Input, Disk or Loader to mean that the option was not
    // given, so an empty name would pass unnoticed if it were stored. The null test has to come
    // before NamesAFile, which compares the word.
    if (Option->Value != nullptr && NamesAFile(*Option) && Value.empty()) {
      return Argument + " needs a " + Option->Value + ", not an empty name";
    }
    Option->Store(Out, Value);
    // Added only after the checks above have passed, so the search for a repeat does not find the
    // option itself.
    Given.push_back(Option);
  }
  // Runs once, after the last argument, because whether options agree with each other and with the
  // operands can only be judged when all are known.
  return CheckOperands(*Row, Out, Given);
}

}  // namespace devpath_tool
