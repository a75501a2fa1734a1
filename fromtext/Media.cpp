// Media nodes: partitions, firmware volumes and files, offsets and RAM disks.
#include "devpath/TextScan.h"
#include "devpath/Vocabulary.h"
#include "fromtext/FixedNode.h"
#include "fromtext/ParameterText.h"
#include "fromtext/Parsers.h"

namespace {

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
constexpr FixedNodeLayout ImpliedRamDiskLayout = {
    NodeRamDisk, 3, {Take(RamDiskStart), Take(RamDiskEnd), Take(RamDiskInstance)}};
static_assert(LayoutIsSound(CdromLayout) && LayoutIsSound(MediaProtocolLayout) &&
              LayoutIsSound(FirmwareFileLayout) && LayoutIsSound(FirmwareVolumeLayout) &&
              LayoutIsSound(RelativeOffsetLayout) && LayoutIsSound(RamDiskLayout) &&
              LayoutIsSound(ImpliedRamDiskLayout));

// The keywords with an implied disk type, in the order of RamDiskKinds.
enum RamDiskKindIndex : UINTN {
  kVirtualDisk,
  kVirtualCD,
  kPersistentVirtualDisk,
  kPersistentVirtualCD,
  kRamDiskKindCount
};
static_assert(kRamDiskKindCount == RAM_DISK_KIND_COUNT);

EFI_DEVICE_PATH_PROTOCOL *ParseImpliedRamDisk(CHAR16 *Text, RamDiskKindIndex Kind) {
  EFI_DEVICE_PATH_PROTOCOL *Node = ParseFixedNode(Text, &ImpliedRamDiskLayout);
  if (Node != nullptr) {
    CopyBytes(NodeFieldOf(Node, RamDiskType), &RamDiskKinds[Kind].DiskType, sizeof(EFI_GUID));
  }
  return Node;
}

}  // namespace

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

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseCDROM(CHAR16 *Text) {
  return ParseFixedNode(Text, &CdromLayout);
}

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseMedia(CHAR16 *Text) {
  return ParseFixedNode(Text, &MediaProtocolLayout);
}

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseFv(CHAR16 *Text) {
  return ParseFixedNode(Text, &FirmwareVolumeLayout);
}

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseFvFile(CHAR16 *Text) {
  return ParseFixedNode(Text, &FirmwareFileLayout);
}

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseOffset(CHAR16 *Text) {
  return ParseFixedNode(Text, &RelativeOffsetLayout);
}

extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseRamDisk(CHAR16 *Text) {
  return ParseFixedNode(Text, &RamDiskLayout);
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseVirtualDisk(CHAR16 *Text) {
  return ParseImpliedRamDisk(Text, kVirtualDisk);
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParseVirtualCD(CHAR16 *Text) {
  return ParseImpliedRamDisk(Text, kVirtualCD);
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParsePersistentVirtualDisk(CHAR16 *Text) {
  return ParseImpliedRamDisk(Text, kPersistentVirtualDisk);
}
extern "C" EFI_DEVICE_PATH_PROTOCOL *ParsePersistentVirtualCD(CHAR16 *Text) {
  return ParseImpliedRamDisk(Text, kPersistentVirtualCD);
}
