/*
 * Answers boolean PCD queries from a token map through a protocol table that Install publishes in
 * the owning firmware.
 */
#include "sim/Pcd.h"

#include <string>

#include "platform/CallText.h"
#include "sim/Firmware.h"
#include "uefi/Guids.h"

namespace sim {

PcdDatabase::PcdDatabase(Firmware &Owner) : Owner_(Owner) {
  Protocol_.GetBool = &PcdDatabase::GetBool;
}

void PcdDatabase::Install() {
  Owner_.InstallProtocol(gPcdProtocolGuid, &Protocol_);
}

void PcdDatabase::Uninstall() {
  Owner_.UninstallProtocol(gPcdProtocolGuid);
}

BOOLEAN EFIAPI PcdDatabase::GetBool(UINTN Token) {
  PcdDatabase &Self = Firmware::Current()->Pcd();
  auto Found = Self.Bools_.find(Token);
  // The iterator is read only after the end test; the log line tells an absent token from one set
  // to FALSE.
  bool Value = Found != Self.Bools_.end() && Found->second;
  Self.Owner_.Record(
      GetBoolCallText(Token, Value ? TRUE : FALSE, Found != Self.Bools_.end() ? TRUE : FALSE).Text);
  return Value ? TRUE : FALSE;
}

}  // namespace sim
