// The device-path protocols as a caller meets them: through their interface
// structures, on the simulated firmware with its leak check. The utilities'
// calling rules, both text directions, the shared bad-input table, every
// failed allocation, the load options and the install.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "SimFixture.h"
#include "efi/test/BadInputs.h"
#include "protocols/DevicePathProtocols.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Nodes by their bytes, to build the paths below.
const Bytes PciRoot = {0x02, 0x01, 0x0C, 0x00, 0xD0, 0x41, 0x03, 0x0A, 0x00, 0x00, 0x00, 0x00};
// Pci nodes put the function byte before the device byte, so these bytes are Pci(0x1F,0x0). The
// length 06 00 is little-endian and counts the 4-byte header.
const Bytes Pci1F = {0x01, 0x01, 0x06, 0x00, 0x00, 0x1F};
const Bytes Pci02 = {0x01, 0x01, 0x06, 0x00, 0x00, 0x02};
// Subtype 0x01 separates two instances of a path, while 0xFF below ends the whole path. The size,
// walk and text checks all turn on that one byte.
const Bytes EndInstance = {0x7F, 0x01, 0x04, 0x00};
const Bytes End = {0x7F, 0xFF, 0x04, 0x00};

// Plain concatenation: no end node is added and no length is adjusted, so a caller that wants a
// complete path must list its End itself.
Bytes Cat(std::initializer_list<Bytes> Parts) {
  Bytes Out;
  for (const Bytes &Part : Parts) {
    Out.insert(Out.end(), Part.begin(), Part.end());
  }
  return Out;
}

// Inputs go in blocks of exactly their size, so a read past one shows under ASan.
struct Exact {
  // Copies rather than adopts the vector, because one grown by Cat may have spare capacity behind
  // its last byte, where a stray read would go unnoticed.
  explicit Exact(const Bytes &From) : Block(From) {}
  // The pointer lies inside Block and lasts as long as this object. A temporary Exact is therefore
  // good within one full expression, but must be named if the path is used later.
  const EFI_DEVICE_PATH_PROTOCOL *Path() const {
    return Block.empty() ? nullptr
                         : reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL *>(Block.data());
  }
  Bytes Block;
};

// The calls go through the published interface structure, as a caller that located the protocol
// would make them.
EFI_DEVICE_PATH_UTILITIES_PROTOCOL &U = gDevicePathUtilities;

// A path result's bytes by its own size, and the block freed; "null" for null.
std::string Taken(EFI_DEVICE_PATH_PROTOCOL *Path) {
  // A null result becomes a word that no hex dump can equal, so a refused call shows up as a
  // readable mismatch instead of a null dereference.
  if (Path == nullptr) {
    return "null";
  }
  // The bytes must be copied into the string before the block is freed. The size comes from
  // walking the result itself, so a result with a wrong or missing end node also shows here.
  std::string Hex = HexBytes(Path, U.GetDevicePathSize(Path));
  PoolFree(Path);
  return Hex;
}

std::string Hex(const Bytes &From) {
  return HexBytes(From.data(), From.size());
}

// The counterpart of Taken for text results. Units outside ASCII come out as '?', so comparisons
// through it are exact for ASCII texts alone.
std::string TakenText(CHAR16 *Text) {
  if (Text == nullptr) {
    return "null";
  }
  std::string Narrowed = Narrow(Text);
  PoolFree(Text);
  return Narrowed;
}

class ProtocolsTest : public SimTest {
 protected:
  // A member because it needs the fixture's Firmware to count and fail allocations. It returns
  // void because ASSERT_NE leaves the function with a plain return.
  void FailEachAllocation(const Bytes &Two);
};

TEST_F(ProtocolsTest, SizeCountsEveryInstanceAndTheEndNode) {
  // Single is 12 + 6 + 4 = 22 bytes. Multi is 32 bytes long, but its path stops after 26: the
  // separator does not end the count, and the 6 bytes behind End are not part of it.
  const Bytes Single = Cat({PciRoot, Pci1F, End});
  const Bytes Multi = Cat({PciRoot, EndInstance, Pci02, End, Pci1F});  // bytes after the end
  EXPECT_EQ(U.GetDevicePathSize(Exact(Single).Path()), Single.size());
  EXPECT_EQ(U.GetDevicePathSize(Exact(Multi).Path()), Multi.size() - Pci1F.size());
  EXPECT_EQ(U.GetDevicePathSize(Exact(End).Path()), 4u);
  EXPECT_FALSE(U.IsDevicePathMultiInstance(Exact(Single).Path()));
  EXPECT_TRUE(U.IsDevicePathMultiInstance(Exact(Multi).Path()));

  // The duplicate must be a separate block that stops at End, so the trailing Pci1F of the source
  // is missing from the expected bytes.
  Exact Source(Multi);
  EFI_DEVICE_PATH_PROTOCOL *Copy = U.DuplicateDevicePath(Source.Path());
  ASSERT_NE(Copy, nullptr);
  EXPECT_NE(static_cast<const void *>(Copy), Source.Path());
  EXPECT_EQ(Taken(Copy), Hex(Cat({PciRoot, EndInstance, Pci02, End})));
}

// A null first argument stands for an empty path, and a null second path or node adds nothing, so
// null with null still gives a lone End. Instances differ: a null instance gives null, since there
// is nothing to put behind the separator.
TEST_F(ProtocolsTest, AppendsFollowTheCallingRules) {
  const Bytes A = Cat({PciRoot, Pci1F, End});
  const Bytes B = Cat({Pci02, End});
  const Bytes Multi = Cat({PciRoot, EndInstance, Pci1F, End});
  struct Case {
    const char *Name;
    std::function<EFI_DEVICE_PATH_PROTOCOL *()> Call;
    Bytes Expected;  // empty for null
  };
  // The lambdas capture these by reference, so they must outlive the loop over Cases. Taken frees
  // the results alone; the inputs stay owned by their vectors.
  Exact a(A), b(B), multi(Multi), node(Pci02);
  const Case Cases[] = {
      {"path + path", [&] { return U.AppendDevicePath(a.Path(), b.Path()); },
       Cat({PciRoot, Pci1F, Pci02, End})},
      {"null + path", [&] { return U.AppendDevicePath(nullptr, b.Path()); }, B},
      {"path + null", [&] { return U.AppendDevicePath(a.Path(), nullptr); }, A},
      {"null + null", [&] { return U.AppendDevicePath(nullptr, nullptr); }, End},
      {"multi-instance + path: the last instance grows",
       [&] { return U.AppendDevicePath(multi.Path(), b.Path()); },
       Cat({PciRoot, EndInstance, Pci1F, Pci02, End})},
      {"path + node", [&] { return U.AppendDeviceNode(a.Path(), node.Path()); },
       Cat({PciRoot, Pci1F, Pci02, End})},
      {"null + node", [&] { return U.AppendDeviceNode(nullptr, node.Path()); }, Cat({Pci02, End})},
      {"path + null node", [&] { return U.AppendDeviceNode(a.Path(), nullptr); }, A},
      {"null + null node", [&] { return U.AppendDeviceNode(nullptr, nullptr); }, End},
      {"path + instance", [&] { return U.AppendDevicePathInstance(a.Path(), b.Path()); },
       Cat({PciRoot, Pci1F, EndInstance, Pci02, End})},
      {"null + instance", [&] { return U.AppendDevicePathInstance(nullptr, b.Path()); }, B},
      {"path + null instance", [&] { return U.AppendDevicePathInstance(a.Path(), nullptr); }, {}},
  };
  for (const Case &C : Cases) {
    // An empty Expected stands for a null result. No real path is empty, since even the shortest
    // one has the 4 bytes of its End.
    EXPECT_EQ(Taken(C.Call()), C.Expected.empty() ? "null" : Hex(C.Expected)) << C.Name;
  }
}

// An end node of Length bytes whose data counts up from 0xA0.
Bytes EndNode(std::uint8_t SubType, std::uint8_t Length) {
  // Length must be at least 4, the size of the header itself, and the high length byte stays 0.
  // EndNode(0xFF, 6), for example, gives 7F FF 06 00 A0 A1.
  Bytes Node = {0x7F, SubType, Length, 0x00};
  for (std::uint8_t Data = 0xA0; Node.size() < Length; Data++) {
    Node.push_back(Data);
  }
  return Node;
}

// An end node may hold data after its header: a path that is joined to
// another loses the whole of its end, one that is copied keeps it, and an
// instance end with data is a node like any other.
TEST_F(ProtocolsTest, EndNodesGoWholeWhateverTheirLength) {
  // Length 4 is the ordinary end node, and the longer ones add 1 to 8 data bytes. Odd lengths also
  // shift what follows to an odd offset: with 5, Pci1F in Multi starts at 12 + 5 = 17.
  for (std::uint8_t Length = 4; Length <= 12; Length++) {
    const Bytes LongEnd = EndNode(0xFF, Length);
    const Bytes LongInstanceEnd = EndNode(0x01, Length);
    const Bytes A = Cat({PciRoot, Pci1F, LongEnd});
    const Bytes B = Cat({Pci02, LongEnd});
    const Bytes Multi = Cat({PciRoot, LongInstanceEnd, Pci1F, LongEnd});
    Exact a(A), b(B), multi(Multi), end(LongEnd), node(Pci02);
    const std::string At = "end nodes of " + std::to_string(Length) + " bytes: ";
    struct Case {
      const char *Name;
      std::function<EFI_DEVICE_PATH_PROTOCOL *()> Call;
      Bytes Expected;  // empty for null
    };
    // The rows show where the final end comes from. A result that finishes with the second path
    // keeps that path's LongEnd; one finished by the call itself, after a node or a null second
    // argument, gets a plain 4-byte End. A separator added by the call is plain too, while one
    // already inside the first path keeps its data. An end as first path is an empty instance, not
    // an absent one, so "end + instance" begins with a separator.
    const Case Cases[] = {
        {"duplicate", [&] { return U.DuplicateDevicePath(a.Path()); }, A},
        {"path + path", [&] { return U.AppendDevicePath(a.Path(), b.Path()); },
         Cat({PciRoot, Pci1F, Pci02, LongEnd})},
        {"path + null", [&] { return U.AppendDevicePath(a.Path(), nullptr); },
         Cat({PciRoot, Pci1F, End})},
        {"end + null", [&] { return U.AppendDevicePath(end.Path(), nullptr); }, End},
        {"end + path", [&] { return U.AppendDevicePath(end.Path(), b.Path()); }, B},
        {"multi-instance + path", [&] { return U.AppendDevicePath(multi.Path(), b.Path()); },
         Cat({PciRoot, LongInstanceEnd, Pci1F, Pci02, LongEnd})},
        {"path + node", [&] { return U.AppendDeviceNode(a.Path(), node.Path()); },
         Cat({PciRoot, Pci1F, Pci02, End})},
        {"path + null node", [&] { return U.AppendDeviceNode(a.Path(), nullptr); },
         Cat({PciRoot, Pci1F, End})},
        {"end + node", [&] { return U.AppendDeviceNode(end.Path(), node.Path()); },
         Cat({Pci02, End})},
        {"path + instance", [&] { return U.AppendDevicePathInstance(a.Path(), b.Path()); },
         Cat({PciRoot, Pci1F, EndInstance, Pci02, LongEnd})},
        {"multi-instance + instance",
         [&] { return U.AppendDevicePathInstance(multi.Path(), b.Path()); },
         Cat({PciRoot, LongInstanceEnd, Pci1F, EndInstance, Pci02, LongEnd})},
        {"end + instance", [&] { return U.AppendDevicePathInstance(end.Path(), b.Path()); },
         Cat({EndInstance, Pci02, LongEnd})},
    };
    for (const Case &C : Cases) {
      EXPECT_EQ(Taken(C.Call()), Hex(C.Expected)) << At << C.Name;
    }
    // These reads follow the appends above, so they also show that the inputs still have their
    // full sizes. At Length 12, A counts 12 + 6 + 12 = 30 bytes.
    EXPECT_EQ(U.GetDevicePathSize(a.Path()), A.size()) << At;
    EXPECT_EQ(U.GetDevicePathSize(multi.Path()), Multi.size()) << At;
    EXPECT_TRUE(U.IsDevicePathMultiInstance(multi.Path())) << At;
    // The data in the separator must not leak into the text: it prints as a bare ',' whatever its
    // length.
    EXPECT_EQ(TakenText(gDevicePathToText.ConvertDevicePathToText(multi.Path(), FALSE, TRUE)),
              "PciRoot(0x0),Pci(0x1F,0x0)")
        << At;
    auto *Next = const_cast<EFI_DEVICE_PATH_PROTOCOL *>(multi.Path());
    // The copies get a plain End in place of the long separator or long end that closed the
    // instance in the source, so the sizes are 12 + 4 = 16 and 6 + 4 = 10 for all lengths tried.
    for (const Bytes &Instance : {Cat({PciRoot, End}), Cat({Pci1F, End})}) {
      UINTN Size = 0;
      ASSERT_NE(Next, nullptr) << At;
      EXPECT_EQ(Taken(U.GetNextDevicePathInstance(&Next, &Size)), Hex(Instance)) << At;
      EXPECT_EQ(Size, Instance.size()) << At;
    }
    // Null after the last instance is how the walk tells its caller to stop.
    EXPECT_EQ(Next, nullptr) << At;
  }
}

TEST_F(ProtocolsTest, InstanceWalkCopiesEachInstanceWithItsOwnEnd) {
  // The middle instance is empty.
  Exact Path(Cat({PciRoot, Pci1F, EndInstance, EndInstance, Pci02, End}));
  // Two separators in a row enclose an empty instance, which comes back as a lone End of 4 bytes
  // rather than being skipped or taken for the end of the walk.
  const Bytes Expected[] = {Cat({PciRoot, Pci1F, End}), End, Cat({Pci02, End})};
  auto *Next = const_cast<EFI_DEVICE_PATH_PROTOCOL *>(Path.Path());
  for (const Bytes &Instance : Expected) {
    // Checked before the call, because a walk that stopped too early would leave Next null with
    // instances still expected.
    ASSERT_NE(Next, nullptr);
    UINTN Size = 0;
    EFI_DEVICE_PATH_PROTOCOL *Copy = U.GetNextDevicePathInstance(&Next, &Size);
    // Size includes the End that the call adds: 22, 4 and 10 bytes for the three instances.
    EXPECT_EQ(Size, Instance.size());
    EXPECT_EQ(Taken(Copy), Hex(Instance));
  }
  EXPECT_EQ(Next, nullptr);
}

TEST_F(ProtocolsTest, CreatedNodeHasItsHeaderAndZeros) {
  // The length argument is the whole node's, header included, so 8 leaves 4 data bytes, which must
  // come back zeroed.
  EFI_DEVICE_PATH_PROTOCOL *Node = U.CreateDeviceNode(0x03, 0x17, 8);
  ASSERT_NE(Node, nullptr);
  EXPECT_EQ(NodeHex(Node), "03 17 08 00 00 00 00 00");
  PoolFree(Node);
}

// A path may fill the bound to its last byte; one that would pass it, built
// or appended, is refused.
TEST_F(ProtocolsTest, PathsReachTheBoundAndNoFurther) {
  // A node's length field has 16 bits, so a path at the bound has to be made of many nodes. The
  // loop fills it exactly only while MaxDevicePathSize is a multiple of this step.
  constexpr UINTN Node = 0x8000;
  Bytes Full(MaxDevicePathSize, 0);
  for (UINTN Offset = 0; Offset < MaxDevicePathSize; Offset += Node) {
    // The last node gives up 4 bytes to leave room for End: its length is 0x7FFC, stored as FC 7F,
    // where the others have 0x8000, stored as 00 80.
    UINTN Length = Offset + Node == MaxDevicePathSize ? Node - 4 : Node;
    Full[Offset] = 0x01;
    Full[Offset + 1] = 0x04;
    Full[Offset + 2] = Length & 0xFF;
    Full[Offset + 3] = Length >> 8;
  }
  std::memcpy(&Full[MaxDevicePathSize - 4], End.data(), 4);
  Exact Whole(Full);
  EXPECT_EQ(U.GetDevicePathSize(Whole.Path()), MaxDevicePathSize);
  // Appending null adds nothing, so the result is exactly as large as the bound and must still be
  // accepted.
  EFI_DEVICE_PATH_PROTOCOL *Copy = U.AppendDevicePath(Whole.Path(), nullptr);
  EXPECT_EQ(U.GetDevicePathSize(Copy), MaxDevicePathSize);
  PoolFree(Copy);
  Exact Node02(Pci02);
  // The three appends pass the bound by little: the node adds 6 bytes, the empty instance 4 for
  // its separator, and the path 6, because its End replaces the old one.
  EXPECT_EQ(Taken(U.AppendDeviceNode(Whole.Path(), Node02.Path())), "null");
  EXPECT_EQ(Taken(U.AppendDevicePathInstance(Whole.Path(), Exact(End).Path())), "null");
  EXPECT_EQ(Taken(U.AppendDevicePath(Whole.Path(), Exact(Cat({Pci02, End})).Path())), "null");
}

TEST_F(ProtocolsTest, TextsComeBackThroughBothProtocols) {
  // The comparison is exact, so the texts must be spelled the way the converter prints them,
  // including upper-case hex digits and the names of the nodes. The empty text must give a path as
  // well, not null.
  const char16_t *const Texts[] = {
      (u"PciRoot(0x0)/Pci(0x1D,0x0)/USB(0x1,0x0)/HD(1,GPT,0D8F5B2A-3C4E-4F6A-8B9C-1D2E3F405162,"
       u"0x800,0x100000)/\\EFI\\BOOT\\BOOTX64.EFI"),
      u"PciRoot(0x0)/Pci(0x2,0x0),PciRoot(0x0)/Pci(0x1F,0x2)/Sata(0x0,0xFFFF,0x0)",
      u"VenHw(E61D73B9-A384-4ACC-AEAB-82E828F3628B)/MAC(525400123456,0x1)",
      u"",
  };
  for (const char16_t *Text : Texts) {
    EFI_DEVICE_PATH_PROTOCOL *Path = gDevicePathFromText.ConvertTextToDevicePath(Text);
    ASSERT_NE(Path, nullptr) << Narrow(Text);
    EXPECT_EQ(TakenText(gDevicePathToText.ConvertDevicePathToText(Path, FALSE, FALSE)),
              Narrow(Text));
    // Each node alone has the text it has within the path, an end of
    // instance its ',' and the end of the path none.
    std::string Joined;
    // Steps from node to node by the length in each header and leaves through the break at the
    // path's end node, after checking that this node has no text.
    for (const auto *Node = Path;;
         Node = (const EFI_DEVICE_PATH_PROTOCOL *)((const UINT8 *)Node + NodeLength(Node))) {
      std::string NodeText =
          TakenText(gDevicePathToText.ConvertDeviceNodeToText(Node, FALSE, FALSE));
      // Both bytes matter: an instance end has type 0x7F too, but must go on to be joined as ','.
      if (Node->Type == 0x7F && Node->SubType == 0xFF) {
        EXPECT_EQ(NodeText, "");
        break;
      }
      // A '/' belongs only between two nodes of the same instance, so there is none at the start,
      // before a ',' or after one. In the second text, "PciRoot(0x0)/Pci(0x2,0x0)" is followed by
      // "," and then "PciRoot(0x0)" without a slash.
      bool Separate = !Joined.empty() && Joined.back() != ',' && NodeText != ",";
      Joined += (Separate ? "/" : "") + NodeText;
    }
    EXPECT_EQ(Joined, Narrow(Text));
    PoolFree(Path);
  }
  EFI_DEVICE_PATH_PROTOCOL *Node = gDevicePathFromText.ConvertTextToDeviceNode(u"Pci(0x1F,0x2)");
  EXPECT_EQ(NodeHex(Node), "01 01 06 00 02 1F");
  PoolFree(Node);
  // An end with data is a node of its own.
  EXPECT_EQ(gDevicePathFromText.ConvertTextToDeviceNode(u"Pci(0x1F,0x2)/Path(0x7F,0xFF,AB)"),
            nullptr);
  // A text that is no keyword with parameters becomes a file path node. Its length 0x18 is 24: the
  // 4-byte header and 10 UTF-16 units, 9 characters and the terminator.
  Node = gDevicePathFromText.ConvertTextToDeviceNode(u"\\EFI\\BOOT");
  EXPECT_EQ(NodeHex(Node),
            "04 04 18 00 5C 00 45 00 46 00 49 00 5C 00 42 00 4F 00 4F 00 54 00 00 00");
  PoolFree(Node);
}

TEST_F(ProtocolsTest, FlagsReachTheText) {
  Exact Path(Cat({PciRoot, Pci1F, End}));
  // PciRoot's shortcut form and the full Acpi form.
  EXPECT_EQ(TakenText(gDevicePathToText.ConvertDevicePathToText(Path.Path(), FALSE, TRUE)),
            "PciRoot(0x0)/Pci(0x1F,0x0)");
  // Once the first flag is TRUE, the second makes no difference for this path. The check compares
  // the two texts with each other and does not fix their wording.
  EXPECT_EQ(TakenText(gDevicePathToText.ConvertDevicePathToText(Path.Path(), TRUE, FALSE)),
            TakenText(gDevicePathToText.ConvertDevicePathToText(Path.Path(), TRUE, TRUE)));
}

TEST_F(ProtocolsTest, BadInputsAreRefused) {
  DevicePathProtocolSet Ours = {&gDevicePathToText, &gDevicePathFromText, &gDevicePathUtilities};
  std::vector<std::string> Accepted;
  UINTN Calls = 0;
  // The callback below has no captures, so that it can be passed as a plain function pointer;
  // whatever it records must reach it through the Context argument.
  struct Log {
    std::vector<std::string> *Accepted;
    UINTN *Calls;
  } L = {&Accepted, &Calls};
  UINTN Count = FeedBadInputs(
      &Ours,
      [](const CHAR8 *Input, const CHAR8 *Call, BOOLEAN Refused, VOID *Context) {
        auto *Into = static_cast<Log *>(Context);
        (*Into->Calls)++;
        if (!Refused) {
          Into->Accepted->push_back(std::string(Call) + " took " + Input);
        }
      },
      &L);
  EXPECT_EQ(Count, 0u);
  // Comparing with an empty list, rather than checking a count, makes a failure print which call
  // took which input.
  EXPECT_EQ(Accepted, std::vector<std::string>{});
  // Guards against an empty success: if the table were hardly run, the list of accepted inputs
  // would be empty as well.
  EXPECT_GT(Calls, 150u);
}

// Every allocation a call makes may fail: the call then gives null and
// leaves nothing allocated. The second path's ends hold data.
TEST_F(ProtocolsTest, FailedAllocationsGiveNullAndLeaveNothing) {
  for (const Bytes &Two : {Cat({PciRoot, Pci1F, EndInstance, Pci02, End}),
                           Cat({PciRoot, Pci1F, EndNode(0x01, 7), Pci02, EndNode(0xFF, 9)})}) {
    FailEachAllocation(Two);
  }
}

// Runs each call once undisturbed to learn how many allocations it makes, then once more for each
// of them with that one failing. A call with three allocations thus runs four times, so the
// lambdas must be repeatable.
void ProtocolsTest::FailEachAllocation(const Bytes &Two) {
  Exact Path(Two), Node(Pci02);
  auto *Instances = const_cast<EFI_DEVICE_PATH_PROTOCOL *>(Path.Path());
  struct Case {
    const char *Name;
    std::function<void *()> Call;
  };
  const Case Cases[] = {
      {"to text", [&] { return gDevicePathToText.ConvertDevicePathToText(Path.Path(), 0, 0); }},
      {"node to text",
       [&] { return gDevicePathToText.ConvertDeviceNodeToText(Path.Path(), 1, 1); }},
      {"from text",
       [&] {
         return gDevicePathFromText.ConvertTextToDevicePath(
             u"PciRoot(0x0)/Pci(0x1F,0x0),Pci(0x2,0x0)/\\EFI\\BOOT\\BOOTX64.EFI");
       }},
      {"node from text",
       [&] { return gDevicePathFromText.ConvertTextToDeviceNode(u"Pci(0x2,0x0)"); }},
      {"duplicate", [&] { return U.DuplicateDevicePath(Path.Path()); }},
      {"append", [&] { return U.AppendDevicePath(Path.Path(), Path.Path()); }},
      {"append node", [&] { return U.AppendDeviceNode(Path.Path(), Node.Path()); }},
      {"append instance", [&] { return U.AppendDevicePathInstance(Path.Path(), Path.Path()); }},
      {"next instance",
       [&] {
         UINTN Size;
         // A fresh copy for each run, because the call moves Next forward; advancing Instances
         // itself would start the following run at a different instance.
         auto *Next = Instances;
         return U.GetNextDevicePathInstance(&Next, &Size);
       }},
      {"create node", [&] { return U.CreateDeviceNode(1, 1, 6); }},
  };
  for (const Case &C : Cases) {
    std::size_t Before = Firmware.TotalAllocations();
    void *Result = C.Call();
    ASSERT_NE(Result, nullptr) << C.Name;
    PoolFree(Result);
    // Taken after the result is freed, so the count must be of allocations made, not of those
    // still live. It includes temporary blocks the call released itself.
    std::size_t Allocations = Firmware.TotalAllocations() - Before;
    EXPECT_GT(Allocations, 0u) << C.Name;
    for (std::size_t Failing = 1; Failing <= Allocations; Failing++) {
      Firmware.FailAllocation(Failing);
      Result = C.Call();
      // Failing is switched off before the checks, so that it cannot carry over into the next
      // call.
      Firmware.FailAllocation(0);
      EXPECT_EQ(Result, nullptr) << C.Name << ", allocation " << Failing;
      // A result that should have been null is still released, so that the check below reports
      // real leaks and not this block.
      if (Result != nullptr) {
        PoolFree(Result);
      }
      EXPECT_EQ(Firmware.LiveAllocations(), 0u) << C.Name << ", allocation " << Failing;
    }
  }
}

struct OptionCase {
  const char16_t *Text;
  EFI_STATUS Status;
  BOOLEAN All;
};

TEST_F(ProtocolsTest, LoadOptionsAskForAllOrNothingElse) {
  // Blanks around words do not matter. A first word ending in ".efi", in either case, is passed
  // over as the program's own name; the same word after --all is refused, and so is a bare "efi".
  const OptionCase Cases[] = {
      {u"", EFI_SUCCESS, FALSE},
      {u"  ", EFI_SUCCESS, FALSE},
      {u"--all", EFI_SUCCESS, TRUE},
      {u" --all ", EFI_SUCCESS, TRUE},
      {u"devpath-protocols.efi --all", EFI_SUCCESS, TRUE},
      {u"FS0:\\DEVPATH-PROTOCOLS.EFI", EFI_SUCCESS, FALSE},
      {u"--al", EFI_INVALID_PARAMETER, FALSE},
      {u"--all --all --verbose", EFI_INVALID_PARAMETER, FALSE},
      {u"--all x.efi", EFI_INVALID_PARAMETER, FALSE},
      {u"efi", EFI_INVALID_PARAMETER, FALSE},
  };
  for (const OptionCase &C : Cases) {
    std::u16string Text = C.Text;
    // Unaligned, and without a terminator within the size given.
    std::vector<std::uint8_t> Block(1 + 2 * Text.size() + 2, 0xEE);
    // The odd offset misaligns the 16-bit units, and the two 0xEE bytes left behind the text are
    // not a terminator. For "--all" the block has 1 + 10 + 2 = 13 bytes and the size given is 10,
    // so a reader that relied on a zero would run on.
    std::memcpy(Block.data() + 1, Text.data(), 2 * Text.size());
    DevicePathProtocolsOptions Options;
    EXPECT_EQ(ReadDevicePathProtocolsOptions(Block.data() + 1, 2 * Text.size(), &Options), C.Status)
        << Narrow(C.Text);
    // After a refusal the contents of Options are left unchecked, so the All column means nothing
    // in those rows.
    if (C.Status == EFI_SUCCESS) {
      EXPECT_EQ(Options.InstallAll, C.All) << Narrow(C.Text);
    }
  }
  // A terminator ends the options before the size does; null options are none.
  DevicePathProtocolsOptions Options;
  // The size is in bytes: 22 is the whole literal, 10 units and its closing zero. The zero after
  // "--all" must win over the size, or "junk" would be refused as an unknown word.
  EXPECT_EQ(ReadDevicePathProtocolsOptions(u"--all\0junk", 22, &Options), EFI_SUCCESS);
  EXPECT_TRUE(Options.InstallAll);
  EXPECT_EQ(ReadDevicePathProtocolsOptions(nullptr, 100, &Options), EFI_SUCCESS);
  EXPECT_FALSE(Options.InstallAll);
}

struct InstallCase {
  const char *Name;
  bool FirmwareToText, FirmwareFromText, FirmwareUtilities;
  BOOLEAN All;
  // In the order expected on the handle, since the test compares by index.
  std::vector<const EFI_GUID *> Installed;
};

TEST_F(ProtocolsTest, InstallsWhatTheFirmwareLacksOnOneNewHandle) {
  // Only its address matters, as a stand-alone marker for an interface that belongs to the
  // firmware and not to this library.
  static int FirmwareOwn;
  const InstallCase Cases[] = {
      {"a firmware without any",
       false,
       false,
       false,
       FALSE,
       {&gEfiDevicePathToTextProtocolGuid, &gEfiDevicePathFromTextProtocolGuid,
        &gEfiDevicePathUtilitiesProtocolGuid}},
      {"a firmware like U-Boot", true, false, true, FALSE, {&gEfiDevicePathFromTextProtocolGuid}},
      {"a firmware with all three", true, true, true, FALSE, {}},
      {"--all on a firmware with all three",
       true,
       true,
       true,
       TRUE,
       {&gEfiDevicePathToTextProtocolGuid, &gEfiDevicePathFromTextProtocolGuid,
        &gEfiDevicePathUtilitiesProtocolGuid}},
  };
  for (const InstallCase &C : Cases) {
    // Each case needs a firmware with no protocols left from the one before, so gBootServices is
    // pointed at a local one for the length of the iteration.
    sim::Firmware Fresh;
    gBootServices = Fresh.BootServices();
    const std::pair<bool, const EFI_GUID *> Own[] = {
        {C.FirmwareToText, &gEfiDevicePathToTextProtocolGuid},
        {C.FirmwareFromText, &gEfiDevicePathFromTextProtocolGuid},
        {C.FirmwareUtilities, &gEfiDevicePathUtilitiesProtocolGuid}};
    for (const auto &[Has, Guid] : Own) {
      if (Has) {
        Fresh.InstallProtocol(*Guid, &FirmwareOwn);
      }
    }
    DevicePathProtocolsOptions Options = {C.All};
    // Starts as a non-null value so that the null expected when nothing is installed must have
    // been written by the call.
    EFI_HANDLE Handle = reinterpret_cast<EFI_HANDLE>(1);
    EXPECT_EQ(InstallDevicePathProtocols(&Options, &Handle), EFI_SUCCESS) << C.Name;
    auto OnHandle = Fresh.HandleProtocols(Handle);
    ASSERT_EQ(OnHandle.size(), C.Installed.size()) << C.Name;
    EXPECT_EQ(Handle == nullptr, C.Installed.empty()) << C.Name;
    for (std::size_t Index = 0; Index < OnHandle.size(); Index++) {
      EXPECT_TRUE(sim::SameGuid(OnHandle[Index].first, *C.Installed[Index])) << C.Name;
      // On the new handle even a protocol the firmware already has must carry the library's
      // interface; this matters in the --all case.
      EXPECT_NE(OnHandle[Index].second, &FirmwareOwn) << C.Name;
    }
    // Checked here because the fixture's TearDown looks at its own Firmware, not at Fresh.
    EXPECT_EQ(Fresh.LiveAllocations(), 0u) << C.Name;
  }
  // Fresh is gone after the loop, so gBootServices would otherwise point into a destroyed object.
  gBootServices = Firmware.BootServices();
}

// With InstallAll set there are three protocols to install. Failing the second or third one shows
// that those already installed are taken back.
TEST_F(ProtocolsTest, AFailedInstallLeavesNothingInstalled) {
  for (std::size_t Failing = 1; Failing <= 3; Failing++) {
    sim::Firmware Fresh;
    gBootServices = Fresh.BootServices();
    Fresh.FailInstall(Failing);
    DevicePathProtocolsOptions Options = {TRUE};
    EFI_HANDLE Handle;
    EXPECT_EQ(InstallDevicePathProtocols(&Options, &Handle), EFI_OUT_OF_RESOURCES);
    // The handle went in without a value, so the null must come from the failed call.
    EXPECT_EQ(Handle, nullptr);
    void *Found = nullptr;
    for (const EFI_GUID *Guid :
         {&gEfiDevicePathToTextProtocolGuid, &gEfiDevicePathFromTextProtocolGuid,
          &gEfiDevicePathUtilitiesProtocolGuid}) {
      // Looks through the whole firmware by GUID and not on one handle, so a protocol left behind
      // on a handle the caller was never given would be found too.
      EXPECT_EQ(gBootServices->LocateProtocol(Guid, nullptr, &Found), EFI_NOT_FOUND)
          << "install " << Failing << " failed";
    }
  }
  gBootServices = Firmware.BootServices();
}

}  // namespace
