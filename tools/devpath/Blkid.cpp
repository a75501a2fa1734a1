#include "tools/devpath/Blkid.h"

#include <cstring>

#include <dlfcn.h>

namespace devpath_tool {
namespace {

// The soname the development package's libblkid.so links to.
constexpr const char Library[] = "libblkid.so.1";

}  // namespace

const BlkidCalls *Blkid(std::string &Error) {
  static BlkidCalls Calls;
  static bool Loaded = false;
  if (Loaded) {
    return &Calls;
  }
  void *Handle = dlopen(Library, RTLD_NOW | RTLD_LOCAL);
  if (Handle == nullptr) {
    Error = std::string(Library) + ", which reads partition tables, cannot be loaded: " + dlerror();
    return nullptr;
  }
  // dlsym gives a data pointer; POSIX has it the size of a function pointer.
  auto Bind = [&](const char *Name, auto &Call) {
    void *Address = dlsym(Handle, Name);
    static_assert(sizeof Address == sizeof Call);
    std::memcpy(&Call, &Address, sizeof Call);
    if (Address == nullptr) {
      Error = std::string(Library) + " has no " + Name + ": it is older than this tool needs";
      return false;
    }
    return true;
  };
  bool Bound = true;
#define DEVPATH_BLKID_BIND(Name) Bound = Bound && Bind("blkid_" #Name, Calls.Name)
  DEVPATH_BLKID_CALLS(DEVPATH_BLKID_BIND)
#undef DEVPATH_BLKID_BIND
  if (!Bound) {
    return nullptr;
  }
  Loaded = true;
  return &Calls;
}

}  // namespace devpath_tool
