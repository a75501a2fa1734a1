// Media nodes: partitions, firmware volumes and files, offsets and RAM disks.
#include "devpath/TextScan.h"
#include "devpath/Vocabulary.h"
#include "fromtext/FixedNode.h"
#include "fromtext/ParameterText.h"
#include "fromtext/Parsers.h"

namespace {

constexpr FixedNodeLayout CdromLayout = {
    NodeCdrom, 3, {{4, 4, FIELD_NUMBER}, {8, 8, FIELD_NUMBER}, {16, 8, FIELD_NUMBER}}};
constexpr FixedNodeLayout MediaProtocolLayout = {NodeMediaProtocol, 1, {{4, 16, FIELD_GUID}}};
constexpr FixedNodeLayout FirmwareFileLayout = {NodeFirmwareFile, 1, {{4, 16, FIELD_GUID}}};
constexpr FixedNodeLayout FirmwareVolumeLayout = {NodeFirmwareVolume, 1, {{4, 16, FIELD_GUID}}};
constexpr FixedNodeLayout RelativeOffsetLayout = {
    NodeRelativeOffset, 2, {{8, 8, FIELD_NUMBER}, {16, 8, FIELD_NUMBER}}};
// "RamDisk" reads the disk type from a fourth parameter; the other RAM disk
// keywords take the first three and imply the type.
constexpr FixedNodeLayout RamDiskLayout = {
    NodeRamDisk,
    4,
    {{4, 8, FIELD_NUMBER}, {12, 8, FIELD_NUMBER}, {36, 2, FIELD_NUMBER}, {20, 16, FIELD_GUID}}};
constexpr FixedNodeLayout ImpliedRamDiskLayout = {
    NodeRamDisk, 3, {{4, 8, FIELD_NUMBER}, {12, 8, FIELD_NUMBER}, {36, 2, FIELD_NUMBER}}};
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
    CopyBytes((UINT8 *)Node + 20, &RamDiskKinds[Kind].DiskType, sizeof(EFI_GUID));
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
  UINT8 *Bytes = (UINT8 *)Node;
  WriteUnaligned32(Bytes + 4, (UINT32)TextToUintn(Partition));
  if (TextIs(Kind, MbrWord)) {
    Bytes[40] = Bytes[41] = HdSignatureMbr;
    WriteUnaligned32(Bytes + 24, (UINT32)TextToUintn(Signature));
  } else if (TextIs(Kind, GptWord)) {
    Bytes[40] = Bytes[41] = HdSignatureGpt;
    StoreGuid(Bytes + 24, Signature);
  } else {
    // An unknown layout keeps no signature but records its kind as given.
    Bytes[41] = (UINT8)TextToUintn(Kind);
  }
  WriteUnaligned64(Bytes + 8, TextToUintn(Start));
  WriteUnaligned64(Bytes + 16, TextToUintn(Size));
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
