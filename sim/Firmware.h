// A host stand-in for the firmware: boot services backed by the C heap with a
// live-allocation registry, event groups, a protocol database, a PCD database,
// the platform table protocol and a log of every call the driver makes. One Firmware is current at
// a time; the EFIAPI entry points it hands out reach it through Firmware::Current().
#ifndef SIM_FIRMWARE_H
#define SIM_FIRMWARE_H

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "sim/Pcd.h"
#include "sim/PlatformTable.h"
#include "uefi/Uefi.h"

namespace sim {

// The call record's words (platform/CallText.h): a GUID followed by its name
// when the driver uses it, and a status.
std::string GuidText(const EFI_GUID &Guid);
std::string StatusText(EFI_STATUS Status);
bool SameGuid(const EFI_GUID &Left, const EFI_GUID &Right);

class Firmware {
 public:
  Firmware();
  ~Firmware();
  Firmware(const Firmware &) = delete;
  Firmware &operator=(const Firmware &) = delete;

  static Firmware *Current();

  EFI_SYSTEM_TABLE *SystemTable() { return &SystemTable_; }
  EFI_BOOT_SERVICES *BootServices() { return &BootServices_; }

  // Pool accounting.
  std::size_t LiveAllocations() const { return Live_.size(); }
  std::size_t LiveBytes() const;
  std::size_t TotalAllocations() const { return TotalAllocations_; }
  std::size_t BadFrees() const { return BadFrees_; }
  // The N-th AllocatePool call from now (1 = the next) fails with
  // EFI_OUT_OF_RESOURCES; 0 disables. With Sticky, every later call fails too.
  void FailAllocation(std::size_t N, bool Sticky = false);

  // Events: runs each notify function registered for the group once; returns how many ran.
  std::size_t SignalEventGroup(const EFI_GUID &Group);
  std::size_t EventCount() const { return Events_.size(); }
  // Makes every later CreateEventEx fail with Status; EFI_SUCCESS restores it.
  void SetCreateEventStatus(EFI_STATUS Status) { CreateEventStatus_ = Status; }

  // Protocol database for LocateProtocol. InstallProtocol puts an interface
  // on a handle of the platform's own, in place of one with the same GUID;
  // InstallProtocolInterface, as an image calls it, on the handle it names.
  void InstallProtocol(const EFI_GUID &Guid, void *Interface);
  void UninstallProtocol(const EFI_GUID &Guid);
  // The interfaces on the handle, in the order they were installed.
  std::vector<std::pair<EFI_GUID, void *>> HandleProtocols(EFI_HANDLE Handle) const;
  // The N-th InstallProtocolInterface call from now (1 = the next) fails with
  // EFI_OUT_OF_RESOURCES; 0 disables.
  void FailInstall(std::size_t N) { InstallCountdown_ = N; }

  // The protocols a platform would carry; each is in the database only once installed.
  PcdDatabase &Pcd() { return Pcd_; }
  PlatformTable &Platform() { return Platform_; }

  // Call log: one line per call the driver made, in the order the calls began.
  // Record returns the line's index, so that a call that makes others can add
  // its result to its own line when it returns. Both are called from inside
  // the driver's calls, so neither throws: a line the heap has no room for is
  // counted in LostCalls and the log is then incomplete.
  static constexpr std::size_t NoLine = static_cast<std::size_t>(-1);
  std::size_t Record(std::string_view Line) noexcept;
  void CompleteCall(std::size_t Index, std::string_view Result) noexcept;
  const std::vector<std::string> &Calls() const { return Calls_; }
  std::size_t LostCalls() const { return LostCalls_; }
  // Lines past the first Most are counted in UnkeptCalls, not kept (Record
  // gives NoLine for them), so that millions of calls cost no memory.
  void KeepCalls(std::size_t Most) { CallsKept_ = Most; }
  std::size_t UnkeptCalls() const { return UnkeptCalls_; }
  void ClearCalls() { Calls_.clear(); }

 private:
  struct Event {
    UINT32 Type;
    EFI_TPL Tpl;
    EFI_EVENT_NOTIFY Notify;
    const void *Context;
    EFI_GUID Group;
  };
  struct Protocol {
    EFI_GUID Guid;
    void *Interface;
    EFI_HANDLE Handle;
  };
  struct HandleObject {
    std::size_t Number;
  };

  static EFI_STATUS EFIAPI AllocatePool(EFI_MEMORY_TYPE Type, UINTN Size, VOID **Buffer);
  static EFI_STATUS EFIAPI FreePool(VOID *Buffer);
  static EFI_STATUS EFIAPI LocateProtocol(const EFI_GUID *Guid, VOID *Registration,
                                          VOID **Interface);
  static EFI_STATUS EFIAPI InstallProtocolInterface(EFI_HANDLE *Handle, const EFI_GUID *Guid,
                                                    EFI_INTERFACE_TYPE Type, VOID *Interface);
  static EFI_STATUS EFIAPI UninstallProtocolInterface(EFI_HANDLE Handle, const EFI_GUID *Guid,
                                                      VOID *Interface);
  static EFI_STATUS EFIAPI CreateEventEx(UINT32 Type, EFI_TPL Tpl, EFI_EVENT_NOTIFY Notify,
                                         const VOID *Context, const EFI_GUID *Group,
                                         EFI_EVENT *Event);

  EFI_SYSTEM_TABLE SystemTable_{};
  EFI_BOOT_SERVICES BootServices_{};
  std::unordered_map<void *, std::size_t> Live_;
  std::size_t TotalAllocations_ = 0;
  std::size_t BadFrees_ = 0;
  std::size_t FailCountdown_ = 0;
  bool FailSticky_ = false;
  bool Failing_ = false;
  EFI_STATUS CreateEventStatus_ = EFI_SUCCESS;
  std::vector<Event *> Events_;
  std::vector<Protocol> Protocols_;
  std::vector<std::unique_ptr<HandleObject>> Handles_;
  std::size_t InstallCountdown_ = 0;
  // "Service(GUID) -> STATUS" for the protocol services.
  void RecordProtocolCall(const char *Service, const EFI_GUID *Guid, EFI_STATUS Status) noexcept;

  std::vector<std::string> Calls_;
  std::size_t LostCalls_ = 0;
  std::size_t CallsKept_ = static_cast<std::size_t>(-1);
  std::size_t UnkeptCalls_ = 0;
  PcdDatabase Pcd_{*this};
  PlatformTable Platform_{*this};
  Firmware *Previous_ = nullptr;
};

}  // namespace sim

#endif
