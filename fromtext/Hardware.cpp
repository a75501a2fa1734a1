#include "devpath/TextScan.h"
#include "fromtext/FixedNode.h"
#include "fromtext/Parsers.h"

namespace {

constexpr FixedNodeLayout PciLayout = {NodePci, 2, {{5, 1, FIELD_NUMBER}, {4, 1, FIELD_NUMBER}}};
constexpr FixedNodeLayout PcCardLayout = {NodePcCard, 1, {{4, 1, FIELD_NUMBER}}};
constexpr FixedNodeLayout MemoryMappedLayout = {
    NodeMemoryMapped, 3, {{4, 4, FIELD_NUMBER}, {8, 8, FIELD_NUMBER}, {16, 8, FIELD_NUMBER}}};
constexpr FixedNodeLayout CtrlLayout = {NodeController, 1, {{4, 4, FIELD_NUMBER}}};
constexpr FixedNodeLayout BmcLayout = {
    NodeBmc, 2, {{4, 1, FIELD_NUMBER}, {5, 8, FIELD_HEX_NUMBER}}};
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
