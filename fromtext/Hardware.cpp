/*
 * Describes five hardware nodes as constant layouts, each a node kind, a field count and the
 * fields in the order the text gives them, and hands each layout to the macro for its keyword.
 */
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
// The base address is marked as hexadecimal here and in BmcRules of fromtext/KeywordSyntax.cpp;
// the two must agree, or the check and the node would read 10 as different numbers.
constexpr FixedNodeLayout BmcLayout = {
    NodeBmc, 2, {Take(BmcInterfaceType), Take(BmcBaseAddress, FIELD_HEX_NUMBER)}};
static_assert(LayoutIsSound(PciLayout) && LayoutIsSound(PcCardLayout) &&
              LayoutIsSound(MemoryMappedLayout) && LayoutIsSound(CtrlLayout) &&
              LayoutIsSound(BmcLayout));

}  // namespace

FIXED_NODE_KEYWORD(Pci, PciLayout)

FIXED_NODE_KEYWORD(PcCard, PcCardLayout)

FIXED_NODE_KEYWORD(MemoryMapped, MemoryMappedLayout)

FIXED_NODE_KEYWORD(Ctrl, CtrlLayout)

FIXED_NODE_KEYWORD(BMC, BmcLayout)
