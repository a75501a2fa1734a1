#include "devpath/TextScan.h"
#include "fromtext/FixedNode.h"
#include "fromtext/Parsers.h"

namespace {

// The text gives the device first, the node stores the function first.
constexpr FixedNodeLayout PciLayout = {NodePci, 2, {Take(PciDevice), Take(PciFunction)}};
constexpr FixedNodeLayout PcCardLayout = {NodePcCard, 1, {Take(PcCardFunction)}};
constexpr FixedNodeLayout MemoryMappedLayout = {
    NodeMemoryMapped, 3, {Take(MemoryMappedType), Take(MemoryMappedStart), Take(MemoryMappedEnd)}};
constexpr FixedNodeLayout CtrlLayout = {NodeController, 1, {Take(ControllerNumber)}};
constexpr FixedNodeLayout BmcLayout = {
    NodeBmc, 2, {Take(BmcInterfaceType), Take(BmcBaseAddress, FIELD_HEX_NUMBER)}};
static_assert(LayoutIsSound(PciLayout) && LayoutIsSound(PcCardLayout) &&
              LayoutIsSound(MemoryMappedLayout) && LayoutIsSound(CtrlLayout) &&
              LayoutIsSound(BmcLayout));

}  // namespace

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParsePci(CHAR16 *Text) {
  return ParseFixedNode(Text, &PciLayout);
}

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParsePcCard(CHAR16 *Text) {
  return ParseFixedNode(Text, &PcCardLayout);
}

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseMemoryMapped(CHAR16 *Text) {
  return ParseFixedNode(Text, &MemoryMappedLayout);
}

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseCtrl(CHAR16 *Text) {
  return ParseFixedNode(Text, &CtrlLayout);
}

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseBMC(CHAR16 *Text) {
  return ParseFixedNode(Text, &BmcLayout);
}
