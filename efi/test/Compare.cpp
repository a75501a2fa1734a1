// The comparison application: our device-path protocols beside the
// firmware's, in the firmware. devpath-protocols.efi must be loaded first
// with "--all", so that both sets are installed; ours is the set whose
// interfaces lie inside a loaded image. For every device path the firmware
// holds (each handle's, and this image's own file path) and for a set of
// real-world boot paths built by our from-text protocol, it prints:
// With the load option --presence-only it prints the first line alone.
//   @@protocols TO FROM UTILITIES       each "ours+firmware", "ours", "firmware" or "none"
//   @@path FIELDS                       one line per path, fields split by tabs:
//     index, origin (handle, image-file or text), the bytes in hex, then for
//     each flag pair (display-only, shortcuts) 00 01 10 11 the firmware's
//     text and ours, then for each pair the read-backs: ours of our text,
//     ours of the firmware's, ours of the firmware's with the '/' that
//     begins each of its instances taken out,
//     the firmware's of ours, the firmware's of its own
//   @@node FIELDS                       one line per node of each path but its
//     end nodes: path index, node number, the node's bytes, the firmware's
//     texts of the node alone for the four flag pairs, ours, then our
//     read-backs (ConvertTextToDeviceNode) of the firmware's four and of ours
//   @@util INDEX CHECK ours=... firmware=...   a utility that gave other bytes
//   @@utils INDEX CHECKS DIFFERENT
//   @@bad-input-taken INPUT | CALL     one of our protocols took a bad input
//   @@bad-inputs CALLS TAKEN
//   @@compare done PATHS
// Texts are escaped: '\' as "\\", and a character outside printable ASCII as
// "\uXXXX"; "\N" is a null result and "\X" a protocol the firmware lacks. A
// read-back is "=" when it gives the path's own bytes, else its bytes in hex.
#include "devpath/DevicePath.h"
#include "efi/test/BadInputs.h"
#include "efi/test/TestImage.h"
#include "print/FormatEngine.h"
#include "uefi/DevicePathProtocols.h"

namespace {

// Boot paths of the kinds firmware meets, beyond those U-Boot holds itself.
const CHAR16 *const BootPaths[] = {
    u"PciRoot(0x0)/Pci(0x1D,0x0)/USB(0x1,0x0)/"
    u"HD(1,GPT,0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9,0x800,0x100000)/\\EFI\\BOOT\\BOOTX64.EFI",
    u"PciRoot(0x0)/Pci(0x1D,0x0)/USB(0x1,0x0)/USB(0x2,0x0)/"
    u"HD(1,MBR,0x0005A1B2,0x3F,0x3B9AC1)/\\EFI\\BOOT\\BOOTX64.EFI",
    u"PciRoot(0x0)/Pci(0x14,0x0)/USB(0x0,0x0)/UsbHID(0xFFFF,0xFFFF,0x1,0x1)",
    u"PciRoot(0x0)/Pci(0x1B,0x0)/Pci(0x0,0x0)/NVMe(0x1,00-25-38-5B-91-B0-4C-2A)/"
    u"HD(1,GPT,C5A9B7E2-7F1B-4D6A-9C1E-2B3D4F5A6B7C,0x800,0x32000)/"
    u"\\EFI\\Microsoft\\Boot\\bootmgfw.efi",
    u"PciRoot(0x0)/Pci(0x17,0x0)/Sata(0x0,0xFFFF,0x0)/HD(2,MBR,0x1234ABCD,0x800,0x1000000)",
    u"PciRoot(0x0)/Pci(0x3,0x0)/Pci(0x0,0x0)/Scsi(0x0,0x0)/"
    u"HD(1,GPT,11111111-2222-3333-4444-555555555555,0x800,0x100000)/\\EFI\\ubuntu\\shimx64.efi",
    u"PciRoot(0x0)/Pci(0x1F,0x2)/Sata(0x1,0xFFFF,0x0)/CDROM(0x1,0x3A4,0x1000)",
    u"PciRoot(0x0)/Pci(0x1C,0x0)/Pci(0x0,0x0)/MAC(001B21AABBCC,0x0)/"
    u"IPv4(0.0.0.0,TCP,DHCP,0.0.0.0,0.0.0.0,0.0.0.0)",
    u"PciRoot(0x0)/Pci(0x1C,0x0)/Pci(0x0,0x0)/MAC(001B21AABBCC,0x1)/"
    u"IPv6(FE80:0000:0000:0000:021B:21FF:FEAA:BBCC,0x0,Static,"
    u"2001:0DB8:0000:0000:0000:0000:0000:0001,0x40,2001:0DB8:0000:0000:0000:0000:0000:00FE)",
    u"PciRoot(0x0)/Pci(0x1C,0x0)/Pci(0x0,0x0)/MAC(001B21AABBCC,0x1)/"
    u"IPv4(0.0.0.0,TCP,DHCP,0.0.0.0,0.0.0.0,0.0.0.0)/Dns(192.168.1.1)/"
    u"Uri(http://boot.example.com/grubx64.efi)",
    u"PciRoot(0x0)/Pci(0x1C,0x0)/Pci(0x0,0x0)/MAC(001B21AABBCC,0x0)/Vlan(100)/"
    u"IPv4(192.168.1.20,TCP,Static,192.168.1.10,192.168.1.1,255.255.255.0)",
    u"PciRoot(0x0)/Pci(0x1C,0x0)/Pci(0x0,0x0)/MAC(001B21AABBCC,0x0)/"
    u"IPv4(192.168.1.20,TCP,Static,192.168.1.10,192.168.1.1,255.255.255.0)/"
    u"iSCSI(iqn.2001-04.com.example:storage.disk1,0x1,0x0000000000000000,None,None,None,TCP)",
    u"PciRoot(0x0)/Pci(0x14,0x0)/USB(0x3,0x0)/Bluetooth(001122334455)",
    u"PciRoot(0x0)/Pci(0x1C,0x1)/Pci(0x0,0x0)/Wi-Fi(HomeNetwork)",
    u"PciRoot(0x0)/Pci(0x14,0x0)/USB(0x2,0x0)/UsbWwid(0x46D,0xC52B,0x0,\"4D5E6F\")",
    u"PciRoot(0x0)/Pci(0x1F,0x0)/Serial(0x0)/Uart(115200,8,N,1)/"
    u"VenMsg(E0C14753-F9BE-11D2-9A0C-0090273FC14D)",
    u"VirtualDisk(0x10000000,0x10FFFFFF,0)",
    u"Fv(7CB8BDC9-F8EB-4F34-AAEA-3EE4AF6516A1)/FvFile(462CAA21-7614-4503-836E-8AB6F4662331)",
    u"MemoryMapped(0xB,0xFFC00000,0xFFFFFFFF)/FvFile(7C04A583-9E3E-4F1C-AD65-E05268D0B4D1)",
    u"BBS(HD,Internal Disk,0x0)",
    u"HD(1,GPT,0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9,0x800,0x100000)/Offset(0x0,0x1FF)",
    u"Media(E0C14753-F9BE-11D2-9A0C-0090273FC14D)",
    u"PciRoot(0x0)/Pci(0x2,0x0)/AcpiAdr(0x80010100),PciRoot(0x0)/Pci(0x1F,0x0)/"
    u"Serial(0x0)/Uart(115200,8,N,1)/VenMsg(E0C14753-F9BE-11D2-9A0C-0090273FC14D)",
};

enum Side : UINT8 { Ours, Firmware, SideCount };
struct ProtocolSets {
  EFI_DEVICE_PATH_TO_TEXT_PROTOCOL *ToText[SideCount];
  EFI_DEVICE_PATH_FROM_TEXT_PROTOCOL *FromText[SideCount];
  EFI_DEVICE_PATH_UTILITIES_PROTOCOL *Utilities[SideCount];
};

// ---- the output line

constexpr UINTN LineCapacity = 32768;
CHAR16 gLine[LineCapacity];
UINTN gLength;
BOOLEAN gOverflow;

VOID Put(CHAR16 Character) {
  if (gLength + 1 < LineCapacity) {
    gLine[gLength++] = Character;
  } else {
    gOverflow = TRUE;
  }
}

VOID PutAscii(const CHAR8 *Text) {
  for (; *Text != 0; Text++) {
    Put((CHAR16)(UINT8)*Text);
  }
}

VOID PutNumber(UINT64 Value) {
  CHAR8 Digits[24];
  PrintToBuffer(Digits, sizeof Digits, 0, "%lu", Value);
  PutAscii(Digits);
}

VOID PutHex(const VOID *Bytes, UINTN Count) {
  static const CHAR8 Digits[] = "0123456789ABCDEF";
  for (UINTN Index = 0; Index < Count; Index++) {
    UINT8 Byte = ((const UINT8 *)Bytes)[Index];
    Put((CHAR16)Digits[Byte >> 4]);
    Put((CHAR16)Digits[Byte & 15]);
  }
}

VOID PutText(const CHAR16 *Text) {
  if (Text == nullptr) {
    PutAscii("\\N");
    return;
  }
  for (; *Text != 0; Text++) {
    if (*Text == u'\\') {
      PutAscii("\\\\");
    } else if (*Text >= 0x20 && *Text < 0x7F) {
      Put(*Text);
    } else {
      CHAR8 Escape[8];
      PrintToBuffer(Escape, sizeof Escape, 0, "\\u%04X", (UINT32)*Text);
      PutAscii(Escape);
    }
  }
}

VOID StartLine(const CHAR8 *Tag) {
  gLength = 0;
  gOverflow = FALSE;
  PutAscii("@@");
  PutAscii(Tag);
  Put(u' ');
}

VOID EndLine() {
  if (gOverflow) {
    MarkedLine("compare-error", "a line passed %lu characters", (UINT64)LineCapacity);
    return;
  }
  gLine[gLength] = 0;
  auto *Console = (EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL *)gSystemTable->ConOut;
  Console->OutputString(Console, gLine);
  Console->OutputString(Console, u"\r\n");
}

// ---- finding both sets of protocols

struct ImageRange {
  UINTN Base;
  UINTN Size;
};

BOOLEAN InAnImage(const VOID *Interface, const ImageRange *Images, UINTN Count) {
  for (UINTN Index = 0; Index < Count; Index++) {
    if ((UINTN)Interface - Images[Index].Base < Images[Index].Size) {
      return TRUE;
    }
  }
  return FALSE;
}

// Each protocol on every handle that carries it: ours lies in a loaded
// image other than this one, the firmware's in the firmware itself.
VOID FindProtocols(EFI_HANDLE Self, ProtocolSets *Sets) {
  ImageRange Images[64];
  UINTN ImageCount = 0;
  UINTN Count = 0;
  EFI_HANDLE *Handles = nullptr;
  if (!EFI_ERROR(gBootServices->LocateHandleBuffer(ByProtocol, &gEfiLoadedImageProtocolGuid,
                                                   nullptr, &Count, &Handles))) {
    for (UINTN Index = 0; Index < Count && ImageCount < 64; Index++) {
      EFI_LOADED_IMAGE_PROTOCOL *Image = nullptr;
      if (Handles[Index] != Self &&
          !EFI_ERROR(gBootServices->HandleProtocol(Handles[Index], &gEfiLoadedImageProtocolGuid,
                                                   (VOID **)&Image))) {
        Images[ImageCount++] = {(UINTN)Image->ImageBase, (UINTN)Image->ImageSize};
      }
    }
    PoolFree(Handles);
  }
  const EFI_GUID *Guids[] = {&gEfiDevicePathToTextProtocolGuid, &gEfiDevicePathFromTextProtocolGuid,
                             &gEfiDevicePathUtilitiesProtocolGuid};
  VOID **Slots[] = {(VOID **)Sets->ToText, (VOID **)Sets->FromText, (VOID **)Sets->Utilities};
  for (UINTN Kind = 0; Kind < 3; Kind++) {
    Count = 0;
    Handles = nullptr;
    if (EFI_ERROR(gBootServices->LocateHandleBuffer(ByProtocol, Guids[Kind], nullptr, &Count,
                                                    &Handles))) {
      continue;
    }
    for (UINTN Index = 0; Index < Count; Index++) {
      VOID *Interface = nullptr;
      if (!EFI_ERROR(gBootServices->HandleProtocol(Handles[Index], Guids[Kind], &Interface))) {
        Slots[Kind][InAnImage(Interface, Images, ImageCount) ? Ours : Firmware] = Interface;
      }
    }
    PoolFree(Handles);
  }
}

const CHAR8 *Presence(const VOID *const Pair[SideCount]) {
  if (Pair[Ours] != nullptr) {
    return Pair[Firmware] != nullptr ? "ours+firmware" : "ours";
  }
  return Pair[Firmware] != nullptr ? "firmware" : "none";
}

// ---- one path

UINTN gUtilityChecks;
UINTN gUtilityDifferences;

VOID FreeIf(VOID *Block) {
  if (Block != nullptr) {
    PoolFree(Block);
  }
}

BOOLEAN SamePath(const EFI_DEVICE_PATH_PROTOCOL *Path, UINTN Size,
                 const EFI_DEVICE_PATH_PROTOCOL *Other, UINTN OtherSize) {
  return Path != nullptr && Other != nullptr && Size == OtherSize && SameBytes(Path, Other, Size);
}

// "=" when the text reads back as the path, else the bytes it gives.
VOID PutReadBack(EFI_DEVICE_PATH_FROM_TEXT_PROTOCOL *FromText,
                 EFI_DEVICE_PATH_UTILITIES_PROTOCOL *Measure, const CHAR16 *Text,
                 const EFI_DEVICE_PATH_PROTOCOL *Path, UINTN Size) {
  Put(u'\t');
  if (FromText == nullptr) {
    PutAscii("\\X");
    return;
  }
  EFI_DEVICE_PATH_PROTOCOL *Back =
      Text == nullptr ? nullptr : FromText->ConvertTextToDevicePath(Text);
  if (Back == nullptr) {
    PutAscii("\\N");
    return;
  }
  UINTN BackSize = Measure->GetDevicePathSize(Back);
  if (SamePath(Path, Size, Back, BackSize)) {
    Put(u'=');
  } else {
    PutHex(Back, BackSize);
  }
  PoolFree(Back);
}

// The same for one node, through ConvertTextToDeviceNode.
VOID PutNodeReadBack(EFI_DEVICE_PATH_FROM_TEXT_PROTOCOL *FromText, const CHAR16 *Text,
                     const EFI_DEVICE_PATH_PROTOCOL *Node) {
  Put(u'\t');
  EFI_DEVICE_PATH_PROTOCOL *Back =
      Text == nullptr ? nullptr : FromText->ConvertTextToDeviceNode(Text);
  if (Back == nullptr) {
    PutAscii("\\N");
    return;
  }
  if (NodeLength(Back) == NodeLength(Node) && SameBytes(Back, Node, NodeLength(Node))) {
    Put(u'=');
  } else {
    PutHex(Back, NodeLength(Back));
  }
  PoolFree(Back);
}

// One line for each node of the path but its end nodes: both sides' texts of
// the node alone in the four flag pairs, then our read-backs of the
// firmware's texts and of ours.
VOID PrintNodes(const ProtocolSets &Sets, UINTN Index, const EFI_DEVICE_PATH_PROTOCOL *Path) {
  UINTN Number = 0;
  for (const EFI_DEVICE_PATH_PROTOCOL *Node = Path;
       !(Node->Type == END_DEVICE_PATH_TYPE && Node->SubType == END_ENTIRE_DEVICE_PATH_SUBTYPE);
       Node = (const EFI_DEVICE_PATH_PROTOCOL *)((const UINT8 *)Node + NodeLength(Node))) {
    if (Node->Type == END_DEVICE_PATH_TYPE) {
      continue;
    }
    CHAR16 *Texts[4][SideCount] = {};
    for (UINTN Flags = 0; Flags < 4; Flags++) {
      for (UINTN Side = 0; Side < SideCount; Side++) {
        if (Sets.ToText[Side] != nullptr) {
          Texts[Flags][Side] =
              Sets.ToText[Side]->ConvertDeviceNodeToText(Node, (Flags & 2) != 0, (Flags & 1) != 0);
        }
      }
    }
    StartLine("node");
    PutNumber(Index);
    Put(u'\t');
    PutNumber(Number++);
    Put(u'\t');
    PutHex(Node, NodeLength(Node));
    constexpr Side Order[] = {Firmware, Ours};
    for (Side Side : Order) {
      for (UINTN Flags = 0; Flags < 4; Flags++) {
        Put(u'\t');
        if (Sets.ToText[Side] == nullptr) {
          PutAscii("\\X");
        } else {
          PutText(Texts[Flags][Side]);
        }
      }
    }
    for (Side Side : Order) {
      for (UINTN Flags = 0; Flags < 4; Flags++) {
        PutNodeReadBack(Sets.FromText[Ours], Texts[Flags][Side], Node);
      }
    }
    EndLine();
    for (UINTN Flags = 0; Flags < 4; Flags++) {
      FreeIf(Texts[Flags][Ours]);
      FreeIf(Texts[Flags][Firmware]);
    }
  }
}

// A copy of the text without the '/' at its start and after each ',' between
// instances; null for null or when the pool is out.
CHAR16 *WithoutLeadingSlashes(const CHAR16 *Text) {
  if (Text == nullptr) {
    return nullptr;
  }
  UINTN Length = 0;
  while (Text[Length] != 0) {
    Length++;
  }
  auto *Copy = (CHAR16 *)PoolAllocate((Length + 1) * sizeof(CHAR16));
  if (Copy == nullptr) {
    return nullptr;
  }
  UINTN Kept = 0;
  UINTN Depth = 0;
  BOOLEAN InstanceStart = TRUE;
  for (UINTN Index = 0; Index < Length; Index++) {
    CHAR16 Character = Text[Index];
    if (!(InstanceStart && Character == u'/')) {
      Copy[Kept++] = Character;
    }
    Depth += Character == u'(' ? 1 : 0;
    Depth -= Character == u')' && Depth != 0 ? 1 : 0;
    InstanceStart = Depth == 0 && Character == u',';
  }
  Copy[Kept] = 0;
  return Copy;
}

VOID PrintPath(const ProtocolSets &Sets, UINTN Index, const CHAR8 *Origin,
               const EFI_DEVICE_PATH_PROTOCOL *Path) {
  EFI_DEVICE_PATH_UTILITIES_PROTOCOL *Measure = Sets.Utilities[Ours];
  UINTN Size = Measure->GetDevicePathSize(Path);
  CHAR16 *Texts[4][SideCount] = {};
  for (UINTN Flags = 0; Flags < 4; Flags++) {
    for (UINTN Side = 0; Side < SideCount; Side++) {
      if (Sets.ToText[Side] != nullptr) {
        Texts[Flags][Side] =
            Sets.ToText[Side]->ConvertDevicePathToText(Path, (Flags & 2) != 0, (Flags & 1) != 0);
      }
    }
  }
  StartLine("path");
  PutNumber(Index);
  Put(u'\t');
  PutAscii(Origin);
  Put(u'\t');
  PutHex(Path, Size);
  for (UINTN Flags = 0; Flags < 4; Flags++) {
    Put(u'\t');
    if (Sets.ToText[Firmware] == nullptr) {
      PutAscii("\\X");
    } else {
      PutText(Texts[Flags][Firmware]);
    }
    Put(u'\t');
    PutText(Texts[Flags][Ours]);
  }
  for (UINTN Flags = 0; Flags < 4; Flags++) {
    CHAR16 *Theirs = Texts[Flags][Firmware];
    PutReadBack(Sets.FromText[Ours], Measure, Texts[Flags][Ours], Path, Size);
    PutReadBack(Sets.FromText[Ours], Measure, Theirs, Path, Size);
    CHAR16 *Slashless = WithoutLeadingSlashes(Theirs);
    PutReadBack(Sets.FromText[Ours], Measure, Slashless, Path, Size);
    FreeIf(Slashless);
    PutReadBack(Sets.FromText[Firmware], Measure, Texts[Flags][Ours], Path, Size);
    PutReadBack(Sets.FromText[Firmware], Measure, Theirs, Path, Size);
  }
  EndLine();
  for (UINTN Flags = 0; Flags < 4; Flags++) {
    FreeIf(Texts[Flags][Ours]);
    FreeIf(Texts[Flags][Firmware]);
  }
}

// One utility on both sides: the same Sizes[side] bytes, or a line that
// shows both. A size of ~0 is measured by our GetDevicePathSize.
VOID CompareResult(UINTN Index, const CHAR8 *Check, EFI_DEVICE_PATH_PROTOCOL *Results[SideCount],
                   UINTN Sizes[SideCount], EFI_DEVICE_PATH_UTILITIES_PROTOCOL *Measure) {
  for (UINTN Side = 0; Side < SideCount; Side++) {
    if (Results[Side] == nullptr) {
      Sizes[Side] = 0;
    } else if (Sizes[Side] == ~(UINTN)0) {
      Sizes[Side] = Measure->GetDevicePathSize(Results[Side]);
    }
  }
  gUtilityChecks++;
  BOOLEAN Same = (Results[Ours] == nullptr && Results[Firmware] == nullptr) ||
                 SamePath(Results[Ours], Sizes[Ours], Results[Firmware], Sizes[Firmware]);
  if (!Same) {
    gUtilityDifferences++;
    StartLine("util");
    PutNumber(Index);
    Put(u' ');
    PutAscii(Check);
    for (UINTN Side = 0; Side < SideCount; Side++) {
      PutAscii(Side == Ours ? " ours=" : " firmware=");
      if (Results[Side] == nullptr) {
        PutAscii("\\N");
      } else {
        PutHex(Results[Side], Sizes[Side]);
      }
    }
    EndLine();
  }
  FreeIf(Results[Ours]);
  FreeIf(Results[Firmware]);
}

VOID CompareNumber(UINTN Index, const CHAR8 *Check, UINT64 Values[SideCount]) {
  gUtilityChecks++;
  if (Values[Ours] != Values[Firmware]) {
    gUtilityDifferences++;
    StartLine("util");
    PutNumber(Index);
    Put(u' ');
    PutAscii(Check);
    PutAscii(" ours=");
    PutNumber(Values[Ours]);
    PutAscii(" firmware=");
    PutNumber(Values[Firmware]);
    EndLine();
  }
}

using Path = const EFI_DEVICE_PATH_PROTOCOL *;
using Utilities = EFI_DEVICE_PATH_UTILITIES_PROTOCOL *;

// The calls made on both sides for each path, with a second path (Other)
// whose first node is also the node to append.
struct PathCheck {
  const CHAR8 *Name;
  EFI_DEVICE_PATH_PROTOCOL *(*Call)(Utilities U, Path This, Path Other);
};
const PathCheck PathChecks[] = {
    {"DuplicateDevicePath",
     [](Utilities U, Path This, Path) { return U->DuplicateDevicePath(This); }},
    {"AppendDevicePath(path,other)",
     [](Utilities U, Path This, Path Other) { return U->AppendDevicePath(This, Other); }},
    {"AppendDevicePath(null,path)",
     [](Utilities U, Path This, Path) { return U->AppendDevicePath(nullptr, This); }},
    {"AppendDevicePath(path,null)",
     [](Utilities U, Path This, Path) { return U->AppendDevicePath(This, nullptr); }},
    {"AppendDevicePath(null,null)",
     [](Utilities U, Path, Path) { return U->AppendDevicePath(nullptr, nullptr); }},
    {"AppendDeviceNode(path,node)",
     [](Utilities U, Path This, Path Other) { return U->AppendDeviceNode(This, Other); }},
    {"AppendDeviceNode(null,node)",
     [](Utilities U, Path, Path Other) { return U->AppendDeviceNode(nullptr, Other); }},
    {"AppendDeviceNode(path,null)",
     [](Utilities U, Path This, Path) { return U->AppendDeviceNode(This, nullptr); }},
    {"AppendDevicePathInstance(null,path)",
     [](Utilities U, Path This, Path) { return U->AppendDevicePathInstance(nullptr, This); }},
    // A node of just a header, so no field is left to either side.
    {"CreateDeviceNode header",
     [](Utilities U, Path This, Path) {
       return U->CreateDeviceNode(This->Type, This->SubType, 4);
     }},
};
struct NumberCheck {
  const CHAR8 *Name;
  UINT64 (*Call)(Utilities U, Path This);
};
const NumberCheck NumberChecks[] = {
    {"GetDevicePathSize",
     [](Utilities U, Path This) { return (UINT64)U->GetDevicePathSize(This); }},
    {"IsDevicePathMultiInstance",
     [](Utilities U, Path This) { return (UINT64)U->IsDevicePathMultiInstance(This); }},
};

// Both sides walk the same multi-instance path: the copies, their sizes and
// where each leaves the walk.
VOID CompareInstanceWalk(Utilities const *U, UINTN Index, EFI_DEVICE_PATH_PROTOCOL *Walked) {
  EFI_DEVICE_PATH_PROTOCOL *Next[SideCount] = {Walked, Walked};
  for (UINTN Instance = 0; Instance < 4 && (Next[Ours] != nullptr || Next[Firmware] != nullptr);
       Instance++) {
    EFI_DEVICE_PATH_PROTOCOL *Copies[SideCount];
    UINTN Sizes[SideCount];
    UINT64 Numbers[SideCount];
    for (UINTN Side = 0; Side < SideCount; Side++) {
      Sizes[Side] = 0;
      Copies[Side] = Next[Side] == nullptr
                         ? nullptr
                         : U[Side]->GetNextDevicePathInstance(&Next[Side], &Sizes[Side]);
      Numbers[Side] = Sizes[Side];
    }
    CompareNumber(Index, "GetNextDevicePathInstance size", Numbers);
    // By the size each side gave: a copy may lack its end-of-entire-path node.
    CompareResult(Index, "GetNextDevicePathInstance copy", Copies, Sizes, U[Ours]);
    for (UINTN Side = 0; Side < SideCount; Side++) {
      Numbers[Side] = Next[Side] == nullptr ? 0 : (UINTN)Next[Side] - (UINTN)Walked + 1;
    }
    CompareNumber(Index, "GetNextDevicePathInstance next offset+1", Numbers);
  }
}

VOID CompareUtilities(const ProtocolSets &Sets, UINTN Index, Path This, Path Other) {
  Utilities const *U = Sets.Utilities;
  gUtilityChecks = 0;
  gUtilityDifferences = 0;
  for (const NumberCheck &Check : NumberChecks) {
    UINT64 Values[SideCount] = {Check.Call(U[Ours], This), Check.Call(U[Firmware], This)};
    CompareNumber(Index, Check.Name, Values);
  }
  for (const PathCheck &Check : PathChecks) {
    EFI_DEVICE_PATH_PROTOCOL *Results[SideCount] = {Check.Call(U[Ours], This, Other),
                                                    Check.Call(U[Firmware], This, Other)};
    UINTN Sizes[SideCount] = {~(UINTN)0, ~(UINTN)0};
    if (Results[Ours] != nullptr && Results[Firmware] != nullptr &&
        NodeLength(Results[Ours]) == 4) {
      Sizes[Ours] = Sizes[Firmware] = 4;  // a created node, not a path
    }
    CompareResult(Index, Check.Name, Results, Sizes, U[Ours]);
  }
  // Three instances, the path, the other and the path again, built by ours;
  // an instance appended is one instance, so a multi-instance path is not.
  if (!U[Ours]->IsDevicePathMultiInstance(This) && !U[Ours]->IsDevicePathMultiInstance(Other)) {
    EFI_DEVICE_PATH_PROTOCOL *Two = U[Ours]->AppendDevicePathInstance(This, Other);
    EFI_DEVICE_PATH_PROTOCOL *Results[SideCount] = {
        U[Ours]->AppendDevicePathInstance(Two, This),
        U[Firmware]->AppendDevicePathInstance(Two, This)};
    UINTN Sizes[SideCount] = {~(UINTN)0, ~(UINTN)0};
    EFI_DEVICE_PATH_PROTOCOL *Three = U[Ours]->DuplicateDevicePath(Results[Ours]);
    CompareResult(Index, "AppendDevicePathInstance(two,path)", Results, Sizes, U[Ours]);
    UINT64 Multi[SideCount] = {U[Ours]->IsDevicePathMultiInstance(Three),
                               U[Firmware]->IsDevicePathMultiInstance(Three)};
    CompareNumber(Index, "IsDevicePathMultiInstance(three)", Multi);
    if (Three != nullptr) {
      CompareInstanceWalk(U, Index, Three);
    }
    FreeIf(Two);
    FreeIf(Three);
  } else {
    EFI_DEVICE_PATH_PROTOCOL *Walked = U[Ours]->DuplicateDevicePath(This);
    CompareInstanceWalk(U, Index, Walked);
    FreeIf(Walked);
  }
  StartLine("utils");
  PutNumber(Index);
  Put(u' ');
  PutNumber(gUtilityChecks);
  Put(u' ');
  PutNumber(gUtilityDifferences);
  EndLine();
}

VOID TellBadInput(const CHAR8 *Input, const CHAR8 *Call, BOOLEAN Refused, VOID *Context) {
  if (!Refused) {
    MarkedLine("bad-input-taken", "%a | %a", Input, Call);
  }
  (*(UINTN *)Context)++;
}

}  // namespace

extern "C" EFI_STATUS EFIAPI CompareEntry(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE *SystemTable) {
  StartTestImage(SystemTable);
  OptionWords Words;
  if (EFI_ERROR(ReadOptionWords(ImageHandle, &Words)) || Words.Count > 1 ||
      (Words.Count == 1 && !SameText(Words.Words[0], "--presence-only"))) {
    MarkedLine("compare-error", "the only option is --presence-only");
    return EFI_INVALID_PARAMETER;
  }
  ProtocolSets Sets = {};
  FindProtocols(ImageHandle, &Sets);
  MarkedLine("protocols", "%a %a %a", Presence((const VOID *const *)Sets.ToText),
             Presence((const VOID *const *)Sets.FromText),
             Presence((const VOID *const *)Sets.Utilities));
  if (Words.Count == 1) {
    MarkedLine("compare", "done 0");
    return EFI_SUCCESS;
  }
  if (Sets.ToText[Ours] == nullptr || Sets.FromText[Ours] == nullptr ||
      Sets.Utilities[Ours] == nullptr) {
    MarkedLine("compare-error",
               "our protocols are not installed (load devpath-protocols.efi --all)");
    return EFI_NOT_FOUND;
  }

  // The paths: every handle's, this image's file path, then the boot paths.
  constexpr UINTN MaxPaths = 256;
  const EFI_DEVICE_PATH_PROTOCOL *Paths[MaxPaths];
  const CHAR8 *Origins[MaxPaths];
  UINTN PathCount = 0;
  UINTN Count = 0;
  EFI_HANDLE *Handles = nullptr;
  if (!EFI_ERROR(gBootServices->LocateHandleBuffer(ByProtocol, &gEfiDevicePathProtocolGuid, nullptr,
                                                   &Count, &Handles))) {
    for (UINTN Index = 0; Index < Count && PathCount < MaxPaths; Index++) {
      VOID *Path = nullptr;
      if (!EFI_ERROR(
              gBootServices->HandleProtocol(Handles[Index], &gEfiDevicePathProtocolGuid, &Path)) &&
          Path != nullptr) {
        Origins[PathCount] = "handle";
        Paths[PathCount++] = (const EFI_DEVICE_PATH_PROTOCOL *)Path;
      }
    }
    PoolFree(Handles);
  }
  EFI_LOADED_IMAGE_PROTOCOL *Self = nullptr;
  if (!EFI_ERROR(gBootServices->HandleProtocol(ImageHandle, &gEfiLoadedImageProtocolGuid,
                                               (VOID **)&Self)) &&
      Self->FilePath != nullptr && PathCount < MaxPaths) {
    Origins[PathCount] = "image-file";
    Paths[PathCount++] = (const EFI_DEVICE_PATH_PROTOCOL *)Self->FilePath;
  }
  UINTN Held = PathCount;
  for (const CHAR16 *Text : BootPaths) {
    EFI_DEVICE_PATH_PROTOCOL *Built = Sets.FromText[Ours]->ConvertTextToDevicePath(Text);
    if (Built == nullptr) {
      MarkedLine("compare-error", "our from-text protocol refused a boot path");
      return EFI_ABORTED;
    }
    Origins[PathCount] = "text";
    Paths[PathCount++] = Built;
  }
  for (UINTN Index = 0; Index < PathCount; Index++) {
    PrintPath(Sets, Index, Origins[Index], Paths[Index]);
    PrintNodes(Sets, Index, Paths[Index]);
    if (Sets.Utilities[Firmware] != nullptr) {
      CompareUtilities(Sets, Index, Paths[Index], Paths[(Index + 1) % PathCount]);
    }
  }
  for (UINTN Index = Held; Index < PathCount; Index++) {
    PoolFree((VOID *)Paths[Index]);
  }

  DevicePathProtocolSet Mine = {Sets.ToText[Ours], Sets.FromText[Ours], Sets.Utilities[Ours]};
  UINTN Calls = 0;
  UINTN Taken = FeedBadInputs(&Mine, TellBadInput, &Calls);
  MarkedLine("bad-inputs", "%lu %lu", (UINT64)Calls, (UINT64)Taken);
  MarkedLine("compare", "done %lu", (UINT64)PathCount);
  return EFI_SUCCESS;
}
