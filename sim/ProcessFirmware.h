// One simulated firmware for a whole process, installed as gBootServices on
// first use: for programs that convert many inputs, such as fuzzers and
// benchmarks, where a fresh firmware per input would only measure itself.
#ifndef SIM_PROCESSFIRMWARE_H
#define SIM_PROCESSFIRMWARE_H

#include "devpath/DevicePath.h"
#include "sim/Firmware.h"

namespace sim {

inline Firmware &ProcessFirmware() {
  // Never destroyed: blocks still live at exit belong to the program.
  static Firmware *Instance = [] {
    auto *Created = new Firmware();
    gBootServices = Created->BootServices();
    return Created;
  }();
  return *Instance;
}

}  // namespace sim

#endif
