/*
 * Feeds null pointers, malformed paths, malformed single nodes and unconvertible texts to the
 * device-path protocols, and counts the calls that accept one. FeedBadInputs goes through the
 * tables in turn, building each bad path in the pool, and passes the input to the feeding helpers.
 * They share one Feeder, whose Input must be set before the calls it labels. Each verdict ends in
 * Tell, which counts an acceptance and reports either way. If the pool runs out, the run stops
 * there and gives ~0 in place of the count.
 */
#include "efi/test/BadInputs.h"

#include "devpath/DevicePath.h"
#include "protocols/DevicePathProtocols.h"

namespace {

// PciRoot(0x0)/Pci(0x1F,0x0), and a Pci node, to pair with the bad inputs.
constexpr UINT8 GoodPath[] = {0x02, 0x01, 0x0C, 0x00, 0xD0, 0x41, 0x03, 0x0A, 0x00, 0x00, 0x00,
                              0x00, 0x01, 0x01, 0x06, 0x00, 0x00, 0x1F, 0x7F, 0xFF, 0x04, 0x00};
constexpr UINT8 GoodNode[] = {0x01, 0x01, 0x06, 0x00, 0x00, 0x02};

// Bytes 2 and 3 of a node hold its length, low byte first: 6 here, 4 in END_ENTIRE. Each array
// below spoils one length. A proper end node still follows it, except in EndLength0 and
// EndLength3, where the end node is itself the spoiled one.
#define PCI_1F 0x01, 0x01, 0x06, 0x00, 0x00, 0x1F
#define END_ENTIRE 0x7F, 0xFF, 0x04, 0x00
// A walk that steps by the stored length would stay on this node forever.
constexpr UINT8 FirstLength0[] = {0x01, 0x01, 0x00, 0x00, END_ENTIRE};
constexpr UINT8 FirstLength1[] = {0x01, 0x01, 0x01, 0x00, END_ENTIRE};
constexpr UINT8 FirstLength3[] = {0x01, 0x01, 0x03, 0x00, END_ENTIRE};
constexpr UINT8 SecondLength2[] = {PCI_1F, 0x03, 0x0B, 0x02, 0x00, END_ENTIRE};
constexpr UINT8 EndLength0[] = {PCI_1F, 0x7F, 0xFF, 0x00, 0x00};
constexpr UINT8 EndLength3[] = {0x7F, 0xFF, 0x03, 0x00};
constexpr UINT8 InstanceEndLength0[] = {PCI_1F, 0x7F, 0x01, 0x00, 0x00, END_ENTIRE};
// The first instance, a Pci node and its end-of-instance node, is sound; only the node after them
// is bad, hence the row's GoodInstances of 1.
constexpr UINT8 SecondInstanceLength1[] = {PCI_1F, 0x7F, 0x01, 0x04, 0x00,
                                           0x04,   0x04, 0x01, 0x00, END_ENTIRE};
#undef PCI_1F
#undef END_ENTIRE

// Paths that fill the bound's bytes exactly, so that one byte more is past the buffer.
enum class Filled : UINT8 {
  // The row's own Bytes are copied and nothing is filled in.
  No,
  NoEnd,     /* nodes up to the bound and no end node */
  NodePast,  /* the last node's length runs 4 bytes past the bound */
  HeaderCut, /* 2 bytes are left for the last header */
};
// Small enough that the longest length written, 0x8000 + 4 for NodePast, still fits the 16-bit
// field.
constexpr UINTN FillNode = 0x8000;
static_assert(MaxDevicePathSize % FillNode == 0, "the filling nodes end at the bound");

struct BadPathRow {
  const CHAR8 *Name;
  const UINT8 *Bytes;
  // The size of the pool block to build. Filled rows have null Bytes and take the whole bound,
  // which must be a multiple of FillNode for BuildPath to recognise the last node.
  UINTN Size;
  Filled Fill;
  UINTN GoodInstances; /* copies GetNextDevicePathInstance gives before the bad one */
};
// Bytes has to be the array itself, since sizeof on a pointer would give the pointer's size.
#define LITERAL(Name, Bytes, Good) \
  { Name, Bytes, sizeof(Bytes), Filled::No, Good }
const BadPathRow BadPaths[] = {
    LITERAL("first node length 0", FirstLength0, 0),
    LITERAL("first node length 1", FirstLength1, 0),
    LITERAL("first node length 3", FirstLength3, 0),
    LITERAL("second node length 2", SecondLength2, 0),
    LITERAL("end node length 0", EndLength0, 0),
    LITERAL("end node length 3 alone", EndLength3, 0),
    LITERAL("end-of-instance node length 0", InstanceEndLength0, 0),
    LITERAL("second instance's node length 1", SecondInstanceLength1, 1),
    {"no end node within the bound", nullptr, MaxDevicePathSize, Filled::NoEnd, 0},
    {"last node runs past the bound", nullptr, MaxDevicePathSize, Filled::NodePast, 0},
    {"last header cut by the bound", nullptr, MaxDevicePathSize, Filled::HeaderCut, 0},
};
#undef LITERAL

// Nodes read alone: only the header says how long they are.
const BadPathRow BadNodes[] = {
    {"node length 0", FirstLength0, sizeof FirstLength0, Filled::No, 0},
    {"node length 1", FirstLength1, sizeof FirstLength1, Filled::No, 0},
    {"node length 3", FirstLength3, sizeof FirstLength3, Filled::No, 0},
};

// Texts that convert neither as a path nor as a node, and texts that are a
// path but not one node.
struct TextRow {
  const CHAR8 *Name;
  const CHAR16 *Text;
};
const TextRow BadTexts[] = {
    {"text \"Pci(\", unbalanced", u"Pci("},
    {"text \"Pci(0,0))\", a stray ')'", u"Pci(0,0))"},
    {"text \")\"", u")"},
    {"text \"NoSuchKeyword(1)\"", u"NoSuchKeyword(1)"},
    {"text \"PciRoot(0)/\", an empty last node", u"PciRoot(0)/"},
    {"text \"PciRoot(0)//Pci(0,0)\", an empty node", u"PciRoot(0)//Pci(0,0)"},
    {"text \",\", empty instances", u","},
};
// Fed with AsPath FALSE, because converting one of these as a path is not a failure to refuse.
const TextRow NotOneNode[] = {
    {"text \"\" as a node", u""},
    {"text \"Path(0x7F,0xFF)\" as a node", u"Path(0x7F,0xFF)"},
    {"text \"PciRoot(0)/Pci(0,0)\" as a node", u"PciRoot(0)/Pci(0,0)"},
    {"text \"Pci(0,0),Pci(1,0)\" as a node", u"Pci(0,0),Pci(1,0)"},
};

struct Feeder {
  const DevicePathProtocolSet *Protocols;
  BadInputReport Report;
  VOID *Context;
  const CHAR8 *Input;
  UINTN Accepted;
};

// Refused is the verdict, not the raw result, so callers whose call returns a size or a BOOLEAN
// compare it first.
VOID Tell(Feeder *F, const CHAR8 *Call, BOOLEAN Refused) {
  if (!Refused) {
    F->Accepted++;
  }
  F->Report(F->Input, Call, Refused, F->Context);
}

// For calls that return a pool block: an unexpected result is freed before it is reported, and
// afterwards the pointer is only compared with null.
VOID ExpectNull(Feeder *F, const CHAR8 *Call, VOID *Result) {
  if (Result != nullptr) {
    PoolFree(Result);
  }
  Tell(F, Call, Result == nullptr);
}

// Tries the four flag pairs: bit 0 of Flags is shortcuts and bit 1 is display, so Flags 2 is
// display alone. Names is in the same order. Whole selects both the call and the row of Names, so
// it must be exactly 0 or 1.
VOID NodeToTextAllFlags(Feeder *F, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN Whole) {
  static const CHAR8 *const Names[2][4] = {
      {"ConvertDeviceNodeToText", "ConvertDeviceNodeToText shortcuts",
       "ConvertDeviceNodeToText display", "ConvertDeviceNodeToText display shortcuts"},
      {"ConvertDevicePathToText", "ConvertDevicePathToText shortcuts",
       "ConvertDevicePathToText display", "ConvertDevicePathToText display shortcuts"}};
  for (UINTN Flags = 0; Flags < 4; Flags++) {
    BOOLEAN Display = (Flags & 2) != 0;
    BOOLEAN Shortcuts = (Flags & 1) != 0;
    EFI_DEVICE_PATH_TO_TEXT_PROTOCOL *ToText = F->Protocols->ToText;
    ExpectNull(F, Names[Whole][Flags],
               Whole ? ToText->ConvertDevicePathToText(Node, Display, Shortcuts)
                     : ToText->ConvertDeviceNodeToText(Node, Display, Shortcuts));
  }
}

// Bad must be a path whose fault lies after GoodInstances sound instances. Where a call takes two
// paths, the bad one is tried on each side of a good one, so that both arguments are covered.
VOID FeedPath(Feeder *F, const EFI_DEVICE_PATH_PROTOCOL *Bad, UINTN GoodInstances) {
  EFI_DEVICE_PATH_UTILITIES_PROTOCOL *U = F->Protocols->Utilities;
  const auto *Good = (const EFI_DEVICE_PATH_PROTOCOL *)GoodPath;
  const auto *Node = (const EFI_DEVICE_PATH_PROTOCOL *)GoodNode;
  NodeToTextAllFlags(F, Bad, TRUE);
  Tell(F, "GetDevicePathSize", U->GetDevicePathSize(Bad) == 0);
  ExpectNull(F, "DuplicateDevicePath", U->DuplicateDevicePath(Bad));
  ExpectNull(F, "AppendDevicePath(bad, good)", U->AppendDevicePath(Bad, Good));
  ExpectNull(F, "AppendDevicePath(good, bad)", U->AppendDevicePath(Good, Bad));
  ExpectNull(F, "AppendDeviceNode(bad, node)", U->AppendDeviceNode(Bad, Node));
  ExpectNull(F, "AppendDevicePathInstance(bad, good)", U->AppendDevicePathInstance(Bad, Good));
  ExpectNull(F, "AppendDevicePathInstance(good, bad)", U->AppendDevicePathInstance(Good, Bad));
  Tell(F, "IsDevicePathMultiInstance", !U->IsDevicePathMultiInstance(Bad));
  // The instances before the bad one are copied; the bad one gives null.
  auto *Next = (EFI_DEVICE_PATH_PROTOCOL *)Bad;
  BOOLEAN Walk = TRUE;
  for (UINTN Instance = 0; Instance <= GoodInstances && Walk; Instance++) {
    // Starts at 1 so that the 0 required with the null copy has to be written by the call.
    UINTN Size = 1;
    EFI_DEVICE_PATH_PROTOCOL *Copy = U->GetNextDevicePathInstance(&Next, &Size);
    if (Instance == GoodInstances) {
      Walk = Copy == nullptr && Size == 0;
    } else {
      // A sound instance must also leave Next set, as the bad one is still to come. With
      // GoodInstances 1, pass 0 expects a copy and pass 1 expects null and size 0; a failure on
      // pass 0 ends the loop.
      Walk = Copy != nullptr && Next != nullptr;
    }
    if (Copy != nullptr) {
      PoolFree(Copy);
    }
  }
  // The whole walk counts as one call, however many instances it took.
  Tell(F, "GetNextDevicePathInstance", Walk);
}

// The bytes of a row, in a pool block of exactly their size.
UINT8 *BuildPath(const BadPathRow &Row) {
  auto *Path = (UINT8 *)PoolAllocate(Row.Size);
  if (Path == nullptr || Row.Fill == Filled::No) {
    return Path == nullptr ? nullptr : (UINT8 *)CopyBytes(Path, Row.Bytes, Row.Size);
  }
  ZeroBytes(Path, Row.Size);
  // Writes a header every 0x8000 bytes over zeroed data. Only the node that ends at the bound gets
  // another length: 0x8004 for NodePast, or 0x7FFE for HeaderCut, which puts the next header 2
  // bytes before the end. NoEnd keeps 0x8000, so the next header would start just past the block.
  for (UINTN Offset = 0; Offset < Row.Size; Offset += FillNode) {
    UINTN Length = FillNode;
    if (Offset + FillNode == Row.Size && Row.Fill == Filled::NodePast) {
      Length = FillNode + 4;
    } else if (Offset + FillNode == Row.Size && Row.Fill == Filled::HeaderCut) {
      Length = FillNode - 2;
    }
    Path[Offset] = HARDWARE_DEVICE_PATH;
    Path[Offset + 1] = 0x04; /* vendor */
    WriteUnaligned16(Path + Offset + 2, (UINT16)Length);
  }
  return Path;
}

VOID FeedText(Feeder *F, const CHAR16 *Text, BOOLEAN AsPath) {
  if (AsPath) {
    ExpectNull(F, "ConvertTextToDevicePath", F->Protocols->FromText->ConvertTextToDevicePath(Text));
  }
  ExpectNull(F, "ConvertTextToDeviceNode", F->Protocols->FromText->ConvertTextToDeviceNode(Text));
}

VOID FeedNulls(Feeder *F) {
  EFI_DEVICE_PATH_UTILITIES_PROTOCOL *U = F->Protocols->Utilities;
  const auto *Good = (const EFI_DEVICE_PATH_PROTOCOL *)GoodPath;
  F->Input = "null";
  NodeToTextAllFlags(F, nullptr, FALSE);
  NodeToTextAllFlags(F, nullptr, TRUE);
  FeedText(F, nullptr, TRUE);
  Tell(F, "GetDevicePathSize", U->GetDevicePathSize(nullptr) == 0);
  ExpectNull(F, "DuplicateDevicePath", U->DuplicateDevicePath(nullptr));
  // Null goes in as the instance only: with a null path, UEFI has this call return a copy of the
  // instance, which is no refusal.
  ExpectNull(F, "AppendDevicePathInstance(good, null)", U->AppendDevicePathInstance(Good, nullptr));
  Tell(F, "IsDevicePathMultiInstance", !U->IsDevicePathMultiInstance(nullptr));
  UINTN Size = 1;
  ExpectNull(F, "GetNextDevicePathInstance(null, size)",
             U->GetNextDevicePathInstance(nullptr, &Size));
  // A null path behind a valid address, as distinct from the null address in the call before.
  EFI_DEVICE_PATH_PROTOCOL *NoPath = nullptr;
  ExpectNull(F, "GetNextDevicePathInstance(&null, size)",
             U->GetNextDevicePathInstance(&NoPath, &Size));
  // A good path, so that the null size pointer is the one reason to refuse.
  auto *Path = (EFI_DEVICE_PATH_PROTOCOL *)Good;
  ExpectNull(F, "GetNextDevicePathInstance(&path, null)",
             U->GetNextDevicePathInstance(&Path, nullptr));
  F->Input = "length below 4";
  // A node cannot be shorter than its own 4-byte header.
  for (UINT16 Length = 0; Length < 4; Length++) {
    ExpectNull(F, "CreateDeviceNode", U->CreateDeviceNode(HARDWARE_DEVICE_PATH, 1, Length));
  }
}

}  // namespace

UINTN FeedBadInputs(const DevicePathProtocolSet *Protocols, BadInputReport Report, VOID *Context) {
  Feeder F = {Protocols, Report, Context, nullptr, 0};
  FeedNulls(&F);
  for (const BadPathRow &Row : BadPaths) {
    UINT8 *Path = BuildPath(Row);
    if (Path == nullptr) {
      // Results already reported stand, but their count is not returned.
      return ~(UINTN)0;
    }
    F.Input = Row.Name;
    FeedPath(&F, (const EFI_DEVICE_PATH_PROTOCOL *)Path, Row.GoodInstances);
    PoolFree(Path);
  }
  const auto *Good = (const EFI_DEVICE_PATH_PROTOCOL *)GoodPath;
  // The same arrays were fed as paths above; here the calls take them as single nodes, so the end
  // node behind them plays no part.
  for (const BadPathRow &Row : BadNodes) {
    F.Input = Row.Name;
    NodeToTextAllFlags(&F, (const EFI_DEVICE_PATH_PROTOCOL *)Row.Bytes, FALSE);
    ExpectNull(
        &F, "AppendDeviceNode(good, bad)",
        Protocols->Utilities->AppendDeviceNode(Good, (const EFI_DEVICE_PATH_PROTOCOL *)Row.Bytes));
  }
  for (const TextRow &Row : BadTexts) {
    F.Input = Row.Name;
    FeedText(&F, Row.Text, TRUE);
  }
  for (const TextRow &Row : NotOneNode) {
    F.Input = Row.Name;
    FeedText(&F, Row.Text, FALSE);
  }
  // A file name longer than a node's 16-bit length holds, in a block that
  // ends with its terminator.
  UINTN Characters = MaxTextLength + 1;
  // One character above MaxTextLength, plus a slot for the terminator at index Characters.
  auto *Long = (CHAR16 *)PoolAllocate((Characters + 1) * sizeof(CHAR16));
  if (Long == nullptr) {
    return ~(UINTN)0;
  }
  for (UINTN Index = 0; Index < Characters; Index++) {
    Long[Index] = u'a';
  }
  Long[Characters] = 0;
  F.Input = "a file name of a million characters";
  FeedText(&F, Long, TRUE);
  PoolFree(Long);
  return F.Accepted;
}
