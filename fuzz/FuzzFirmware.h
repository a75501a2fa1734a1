// One simulated firmware for the whole fuzzing run, installed as gBootServices.
#ifndef FUZZ_FUZZFIRMWARE_H
#define FUZZ_FUZZFIRMWARE_H

#include "devpath/DevicePath.h"
#include "sim/Firmware.h"

inline sim::Firmware &FuzzFirmware() {
  static sim::Firmware *Instance = [] {
    auto *F = new sim::Firmware();
    gBootServices = F->BootServices();
    return F;
  }();
  return *Instance;
}

#endif
