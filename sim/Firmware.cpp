/*
 * Backs a set of UEFI boot services with host memory so that driver code can run in an ordinary
 * process. The constructor fills the function tables and makes the object current; the static
 * services get no object argument, so each finds its state through gCurrent, which must be set
 * when they are called. Pool calls update the live-block map and counters, while protocol and
 * event services add a line to the call log. Failures can be arranged in advance, by countdown or
 * by a forced status.
 */
#include "sim/Firmware.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/CallText.h"
#include "uefi/Guids.h"

namespace sim {
namespace {
// Top of a chain linked through Previous_; null while no instance exists.
Firmware *gCurrent = nullptr;
}

std::string GuidText(const EFI_GUID &Guid) {
  return GuidCallText(&Guid).Text;
}

std::string StatusText(EFI_STATUS Status) {
  return StatusCallText(Status).Text;
}

// A bytewise comparison is enough because the GUID's fields fill the structure without padding.
bool SameGuid(const EFI_GUID &Left, const EFI_GUID &Right) {
  return std::memcmp(&Left, &Right, sizeof(EFI_GUID)) == 0;
}

Firmware::Firmware() {
  BootServices_.Hdr.Signature = 0x56524553544f4f42ULL;  // "BOOTSERV"
  BootServices_.Hdr.HeaderSize = sizeof BootServices_;
  BootServices_.AllocatePool = &Firmware::AllocatePool;
  BootServices_.FreePool = &Firmware::FreePool;
  BootServices_.LocateProtocol = &Firmware::LocateProtocol;
  BootServices_.InstallProtocolInterface = &Firmware::InstallProtocolInterface;
  BootServices_.UninstallProtocolInterface = &Firmware::UninstallProtocolInterface;
  BootServices_.CreateEventEx = &Firmware::CreateEventEx;
  SystemTable_.Hdr.Signature = 0x5453595320494249ULL;  // "IBI SYST"
  SystemTable_.Hdr.HeaderSize = sizeof SystemTable_;
  SystemTable_.BootServices = &BootServices_;
  // Instances form a stack, so they have to be destroyed in reverse order of creation: the
  // destructor restores Previous_ whichever instance is current by then.
  Previous_ = gCurrent;
  gCurrent = this;
}

Firmware::~Firmware() {
  // Blocks never returned through FreePool are released here, so pointers from AllocatePool must
  // not be used after the instance is gone.
  for (auto &[Block, Size] : Live_) {
    std::free(Block);
  }
  // Events_ holds owning raw pointers; CreateEventEx handed the same pointers out as event
  // handles, which end here too.
  for (Event *E : Events_) {
    delete E;
  }
  gCurrent = Previous_;
}

Firmware *Firmware::Current() {
  return gCurrent;
}

// Adds up the sizes as requested: a zero-byte block counts in LiveAllocations but adds nothing
// here.
std::size_t Firmware::LiveBytes() const {
  std::size_t Bytes = 0;
  for (const auto &[Block, Size] : Live_) {
    Bytes += Size;
  }
  return Bytes;
}

// With N = 2 the next call takes the countdown from 2 to 1 and goes on, and the one after takes it
// to 0 and fails. Clearing Failing_ ends an earlier sticky failure, so a call with 0 restores
// normal service.
void Firmware::FailAllocation(std::size_t N, bool Sticky) {
  FailCountdown_ = N;
  FailSticky_ = Sticky;
  Failing_ = false;
}

// The services below are called from code built without exceptions, so none
// lets std::bad_alloc out: each undoes what it had done and reports
// EFI_OUT_OF_RESOURCES, as firmware out of pool memory would.

std::size_t Firmware::Record(std::string_view Line) noexcept {
  // After KeepCalls(2), the third call finds two lines and is only counted. The limit is tested
  // before the append, so lines already kept stay when it is lowered.
  if (Calls_.size() >= CallsKept_) {
    UnkeptCalls_++;
    return NoLine;
  }
  try {
    Calls_.emplace_back(Line);
    // Lines are appended at the end, so this index names the same line until ClearCalls empties
    // the log.
    return Calls_.size() - 1;
  } catch (const std::bad_alloc &) {
    LostCalls_++;
    return NoLine;
  }
}

void Firmware::CompleteCall(std::size_t Index, std::string_view Result) noexcept {
  // NoLine is the largest size_t, so this test covers calls that Record kept no line for.
  if (Index >= Calls_.size()) {
    return;  // its line was lost
  }
  try {
    // A failed append leaves the string as it was, so the line stays in the log without its
    // result.
    Calls_[Index] += Result;
  } catch (const std::bad_alloc &) {
    LostCalls_++;
  }
}

void Firmware::RecordProtocolCall(const char *Service, const EFI_GUID *Guid,
                                  EFI_STATUS Status) noexcept {
  // The handler covers building the text here; Record catches its own failure, so one call is not
  // counted as lost twice.
  try {
    Record(std::string(Service) + "(" + (Guid ? GuidText(*Guid) : std::string("null")) + ") -> " +
           StatusText(Status));
  } catch (const std::bad_alloc &) {
    LostCalls_++;
  }
}

EFI_STATUS EFIAPI Firmware::AllocatePool(EFI_MEMORY_TYPE Type, UINTN Size, VOID **Buffer) {
  Firmware *F = gCurrent;
  // Rejected before the countdown is touched, so a malformed request does not use up a scheduled
  // failure.
  if (Buffer == nullptr || Type >= EfiMaxMemoryType) {
    return EFI_INVALID_PARAMETER;
  }
  if (F->Failing_ && F->FailSticky_) {
    return EFI_OUT_OF_RESOURCES;
  }
  // Zero means no failure is scheduled; testing it first also keeps the unsigned counter from
  // wrapping. Once it reaches 0, a failure that is not sticky is over and later calls get through.
  if (F->FailCountdown_ != 0 && --F->FailCountdown_ == 0) {
    F->Failing_ = true;
    return EFI_OUT_OF_RESOURCES;
  }
  // A zero-byte request still gets a distinct block, as pool allocators give.
  void *Block = std::malloc(Size == 0 ? 1 : Size);
  if (Block == nullptr) {
    return EFI_OUT_OF_RESOURCES;
  }
  try {
    // The block is registered before the caller sees it, since FreePool accepts only registered
    // pointers. If the map cannot grow, the block is given back and *Buffer stays untouched.
    F->Live_.emplace(Block, Size);
  } catch (const std::bad_alloc &) {
    std::free(Block);
    return EFI_OUT_OF_RESOURCES;
  }
  F->TotalAllocations_++;
  *Buffer = Block;
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI Firmware::FreePool(VOID *Buffer) {
  Firmware *F = gCurrent;
  auto Found = F->Live_.find(Buffer);
  // An unknown pointer, a second free of the same block and null all end here: they are counted in
  // BadFrees and never reach free().
  if (Found == F->Live_.end()) {
    F->BadFrees_++;
    return EFI_INVALID_PARAMETER;
  }
  F->Live_.erase(Found);
  std::free(Buffer);
  return EFI_SUCCESS;
}

void Firmware::InstallProtocol(const EFI_GUID &Guid, void *Interface) {
  // Removing first keeps a single entry for the GUID. The new entry has a null handle, which
  // HandleProtocols and UninstallProtocolInterface do not match.
  UninstallProtocol(Guid);
  Protocols_.push_back({Guid, Interface, nullptr});
}

void Firmware::UninstallProtocol(const EFI_GUID &Guid) {
  // Matches on the GUID alone, so entries installed on a handle by InstallProtocolInterface go as
  // well.
  std::erase_if(Protocols_, [&](const Protocol &P) { return SameGuid(P.Guid, Guid); });
}

std::vector<std::pair<EFI_GUID, void *>> Firmware::HandleProtocols(EFI_HANDLE Handle) const {
  std::vector<std::pair<EFI_GUID, void *>> Found;
  for (const Protocol &P : Protocols_) {
    if (Handle != nullptr && P.Handle == Handle) {
      Found.emplace_back(P.Guid, P.Interface);
    }
  }
  return Found;
}

EFI_STATUS EFIAPI Firmware::InstallProtocolInterface(EFI_HANDLE *Handle, const EFI_GUID *Guid,
                                                     EFI_INTERFACE_TYPE Type, VOID *Interface) {
  Firmware *F = gCurrent;
  EFI_STATUS Status = EFI_SUCCESS;
  // A null *Handle asks for a new handle; any other value must be one created here. It is compared
  // with the stored addresses and not dereferenced, so a stray value is simply rejected.
  bool Known =
      Handle != nullptr &&
      (*Handle == nullptr || std::any_of(F->Handles_.begin(), F->Handles_.end(),
                                         [&](const auto &H) { return H.get() == *Handle; }));
  // A handle carries each protocol once.
  bool Duplicate = Known && Guid != nullptr && *Handle != nullptr &&
                   std::any_of(F->Protocols_.begin(), F->Protocols_.end(), [&](const Protocol &P) {
                     return P.Handle == *Handle && SameGuid(P.Guid, *Guid);
                   });
  // Validation comes before the countdown below, so a rejected request does not bring a scheduled
  // failure nearer.
  if (!Known || Guid == nullptr || Type != EFI_NATIVE_INTERFACE || Duplicate) {
    Status = EFI_INVALID_PARAMETER;
  } else if (F->InstallCountdown_ != 0 && --F->InstallCountdown_ == 0) {
    Status = EFI_OUT_OF_RESOURCES;
  } else {
    try {
      // Room first, so that nothing is half installed when there is none.
      F->Protocols_.reserve(F->Protocols_.size() + 1);
      if (*Handle == nullptr) {
        F->Handles_.reserve(F->Handles_.size() + 1);
        // The handle is the address of a heap object held by unique_ptr, so it stays valid when
        // Handles_ reallocates. Handles are numbered from 1.
        F->Handles_.push_back(std::make_unique<HandleObject>(HandleObject{F->Handles_.size() + 1}));
        *Handle = F->Handles_.back().get();
      }
      F->Protocols_.push_back({*Guid, Interface, *Handle});
    } catch (const std::bad_alloc &) {
      Status = EFI_OUT_OF_RESOURCES;
    }
  }
  F->RecordProtocolCall("InstallProtocolInterface", Guid, Status);
  return Status;
}

EFI_STATUS EFIAPI Firmware::UninstallProtocolInterface(EFI_HANDLE Handle, const EFI_GUID *Guid,
                                                       VOID *Interface) {
  Firmware *F = gCurrent;
  EFI_STATUS Status = EFI_NOT_FOUND;
  if (Handle == nullptr || Guid == nullptr) {
    Status = EFI_INVALID_PARAMETER;
  } else {
    auto Found = std::find_if(F->Protocols_.begin(), F->Protocols_.end(), [&](const Protocol &P) {
      // The interface pointer must match too, so a caller cannot remove an entry by GUID and
      // handle with a different interface.
      return P.Handle == Handle && SameGuid(P.Guid, *Guid) && P.Interface == Interface;
    });
    if (Found != F->Protocols_.end()) {
      F->Protocols_.erase(Found);
      Status = EFI_SUCCESS;
    }
  }
  F->RecordProtocolCall("UninstallProtocolInterface", Guid, Status);
  return Status;
}

EFI_STATUS EFIAPI Firmware::LocateProtocol(const EFI_GUID *Guid, VOID *Registration,
                                           VOID **Interface) {
  Firmware *F = gCurrent;
  EFI_STATUS Status = EFI_NOT_FOUND;
  if (Guid == nullptr || Interface == nullptr) {
    Status = EFI_INVALID_PARAMETER;
  } else {
    for (const Protocol &P : F->Protocols_) {
      // Entries are searched in installation order, so the earliest one wins when several handles
      // carry the same GUID.
      if (SameGuid(P.Guid, *Guid)) {
        *Interface = P.Interface;
        Status = EFI_SUCCESS;
        break;
      }
    }
    if (EFI_ERROR(Status)) {
      *Interface = nullptr;
    }
  }
  F->Record(LocateProtocolCallText(Guid, Registration != nullptr, Status).Text);
  return Status;
}

EFI_STATUS EFIAPI Firmware::CreateEventEx(UINT32 Type, EFI_TPL Tpl, EFI_EVENT_NOTIFY Notify,
                                          const VOID *Context, const EFI_GUID *Group,
                                          EFI_EVENT *EventOut) {
  Firmware *F = gCurrent;
  EFI_STATUS Status = F->CreateEventStatus_;
  // A status forced through SetCreateEventStatus takes precedence over the argument checks, and no
  // event is created.
  if (!EFI_ERROR(Status)) {
    if (EventOut == nullptr || ((Type & EVT_NOTIFY_SIGNAL) != 0 && Notify == nullptr)) {
      Status = EFI_INVALID_PARAMETER;
    } else {
      try {
        auto E =
            std::make_unique<Event>(Event{Type, Tpl, Notify, Context, Group ? *Group : EFI_GUID{}});
        // The unique_ptr keeps ownership until the push has succeeded, so a failed push frees the
        // event; only then does release() leave it to Events_.
        F->Events_.push_back(E.get());
        *EventOut = E.release();
      } catch (const std::bad_alloc &) {
        Status = EFI_OUT_OF_RESOURCES;
      }
    }
  }
  F->Record(
      CreateEventExCallText(Type, Tpl, Notify != nullptr, Context != nullptr, Group, Status).Text);
  return Status;
}

std::size_t Firmware::SignalEventGroup(const EFI_GUID &Group) {
  std::size_t Ran = 0;
  // Events are never closed, so the ones created before the signal keep their
  // places while notify functions create more; nothing is copied.
  std::size_t Count = Events_.size();
  for (std::size_t Index = 0; Index < Count; Index++) {
    Event *E = Events_[Index];
    // Without EVT_NOTIFY_SIGNAL an event may have been created with a null Notify, so the type
    // test must come before the call.
    if (SameGuid(E->Group, Group) && (E->Type & EVT_NOTIFY_SIGNAL) != 0) {
      E->Notify(E, const_cast<void *>(E->Context));
      Ran++;
    }
  }
  return Ran;
}

}  // namespace sim
