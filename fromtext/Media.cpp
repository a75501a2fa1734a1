// Media nodes: partitions, firmware volumes and files, offsets and RAM disks.
#include "devpath/TextScan.h"
#include "devpath/Vocabulary.h"
#include "fromtext/FixedNode.h"
#include "fromtext/ParameterText.h"
#include "fromtext/Parsers.h"

namespace {

// Builds media nodes along two routes: the Parse functions take a text and return the node or
// null, while the Read functions take NodeParameters, return a BOOLEAN and hand the node back
// through Built. Keywords whose parameters map straight to fields need only a layout, which serves
// both routes. The hard drive has its own pair, because the form of its signature depends on the
// parameter before it. The implied RAM disks share one layout and get their type GUID from
// RamDiskKinds once the node exists.
constexpr FixedNodeLayout CdromLayout = {
    NodeCdrom, 3, {Take(CdromBootEntry), Take(CdromStart), Take(CdromSize)}};
constexpr FixedNodeLayout MediaProtocolLayout = {NodeMediaProtocol, 1, {Take(MediaProtocolGuid)}};
constexpr FixedNodeLayout FirmwareFileLayout = {NodeFirmwareFile, 1, {Take(FirmwareFileName)}};
constexpr FixedNodeLayout FirmwareVolumeLayout = {
    NodeFirmwareVolume, 1, {Take(FirmwareVolumeName)}};
constexpr FixedNodeLayout RelativeOffsetLayout = {
    NodeRelativeOffset, 2, {Take(OffsetStart), Take(OffsetEnd)}};
// "RamDisk" reads the disk type from a fourth parameter; the other RAM disk
// keywords take the first three and imply the type.
constexpr FixedNodeLayout RamDiskLayout = {
    NodeRamDisk,
    4,
    {Take(RamDiskStart), Take(RamDiskEnd), Take(RamDiskInstance), Take(RamDiskType)}};
// Has no entry for RamDiskType, so code that builds a node with this layout must write that field
// afterwards.
constexpr FixedNodeLayout ImpliedRamDiskLayout = {
    NodeRamDisk, 3, {Take(RamDiskStart), Take(RamDiskEnd), Take(RamDiskInstance)}};
// A layout added above has to be added here by hand to be checked during the build.
static_assert(LayoutIsSound(CdromLayout) && LayoutIsSound(MediaProtocolLayout) &&
              LayoutIsSound(FirmwareFileLayout) && LayoutIsSound(FirmwareVolumeLayout) &&
              LayoutIsSound(RelativeOffsetLayout) && LayoutIsSound(RamDiskLayout) &&
              LayoutIsSound(ImpliedRamDiskLayout));

// The keywords with an implied disk type, in the order of RamDiskKinds.
enum RamDiskKindIndex : UINTN {
  // Each name is k followed by the letters given to IMPLIED_RAM_DISK_KEYWORD, which pastes them
  // together; its value indexes RamDiskKinds.
  kVirtualDisk,
  kVirtualCD,
  kPersistentVirtualDisk,
  kPersistentVirtualCD,
  kRamDiskKindCount
};
// Catches a row added on one side only. Two rows swapped still compile, and would give each
// keyword the other's type GUID.
static_assert(kRamDiskKindCount == RAM_DISK_KIND_COUNT);

EFI_DEVICE_PATH_PROTOCOL *ParseImpliedRamDisk(CHAR16 *Text, RamDiskKindIndex Kind) {
  EFI_DEVICE_PATH_PROTOCOL *Node = ParseFixedNode(Text, &ImpliedRamDiskLayout);
  if (Node != nullptr) {
    CopyBytes(NodeFieldOf(Node, RamDiskType), &RamDiskKinds[Kind].DiskType, sizeof(EFI_GUID));
  }
  return Node;
}

BOOLEAN ReadImpliedRamDisk(const NodeParameters *Parameters, RamDiskKindIndex Kind,
                           EFI_DEVICE_PATH_PROTOCOL **Built) {
  if (!ReadFixedNode(Parameters, &ImpliedRamDiskLayout, Built)) {
    return FALSE;
  }
  // Built holds the new node only after ReadFixedNode succeeds, so the type is copied after that
  // check.
  CopyBytes(NodeFieldOf(*Built, RamDiskType), &RamDiskKinds[Kind].DiskType, sizeof(EFI_GUID));
  return TRUE;
}

}  // namespace

// The parameters are cut in written order, since each call moves the cursor on. A kind that is
// neither word is read as a number: 5 is stored as signature type 5, and the signature text is
// then ignored.
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseHD(CHAR16 *Text) {
  CHAR16 *Cursor = Text;
  CHAR16 *Partition = NextParameter(&Cursor);
  CHAR16 *Kind = NextParameter(&Cursor);
  CHAR16 *Signature = NextParameter(&Cursor);
  CHAR16 *Start = NextParameter(&Cursor);
  CHAR16 *Size = NextParameter(&Cursor);
  EFI_DEVICE_PATH_PROTOCOL *Node = NewNodeOf(NodeHardDrive);
  if (Node == nullptr) {
    return nullptr;
  }
  WriteField<HdPartition>(Node, NumberFromText(Partition));
  UINT8 *Field = NodeFieldOf(Node, HdSignature);
  if (TextIs(Kind, MbrWord)) {
    WriteField<HdFormat>(Node, HdSignatureMbr);
    WriteField<HdSignatureType>(Node, HdSignatureMbr);
    // The cast keeps the low 32 bits, so 0x100000001 is stored as 1. Only the first four bytes of
    // the signature field are written here.
    WriteUnaligned32(Field, (UINT32)NumberFromText(Signature));
  } else if (TextIs(Kind, GptWord)) {
    WriteField<HdFormat>(Node, HdSignatureGpt);
    WriteField<HdSignatureType>(Node, HdSignatureGpt);
    StoreGuid(Field, Signature);
  } else {
    // An unknown layout keeps no signature but records its kind as given.
    WriteField<HdSignatureType>(Node, NumberFromText(Kind));
  }
  WriteField<HdStart>(Node, NumberFromText(Start));
  WriteField<HdSize>(Node, NumberFromText(Size));
  return Node;
}

// The Take calls must keep the order of the keyword's parameters, as the cursor hands them out one
// after another; Finish decides the result.
extern "C" BOOLEAN ReadHD(const NodeParameters *Parameters, EFI_DEVICE_PATH_PROTOCOL **Built) {
  EFI_DEVICE_PATH_PROTOCOL *Node = NewFixedNodeOf(NodeHardDrive);
  if (Node == nullptr) {
    return FALSE;
  }
  ParameterCursor Cursor(*Parameters);
  WriteField<HdPartition>(Node, Cursor.TakeNumber(ParameterNumber));
  constexpr UINTN Words = sizeof(HdSignatureWords) / sizeof(HdSignatureWords[0]);
  // The word's position is added to the MBR code, so HdSignatureWords must follow the order of the
  // codes: position 0 gives 1 (MBR), position 1 gives 2 (GPT).
  UINT8 Type = (UINT8)(HdSignatureMbr + Cursor.TakeWord(HdSignatureWords, Words));
  WriteField<HdFormat>(Node, Type);
  WriteField<HdSignatureType>(Node, Type);
  UINT8 *Field = NodeFieldOf(Node, HdSignature);
  // Either branch takes exactly one parameter, which leaves the cursor at the start for the next
  // call.
  if (Type == HdSignatureGpt) {
    Cursor.TakeGuid(ParameterHdSignature, Field);
  } else {
    WriteUnaligned32(Field, (UINT32)Cursor.TakeNumber(ParameterHdSignature));
  }
  WriteField<HdStart>(Node, Cursor.TakeNumber(ParameterNumber));
  WriteField<HdSize>(Node, Cursor.TakeNumber(ParameterNumber));
  return Cursor.Finish(Node, Built);
}

FIXED_NODE_KEYWORD(CDROM, CdromLayout)

FIXED_NODE_KEYWORD(Media, MediaProtocolLayout)

FIXED_NODE_KEYWORD(Fv, FirmwareVolumeLayout)

FIXED_NODE_KEYWORD(FvFile, FirmwareFileLayout)

FIXED_NODE_KEYWORD(Offset, RelativeOffsetLayout)

FIXED_NODE_KEYWORD(RamDisk, RamDiskLayout)
// Each implied RAM disk's parser and reader, by its row of RamDiskKinds.
#define IMPLIED_RAM_DISK_KEYWORD(Letters)                              \
  extern "C" EFI_DEVICE_PATH_PROTOCOL *Parse##Letters(CHAR16 *Text) {  \
    return ParseImpliedRamDisk(Text, k##Letters);                      \
  }                                                                    \
  extern "C" BOOLEAN Read##Letters(const NodeParameters *Parameters,   \
                                   EFI_DEVICE_PATH_PROTOCOL **Built) { \
    return ReadImpliedRamDisk(Parameters, k##Letters, Built);          \
  }
IMPLIED_RAM_DISK_KEYWORD(VirtualDisk)
IMPLIED_RAM_DISK_KEYWORD(VirtualCD)
IMPLIED_RAM_DISK_KEYWORD(PersistentVirtualDisk)
IMPLIED_RAM_DISK_KEYWORD(PersistentVirtualCD)
#undef IMPLIED_RAM_DISK_KEYWORD
