// `devpath boot-entries`: the boot entries of a machine read from its
// efivarfs folder, as efibootmgr -v lists them. Nothing is ever written there.
#ifndef TOOLS_DEVPATH_BOOTENTRIES_H
#define TOOLS_DEVPATH_BOOTENTRIES_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/devpath/LoadOption.h"

namespace devpath_tool {

// The vendor GUID of the UEFI global variables, as efivarfs names it.
constexpr const char GlobalVariableGuid[] = "8be4df61-93ca-11d2-aa0d-00e098032b8c";

struct BootEntry {
  std::string Name;  // "Boot0001"
  std::string Kind;  // "Boot", "Driver", "SysPrep", "PlatformRecovery"
  std::uint16_t Number;
  bool InOrder;  // named by the kind's order variable
  DecodedOption Option;
};

struct OrderList {
  std::string Name;  // "BootOrder"
  std::optional<std::vector<std::uint16_t>> Numbers;
};

// What the folder held; each problem is one line, the rest is still there.
struct BootReport {
  std::string Folder;
  bool Efivarfs = false;  // the folder is a mounted efivarfs
  std::optional<std::uint16_t> BootCurrent;
  std::optional<std::uint16_t> BootNext;
  std::optional<std::uint16_t> Timeout;
  std::vector<OrderList> Orders;   // BootOrder, and with All DriverOrder and SysPrepOrder
  std::vector<BootEntry> Entries;  // by kind, each kind in its order, then the rest by number
  std::vector<std::string> Problems;
  bool Shown = false;  // anything at all could be read
};

// Reads Folder's global variables into Report; false, with the reason in
// Error, when the folder itself cannot be read.
bool ReadBootEntries(const std::string &Folder, bool All, TextFlags Flags, BootReport &Report,
                     std::string &Error);

// The report as efibootmgr -v users read it.
std::string BootEntriesText(const BootReport &Report);

}  // namespace devpath_tool

#endif
