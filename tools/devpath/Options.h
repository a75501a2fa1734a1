// devpath's command line: one command, its options and its operands.
#ifndef TOOLS_DEVPATH_OPTIONS_H
#define TOOLS_DEVPATH_OPTIONS_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "devpath/DevicePath.h"
#include "tools/common/Files.h"

namespace devpath_tool {

// Input caps, in bytes. A path or load option file far beyond any real one;
// a text line as long as the longest text to-text prints for such a file (at
// most 4 characters a byte: "Path(0xFF,0xFF)/" for 4 bytes), so that every
// printed path reads back; a hexadecimal line as long as a path file's bytes
// written as two digits and a blank each.
constexpr std::size_t FileCap = 16 * tools::MiB;
constexpr std::size_t TextLineCap = 4 * FileCap;
constexpr std::size_t HexLineCap = 3 * FileCap;

enum class Command { None, FromText, ToText, Show, LoadOption, BootEntries, MakeOption, Guids };

// Where make-option's optional data comes from.
enum class DataSource { Text, Hex, File };
struct DataOption {
  DataSource Source;
  std::string Value;
};

// What boot-entries does: lists, or changes one thing.
enum class EntryAction { List, Add, Delete, Order, Next, Activate, Deactivate, Timeout };

struct Options {
  Command Name = Command::None;
  std::vector<std::string> Operands;
  std::string Output;    // -o: raw bytes instead of hexadecimal
  std::string Input;     // -i: raw bytes instead of hexadecimal operands
  bool Lax = false;      // --lax: the keywords' parsers as they read, no check
  std::string Notation;  // --notation: uefi or efivar, "" for either
  bool DisplayOnly = false;
  bool Shortcuts = false;
  bool Lossless = false;  // every node in a text that reads back to its bytes
  bool Quiet = false;     // no note about a text that would not read back
  bool Efivarfs = false;  // load-option: FILE has them; make-option: write them
  bool Plain = false;     // load-option: FILE has them not
  bool Json = false;
  // boot-entries
  std::string Efivars = "/sys/firmware/efi/efivars";
  bool All = false;  // Driver####, SysPrep####, PlatformRecovery#### too
  EntryAction Action = EntryAction::List;
  std::vector<std::uint16_t> Entries;    // the entry numbers the action names
  std::optional<std::uint16_t> Seconds;  // timeout
  std::optional<std::uint16_t> Number;   // add --number
  std::string NumberText;
  bool First = false;  // add --first
  bool Clear = false;  // next --clear, timeout --clear
  bool DryRun = false;
  // make-option and add: the path from a disk's partition table
  std::string Disk;
  std::optional<std::uint32_t> Part;
  std::string PartText;
  std::string Loader;
  // make-option
  std::optional<std::string> Description;
  std::vector<std::string> PathTexts;
  std::vector<DataOption> Data;  // at most one is allowed
  bool Inactive = false;
  bool Hidden = false;
  bool ForceReconnect = false;
  std::optional<std::string> Category;
  bool Help = false;
  bool Version = false;
};

// Fills Out from the arguments; returns "" or a one-line usage error.
std::string ParseOptions(int Argc, char **Argv, Options &Out);

// The help of a command, or the tool's own for Command::None.
const char *HelpText(Command Name);

// The command's name as typed, for messages ("" for none).
const char *CommandName(Command Name);

// boot-entries' action as typed ("add"; "" for the listing).
const char *ActionName(EntryAction Action);

}  // namespace devpath_tool

#endif
