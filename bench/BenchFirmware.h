// The simulated firmware every benchmark allocates through.
#ifndef BENCH_BENCHFIRMWARE_H
#define BENCH_BENCHFIRMWARE_H

#include "devpath/DevicePath.h"
#include "sim/Firmware.h"

inline sim::Firmware &BenchFirmware() {
  static sim::Firmware *Instance = [] {
    auto *F = new sim::Firmware();
    gBootServices = F->BootServices();
    return F;
  }();
  return *Instance;
}

#endif
