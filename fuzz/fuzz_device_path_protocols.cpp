// The three device-path protocols as a firmware caller meets them, each call
// against a model of what it must return, written here from the calling
// rules alone: a path is read by its header lengths up to its end-of-entire-
// path node, whatever that node's length, a joined path loses the whole of
// its first end, and every bad input gives null (0, FALSE). Then the same
// call again with one of its allocations failing (the N-th, or all from the
// N-th on), which must give null and leave nothing allocated.
//
// Input: byte 0 the call and its flags, byte 1 the failing allocation,
// bytes 2-3 the length of the first argument's bytes A; the rest after A is
// B. A path argument is its bytes in a block of exactly their size; one the
// protocols would read past (a node that runs out of its block, as no caller
// may pass) is not handed to them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "devpath/PathWalk.h"
#include "protocols/DevicePathProtocols.h"
#include "sim/ProcessFirmware.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

enum Call : std::uint8_t {
  GetSize,
  Duplicate,
  AppendPath,
  AppendNode,
  AppendInstance,
  NextInstances,
  MultiInstance,
  CreateNode,
  PathToText,
  NodeToText,
  TextToPath,
  TextToNode,
  CallCount,
};

enum : std::uint8_t {
  DisplayOnly = 0x10,
  AllowShortcuts = 0x20,
  FirstNull = 0x40,
  SecondNull = 0x80,
};

const Bytes EndEntire = {0x7F, 0xFF, 0x04, 0x00};
const Bytes EndInstance = {0x7F, 0x01, 0x04, 0x00};

[[noreturn]] void Wrong() {
  std::abort();
}

std::size_t Length16(const Bytes &Path, std::size_t At) {
  return Path[At + 2] | (Path[At + 3] << 8);
}

// What a walk over a caller's block finds.
enum class Walk { Valid, Invalid, ReadsPast };

struct Measured {
  Walk Result;
  std::size_t Size = 0;  // through the end node that stopped the walk
  std::size_t Body = 0;  // before it
  bool InstanceEnd = false;
};

// From From, up to the first end-of-entire-path node, or the first end node
// of either kind when Instance. A node whose header or length runs out of the
// block reads past it.
Measured Measure(const Bytes &Path, std::size_t From, bool Instance) {
  for (std::size_t At = From;;) {
    if (At + 4 > Path.size()) {
      return {Walk::ReadsPast};
    }
    std::size_t Length = Length16(Path, At);
    if (Length < 4) {
      return {Walk::Invalid};
    }
    if (At + Length > Path.size()) {
      return {Walk::ReadsPast};
    }
    if (Path[At] == 0x7F && (Path[At + 1] == 0xFF || (Instance && Path[At + 1] == 0x01))) {
      return {Walk::Valid, At + Length - From, At - From, Path[At + 1] == 0x01};
    }
    At += Length;
  }
}

// A path argument: absent, or bytes the protocols may walk.
struct Argument {
  const Bytes *Block;  // null for a null pointer
  Measured Path;       // Valid, Invalid or ReadsPast; {Valid, 4, 0} for null
  const EFI_DEVICE_PATH_PROTOCOL *Pointer() const {
    return Block == nullptr ? nullptr
                            : reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL *>(Block->data());
  }
};

Argument Take(const Bytes *Block) {
  if (Block == nullptr) {
    return {nullptr, {Walk::Valid, 4, 0}};
  }
  return {Block, Measure(*Block, 0, false)};
}

Bytes Cat(const Bytes &First, std::size_t FirstCount, const Bytes &Second,
          std::size_t SecondCount) {
  Bytes Out(First.begin(), First.begin() + static_cast<std::ptrdiff_t>(FirstCount));
  Out.insert(Out.end(), Second.begin(), Second.begin() + static_cast<std::ptrdiff_t>(SecondCount));
  return Out;
}

const Bytes &BytesOf(const Argument &Given, const Bytes &Otherwise) {
  return Given.Block == nullptr ? Otherwise : *Given.Block;
}

std::optional<Bytes> Bounded(Bytes Path) {
  if (Path.size() > MaxDevicePathSize) {
    return std::nullopt;
  }
  return Path;
}

// What a path-returning call must give; nullopt for null.
std::optional<Bytes> Model(Call Which, const Argument &A, const Argument &B) {
  switch (Which) {
    case Duplicate:
      if (A.Block == nullptr || A.Path.Result != Walk::Valid) {
        return std::nullopt;
      }
      return Cat(*A.Block, A.Path.Size, {}, 0);
    case AppendPath:
      if (A.Path.Result != Walk::Valid || B.Path.Result != Walk::Valid) {
        return std::nullopt;
      }
      return Bounded(Cat(BytesOf(A, EndEntire), A.Path.Body, BytesOf(B, EndEntire), B.Path.Size));
    case AppendNode: {
      if (A.Path.Result != Walk::Valid) {
        return std::nullopt;
      }
      std::size_t Node = B.Block == nullptr ? 0 : Length16(*B.Block, 0);
      if (B.Block != nullptr && Node < 4) {
        return std::nullopt;
      }
      Bytes Out = Cat(BytesOf(A, EndEntire), A.Path.Body, BytesOf(B, {}), Node);
      Out.insert(Out.end(), EndEntire.begin(), EndEntire.end());
      return Bounded(Out);
    }
    case AppendInstance:
      if (B.Block == nullptr || B.Path.Result != Walk::Valid || A.Path.Result != Walk::Valid) {
        return std::nullopt;
      }
      if (A.Block == nullptr) {
        return Cat(*B.Block, B.Path.Size, {}, 0);
      }
      return Bounded(
          Cat(Cat(*A.Block, A.Path.Body, EndInstance, 4), A.Path.Body + 4, *B.Block, B.Path.Size));
    default:
      Wrong();
  }
}

Bytes Taken(EFI_DEVICE_PATH_PROTOCOL *Path, std::size_t Size) {
  const auto *First = reinterpret_cast<const std::uint8_t *>(Path);
  Bytes Out(First, First + Size);
  PoolFree(Path);
  return Out;
}

EFI_DEVICE_PATH_UTILITIES_PROTOCOL &U = gDevicePathUtilities;

// The allocations of the last call under test, which the failing run then
// fails one of: those of the model's own calls are not counted.
std::size_t Counted;

template <typename Function>
auto Count(Function Call) {
  std::size_t Before = sim::ProcessFirmware().TotalAllocations();
  auto Result = Call();
  Counted = sim::ProcessFirmware().TotalAllocations() - Before;
  return Result;
}

// A result that must be a block of exactly the model's bytes, or null (or
// either, when an allocation failed). Held is the pool's live bytes before
// the call.
void Expect(EFI_DEVICE_PATH_PROTOCOL *Result, const std::optional<Bytes> &Expected,
            std::size_t Held, bool Failing = false) {
  if (Failing && Result == nullptr) {
    return;
  }
  if ((Result == nullptr) != !Expected.has_value()) {
    Wrong();
  }
  if (Result == nullptr) {
    return;
  }
  if (sim::ProcessFirmware().LiveBytes() - Held != Expected->size() ||
      U.GetDevicePathSize(Result) != Measure(*Expected, 0, false).Size ||
      Taken(Result, Expected->size()) != *Expected) {
    Wrong();
  }
}

// Text from B: its bytes as UCS-2 pairs up to the first 0.
std::vector<CHAR16> TextOf(const Bytes &From) {
  std::vector<CHAR16> Text;
  for (std::size_t At = 0; At + 1 < From.size(); At += 2) {
    CHAR16 Character = CHAR16(From[At] | (From[At + 1] << 8));
    if (Character == 0) {
      break;
    }
    Text.push_back(Character);
  }
  Text.push_back(0);
  return Text;
}

// The text a to-text call gave without a failing allocation: with one, it
// gives null or the same text (a formatter may print without its copy).
std::u16string Printed;
// The same for a from-text call's path or node.
Bytes Built;

// Whether Text is null as Valid says (with a failing allocation, it may be
// null or the text printed before); the text is freed.
void ExpectText(CHAR16 *Text, bool Valid, bool Failing) {
  if (Text == nullptr) {
    if (Valid && !Failing) {
      Wrong();
    }
    return;
  }
  std::u16string Got(Text);
  PoolFree(Text);
  if (!Valid || (Failing && Got != Printed)) {
    Wrong();
  }
  Printed = Got;
}

// One call, checked against its model; true when it returned a block (which
// it has freed), so that the failing run may expect null.
bool CallOnce(Call Which, std::uint8_t Flags, const Argument &A, const Argument &B,
              const Bytes &Raw, bool Failing) {
  BOOLEAN Display = (Flags & DisplayOnly) != 0;
  BOOLEAN Shortcuts = (Flags & AllowShortcuts) != 0;
  std::size_t Held = sim::ProcessFirmware().LiveBytes();
  switch (Which) {
    case GetSize: {
      UINTN Size = U.GetDevicePathSize(A.Pointer());
      if (Size != (A.Block != nullptr && A.Path.Result == Walk::Valid ? A.Path.Size : 0)) {
        Wrong();
      }
      return false;
    }
    case MultiInstance: {
      bool Multi = A.Block != nullptr && A.Path.Result == Walk::Valid &&
                   Measure(*A.Block, 0, true).InstanceEnd;
      if ((U.IsDevicePathMultiInstance(A.Pointer()) != FALSE) != Multi) {
        Wrong();
      }
      return false;
    }
    case Duplicate:
    case AppendPath:
    case AppendNode:
    case AppendInstance: {
      EFI_DEVICE_PATH_PROTOCOL *Result = Count([&] {
        return Which == Duplicate    ? U.DuplicateDevicePath(A.Pointer())
               : Which == AppendPath ? U.AppendDevicePath(A.Pointer(), B.Pointer())
               : Which == AppendNode ? U.AppendDeviceNode(A.Pointer(), B.Pointer())
                                     : U.AppendDevicePathInstance(A.Pointer(), B.Pointer());
      });
      Expect(Result, Model(Which, A, B), Held, Failing);
      return Result != nullptr;
    }
    case NextInstances: {
      // Each instance in turn, as a caller walks them, until one cannot be read.
      bool Returned = false;
      auto *Next = const_cast<EFI_DEVICE_PATH_PROTOCOL *>(A.Pointer());
      std::size_t From = 0;
      while (Next != nullptr) {
        Measured Instance = Measure(*A.Block, From, true);
        if (Instance.Result == Walk::ReadsPast) {
          break;
        }
        EFI_DEVICE_PATH_PROTOCOL *Before = Next;
        UINTN Size = 1;
        Held = sim::ProcessFirmware().LiveBytes();
        EFI_DEVICE_PATH_PROTOCOL *Copy =
            From == 0 ? Count([&] { return U.GetNextDevicePathInstance(&Next, &Size); })
                      : U.GetNextDevicePathInstance(&Next, &Size);
        if (Instance.Result == Walk::Invalid || Failing) {
          if (Copy != nullptr || Size != 0 || Next != Before) {
            Wrong();
          }
          break;
        }
        Bytes Expected = Cat(*A.Block, From + Instance.Body, EndEntire, 4);
        Expected.erase(Expected.begin(), Expected.begin() + static_cast<std::ptrdiff_t>(From));
        if (Copy == nullptr || Size != Expected.size()) {
          Wrong();
        }
        Expect(Copy, Expected, Held);
        Returned = true;
        From += Instance.Size;
        auto *Moved = Instance.InstanceEnd ? A.Block->data() + From : nullptr;
        if (reinterpret_cast<std::uint8_t *>(Next) != Moved) {
          Wrong();
        }
      }
      return Returned;
    }
    case CreateNode: {
      UINT16 Length = UINT16(Raw.size() > 3 ? Raw[2] | (Raw[3] << 8) : 0);
      UINT8 Type = Raw.empty() ? 0 : Raw[0];
      UINT8 SubType = Raw.size() > 1 ? Raw[1] : 0;
      EFI_DEVICE_PATH_PROTOCOL *Node =
          Count([&] { return U.CreateDeviceNode(Type, SubType, Length); });
      if ((Node == nullptr) != (Length < 4 || Failing)) {
        Wrong();
      }
      if (Node == nullptr) {
        return false;
      }
      Bytes Expected(Length, 0);
      Expected[0] = Type;
      Expected[1] = SubType;
      Expected[2] = UINT8(Length);
      Expected[3] = UINT8(Length >> 8);
      if (Taken(Node, Length) != Expected) {
        Wrong();
      }
      return true;
    }
    case PathToText: {
      CHAR16 *Text = Count([&] {
        return gDevicePathToText.ConvertDevicePathToText(A.Pointer(), Display, Shortcuts);
      });
      ExpectText(Text, A.Block != nullptr && A.Path.Result == Walk::Valid, Failing);
      return Text != nullptr;
    }
    case NodeToText: {
      CHAR16 *Text = Count([&] {
        return gDevicePathToText.ConvertDeviceNodeToText(A.Pointer(), Display, Shortcuts);
      });
      ExpectText(Text, A.Block != nullptr && Length16(*A.Block, 0) >= 4, Failing);
      return Text != nullptr;
    }
    case TextToPath:
    case TextToNode: {
      std::vector<CHAR16> Text = TextOf(Raw);
      const CHAR16 *Given = (Flags & FirstNull) != 0 ? nullptr : Text.data();
      if (Which == TextToPath) {
        EFI_DEVICE_PATH_PROTOCOL *Path =
            Count([&] { return gDevicePathFromText.ConvertTextToDevicePath(Given); });
        if (Path == nullptr) {
          return false;
        }
        UINTN Size = U.GetDevicePathSize(Path);
        Bytes Got = Taken(Path, Size);
        if (Size == 0 || (Failing && Got != Built)) {
          Wrong();
        }
        Built = Got;
        return true;
      }
      EFI_DEVICE_PATH_PROTOCOL *Node =
          Count([&] { return gDevicePathFromText.ConvertTextToDeviceNode(Given); });
      if (Failing) {
        if (Node != nullptr && Taken(Node, Built.size()) != Built) {
          Wrong();
        }
        return false;
      }
      // A node is the path's one node, which is no end node, before a
      // 4-byte end: a text of one node.
      std::optional<Bytes> Expected;
      EFI_DEVICE_PATH_PROTOCOL *Path = gDevicePathFromText.ConvertTextToDevicePath(Given);
      if (Path != nullptr) {
        UINTN Size = U.GetDevicePathSize(Path);
        Bytes Whole = Taken(Path, Size);
        std::size_t First = Length16(Whole, 0);
        bool End = Whole[0] == 0x7F && (Whole[1] == 0xFF || Whole[1] == 0x01);
        if (!End && First + 4 == Size) {
          Expected = Cat(Whole, First, {}, 0);
        }
      }
      if ((Node == nullptr) != !Expected.has_value()) {
        Wrong();
      }
      if (Node != nullptr) {
        Built = *Expected;
        if (Taken(Node, Expected->size()) != *Expected) {
          Wrong();
        }
      }
      return Node != nullptr;
    }
    case CallCount:
      break;
  }
  Wrong();
}

// Whether the protocols may be handed the argument at all: a path that
// ends inside its block (or stops at a bad header there), a node whose
// header and length lie inside it. The instance walk checks each instance.
bool Walkable(Call Which, const Argument &Given, bool AsNode) {
  if (Given.Block == nullptr) {
    return true;
  }
  if (AsNode) {
    return Given.Block->size() >= 4 && Length16(*Given.Block, 0) <= Given.Block->size();
  }
  return Which == NextInstances || Given.Path.Result != Walk::ReadsPast;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *Data, std::size_t Size) {
  sim::Firmware &Firmware = sim::ProcessFirmware();
  if (Size < 4) {
    return 0;
  }
  auto Which = Call(Data[0] % 16 % CallCount);
  std::uint8_t Flags = Data[0];
  std::uint8_t Fail = Data[1];
  std::size_t Rest = Size - 4;
  std::size_t FirstSize = (Data[2] | (Data[3] << 8)) % (Rest + 1);
  Bytes First(Data + 4, Data + 4 + FirstSize);
  Bytes Second(Data + 4 + FirstSize, Data + Size);
  First.shrink_to_fit();
  Second.shrink_to_fit();
  // A path argument of no bytes would be a pointer to nothing; null stands for it.
  Argument A = Take((Flags & FirstNull) != 0 || First.empty() ? nullptr : &First);
  Argument B = Take((Flags & SecondNull) != 0 || Second.empty() ? nullptr : &Second);
  bool Texts = Which == TextToPath || Which == TextToNode || Which == CreateNode;
  if (!Texts &&
      (!Walkable(Which, A, Which == NodeToText) || !Walkable(Which, B, Which == AppendNode))) {
    return 0;
  }
  if (Which == NextInstances && A.Block == nullptr) {
    return 0;
  }

  std::size_t Live = Firmware.LiveAllocations();
  Counted = 0;
  bool Returned = CallOnce(Which, Flags, A, B, First, false);
  std::size_t Allocations = Counted;
  if (Firmware.LiveAllocations() != Live) {
    Wrong();  // a call leaked pool memory
  }
  // A call that gave a block may fail at any of its allocations; of the
  // walk over the instances, the first call's one allocation fails.
  if (Returned && Allocations != 0 && Fail != 0) {
    Firmware.FailAllocation(1 + (Fail & 0x7F) % Allocations, (Fail & 0x80) != 0);
    CallOnce(Which, Flags, A, B, First, true);
    Firmware.FailAllocation(0);
    if (Firmware.LiveAllocations() != Live) {
      Wrong();  // a failed call left pool memory allocated
    }
  }
  return 0;
}
