// Paths the benchmarks share: a typical disk boot path, a network boot path,
// and long paths of a repeated mix of the nodes boot paths are made of.
#ifndef BENCH_BENCHPATHS_H
#define BENCH_BENCHPATHS_H

#include <string>
#include <vector>

#include "devpath/PathWalk.h"
#include "path/PathFromText.h"

namespace bench {

inline const std::u16string BootPath =
    u"PciRoot(0x0)/Pci(0x1D,0x0)/USB(0x1,0x0)/"
    u"HD(1,GPT,0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9,0x800,0x100000)/\\EFI\\BOOT\\BOOTX64.EFI";

inline const std::u16string PxePath =
    u"PciRoot(0x0)/Pci(0x1C,0x0)/Pci(0x0,0x0)/MAC(001122334455,0x1)/"
    u"IPv4(0.0.0.0,0x0,DHCP,0.0.0.0,0.0.0.0,0.0.0.0)";

// PciRoot, then this mix of five nodes until the path has at least Nodes nodes.
inline std::u16string LongPath(int Nodes) {
  const std::u16string Mix =
      u"/Pci(0x1C,0x0)/USB(0x1,0x0)/Sata(0x0,0xFFFF,0x0)/"
      u"HD(1,GPT,0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9,0x800,0x100000)/\\EFI\\BOOT\\BOOTX64.EFI";
  std::u16string Text = u"PciRoot(0x0)";
  for (int Count = 1; Count < Nodes; Count += 5) {
    Text += Mix;
  }
  return Text;
}

// The binary path of a text, copied out of the pool; empty when it does not convert.
inline std::vector<UINT8> PathBytes(const std::u16string &Text) {
  EFI_DEVICE_PATH_PROTOCOL *Path;
  UINTN Size;
  PathFromTextError Error;
  if (PathFromText(Text.c_str(), &Path, &Size, &Error) != EFI_SUCCESS) {
    return {};
  }
  std::vector<UINT8> Copy(reinterpret_cast<UINT8 *>(Path), reinterpret_cast<UINT8 *>(Path) + Size);
  PoolFree(Path);
  return Copy;
}

// Nodes before the end-of-entire-path node.
inline std::size_t NodeCount(const std::vector<UINT8> &Path) {
  PathCursor Cursor;
  StartPathWalk(&Cursor, Path.data(), Path.size());
  const EFI_DEVICE_PATH_PROTOCOL *Node;
  NodeHeaderCheck Check;
  std::size_t Count = 0;
  while (NextPathNode(&Cursor, &Node, &Check)) {
    Count += !IsEndEntireNode(Node);
  }
  return Count;
}

}  // namespace bench

#endif
