// `devpath boot-entries ACTION`: the changes to a machine's boot variables
// (add, delete, order, next, activate, deactivate, timeout), each planned
// whole from what the folder holds, refused before anything is written when
// it cannot be done, and applied in an order that never leaves a variable
// naming one that is not there.
#ifndef TOOLS_DEVPATH_BOOTCHANGES_H
#define TOOLS_DEVPATH_BOOTCHANGES_H

#include "tools/devpath/Options.h"

namespace devpath_tool {

// The action of Options whole: its stdout lines (or JSON document), its
// error lines and its exit status.
int BootChangeCommand(const Options &Options);

}  // namespace devpath_tool

#endif
