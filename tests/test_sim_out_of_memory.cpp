// The simulator's services run inside the driver, which is built without
// exceptions: when the heap fails them they report EFI_OUT_OF_RESOURCES and
// undo what they had begun, and a call-log line they cannot keep is counted,
// never thrown. This program replaces operator new to fail the N-th request.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <new>
#include <string>

#include "driver/ReadyToBoot.h"
#include "sim/Firmware.h"
#include "uefi/Guids.h"

namespace {
std::size_t gFailCountdown = 0;  // the N-th operator new from now throws; 0: none
}

void *operator new(std::size_t Size) {
  if (gFailCountdown != 0 && --gFailCountdown == 0) {
    throw std::bad_alloc();
  }
  if (void *Block = std::malloc(Size == 0 ? 1 : Size)) {
    return Block;
  }
  throw std::bad_alloc();
}
void operator delete(void *Block) noexcept {
  std::free(Block);
}
void operator delete(void *Block, std::size_t) noexcept {
  std::free(Block);
}

namespace {

struct Service {
  const char *Name;
  std::function<EFI_STATUS(sim::Firmware &)> Call;
  // What the call adds when it succeeds.
  std::function<std::size_t(sim::Firmware &)> Count;
};

EFI_HANDLE gNewHandle;
int gInterface;

void EFIAPI Notify(EFI_EVENT, VOID *) {}

const Service Services[] = {
    {"AllocatePool",
     [](sim::Firmware &F) {
       VOID *Block = nullptr;
       return F.BootServices()->AllocatePool(EfiBootServicesData, 24, &Block);
     },
     [](sim::Firmware &F) { return F.LiveAllocations(); }},
    {"CreateEventEx",
     [](sim::Firmware &F) {
       EFI_EVENT Event = nullptr;
       return F.BootServices()->CreateEventEx(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, Notify, nullptr,
                                              &gReadyToBootEventGroupGuid, &Event);
     },
     [](sim::Firmware &F) { return F.EventCount(); }},
    {"InstallProtocolInterface on a new handle",
     [](sim::Firmware &F) {
       gNewHandle = nullptr;
       return F.BootServices()->InstallProtocolInterface(&gNewHandle, &gPcdProtocolGuid,
                                                         EFI_NATIVE_INTERFACE, &gInterface);
     },
     [](sim::Firmware &F) {
       return gNewHandle == nullptr ? 0 : F.HandleProtocols(gNewHandle).size();
     }},
    {"ReportCode", [](sim::Firmware &F) { return F.Platform().Protocol()->ReportCode(7); },
     [](sim::Firmware &F) { return F.Platform().ReportedCodes().size(); }},
};

// Fails the 1st, 2nd, ... allocation of the call until it needs no more:
// each failure leaves nothing behind, or keeps the call and counts its lost
// log line.
TEST(SimOutOfMemory, EachServiceFailsCleanlyAtEachAllocation) {
  for (const Service &S : Services) {
    std::size_t Failures = 0;
    for (std::size_t N = 1;; N++) {
      ASSERT_LT(N, 100u) << S.Name;
      sim::Firmware F;
      gFailCountdown = N;
      EFI_STATUS Status = EFI_SUCCESS;
      EXPECT_NO_THROW(Status = S.Call(F)) << S.Name << ", allocation " << N;
      bool Reached = gFailCountdown == 0;
      gFailCountdown = 0;
      if (!Reached) {
        EXPECT_EQ(Status, EFI_SUCCESS) << S.Name;
        EXPECT_EQ(S.Count(F), 1u) << S.Name;
        EXPECT_EQ(F.Calls().size() + F.LostCalls(),
                  S.Name == std::string("AllocatePool") ? 0u : 1u);
        break;
      }
      Failures++;
      if (Status == EFI_OUT_OF_RESOURCES) {
        EXPECT_EQ(S.Count(F), 0u) << S.Name << ", allocation " << N;
        EXPECT_EQ(F.LiveAllocations(), 0u) << S.Name << ", allocation " << N;
      } else {
        EXPECT_EQ(Status, EFI_SUCCESS) << S.Name << ", allocation " << N;
        EXPECT_EQ(S.Count(F), 1u) << S.Name << ", allocation " << N;
        EXPECT_EQ(F.LostCalls(), 1u) << S.Name << ", allocation " << N;
      }
    }
    EXPECT_GT(Failures, 0u) << S.Name << " allocated nothing";
  }
}

// A whole boot with the sample table, failing each allocation in turn:
// nothing throws through the driver, and a boot that lost nothing has
// patched the table.
TEST(SimOutOfMemory, ABootNeverThrowsThroughTheDriver) {
  std::ifstream File(std::string(TEST_DATA_DIR) + "/ssdt_zoqduvpg.aml", std::ios::binary);
  sim::TableBytes Table{std::istreambuf_iterator<char>(File), std::istreambuf_iterator<char>()};
  ASSERT_FALSE(Table.empty());
  for (std::size_t N = 1;; N++) {
    ASSERT_LT(N, 1000u);
    sim::Firmware F;
    F.Platform().AddTable(gPatchTableGuid, Table);
    F.Platform().Install();
    F.Platform().SetConfigByte(0x7B, 1);
    F.Pcd().Install();
    static int ImageHandle;
    gReadyToBootHandled = FALSE;  // each boot is a boot of its own
    gFailCountdown = N;
    EXPECT_NO_THROW({
      DriverEntry(&ImageHandle, F.SystemTable());
      F.SignalEventGroup(gReadyToBootEventGroupGuid);
    }) << "allocation "
       << N;
    bool Reached = gFailCountdown == 0;
    gFailCountdown = 0;
    if (!Reached) {
      EXPECT_EQ(F.LostCalls(), 0u);
      EXPECT_EQ(F.Platform().Installed().size(), 1u);
      EXPECT_GT(N, 10u) << "the boot made few allocations";
      break;
    }
  }
}

}  // namespace
