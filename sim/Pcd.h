// The simulated PCD protocol: boolean tokens set per scenario. A token that was
// never set (or was removed) is absent; GetBool then answers FALSE, as a PCD
// database without the token would give no TRUE.
#ifndef SIM_PCD_H
#define SIM_PCD_H

#include <map>

#include "uefi/Uefi.h"

namespace sim {

class Firmware;

class PcdDatabase {
 public:
  explicit PcdDatabase(Firmware &Owner);
  PcdDatabase(const PcdDatabase &) = delete;
  PcdDatabase &operator=(const PcdDatabase &) = delete;

  void SetBool(UINTN Token, bool Value) { Bools_[Token] = Value; }
  void RemoveToken(UINTN Token) { Bools_.erase(Token); }

  // Puts the protocol into the firmware's protocol database, or takes it out.
  void Install();
  void Uninstall();
  PCD_PROTOCOL *Protocol() { return &Protocol_; }

 private:
  static BOOLEAN EFIAPI GetBool(UINTN Token);

  Firmware &Owner_;
  PCD_PROTOCOL Protocol_{};
  std::map<UINTN, bool> Bools_;
};

}  // namespace sim

#endif
