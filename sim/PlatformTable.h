// The simulated platform table protocol. It holds ACPI tables tagged with
// GUIDs and patches one on request: the first table whose GUID and OEM Table
// ID match is copied, its AML name segments are handed to the caller's
// callback one by one, the checksum is set and the copy is installed. Each
// call is recorded in the firmware's call log.
#ifndef SIM_PLATFORMTABLE_H
#define SIM_PLATFORMTABLE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/SsdtPatch.h"
#include "sim/Acpi.h"
#include "uefi/Uefi.h"

namespace sim {

class Firmware;

// What one callback did to a name's window: its four bytes and the data after.
struct NameChange {
  std::size_t Offset;  // of the name in the table
  std::string Name;    // as the walker met it
  std::size_t Span;    // bytes of the window inside the table
  std::uint8_t Before[AML_NAME_WINDOW];
  std::uint8_t After[AML_NAME_WINDOW];
};
std::string ChangeText(const NameChange &Change);

struct HeldTable {
  EFI_GUID Guid;
  TableBytes Bytes;
};

struct InstalledTable {
  std::size_t Source;  // index among the held tables
  TableBytes Bytes;
  std::vector<NameChange> Changes;
  std::uint8_t ChecksumBefore;
  std::vector<std::size_t> Visited;  // the offset of each name the callback was given
};

class PlatformTable {
 public:
  static constexpr std::size_t ConfigSize = 0x100;
  static constexpr UINT32 DefaultQueryValue = 0x12345678;

  explicit PlatformTable(Firmware &Owner);
  PlatformTable(const PlatformTable &) = delete;
  PlatformTable &operator=(const PlatformTable &) = delete;

  void Install();
  void Uninstall();
  PLATFORM_TABLE_PROTOCOL *Protocol() { return &Protocol_; }

  // Returns the table's index among the held tables.
  std::size_t AddTable(const EFI_GUID &Guid, TableBytes Bytes);
  const std::vector<HeldTable> &Tables() const { return Tables_; }

  void SetSelector(UINT8 Selector) { Selector_ = Selector; }
  void SetQueryValue(UINT32 Value) { QueryValue_ = Value; }
  void SetConfigByte(std::size_t Offset, UINT8 Value) { Config_.at(Offset) = Value; }

  const std::vector<InstalledTable> &Installed() const { return Installed_; }
  const std::vector<UINTN> &ReportedCodes() const { return ReportedCodes_; }
  std::size_t PatchCalls() const { return PatchCalls_; }
  EFI_STATUS LastPatchStatus() const { return LastPatchStatus_; }
  // The OEM Table ID the last PatchAcpiTable call asked for, as printable text.
  const std::string &LastRequestedId() const { return LastRequestedId_; }

 private:
  static EFI_STATUS EFIAPI ReportCode(UINTN Code);
  static UINT8 EFIAPI GetSelector(PLATFORM_TABLE_PROTOCOL *This);
  static UINT32 EFIAPI QueryValue(PLATFORM_TABLE_PROTOCOL *This, UINT8 Group, UINT8 Item);
  static EFI_STATUS EFIAPI PatchAcpiTable(PLATFORM_TABLE_PROTOCOL *This, const EFI_GUID *TableGuid,
                                          const UINT8 *TableId, AML_NAME_CALLBACK Callback,
                                          VOID *Context);
  EFI_STATUS Patch(const EFI_GUID &TableGuid, const UINT8 *TableId, AML_NAME_CALLBACK Callback,
                   VOID *Context);
  BOOLEAN OwnThis(const PLATFORM_TABLE_PROTOCOL *This) const;

  Firmware &Owner_;
  PLATFORM_TABLE_PROTOCOL Protocol_{};
  std::vector<UINT8> Config_ = std::vector<UINT8>(ConfigSize);
  UINT8 Selector_ = 0;
  UINT32 QueryValue_ = DefaultQueryValue;
  std::vector<HeldTable> Tables_;
  std::vector<InstalledTable> Installed_;
  std::vector<UINTN> ReportedCodes_;
  std::size_t PatchCalls_ = 0;
  EFI_STATUS LastPatchStatus_ = EFI_SUCCESS;
  std::string LastRequestedId_;
};

}  // namespace sim

#endif
