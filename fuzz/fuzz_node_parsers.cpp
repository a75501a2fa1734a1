// Any text given to any keyword's parser: the node must be well formed, its
// header length must cover the block, and formatting it back must stay in bounds.
// A keyword's reader given the same text where it stands in a longer one
// must read the same node where it takes it, and in a strict reading take it
// only where the strict check does.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fromtext/Efivar.h"
#include "fromtext/FixedNode.h"
#include "fromtext/KeywordCheck.h"
#include "fromtext/KeywordTable.h"
#include "sim/ProcessFirmware.h"
#include "totext/FormatterTable.h"

namespace {

bool SameNode(const EFI_DEVICE_PATH_PROTOCOL *One, const EFI_DEVICE_PATH_PROTOCOL *Other) {
  if (One == nullptr || Other == nullptr) {
    return One == Other;
  }
  return NodeLength(One) == NodeLength(Other) && std::memcmp(One, Other, NodeLength(One)) == 0;
}

// The Length characters of Text as a node's parameters in a path text that
// goes on after them.
std::vector<CHAR16> InPath(const std::vector<CHAR16> &Text, UINTN Length) {
  std::vector<CHAR16> Path(Text.begin(), Text.begin() + Length);
  for (CHAR16 Character : u")/Pci(0x1,0x2),9") {
    Path.push_back(Character);
  }
  return Path;
}

// The reader over Text (Length characters, its parser's input) in a path
// that goes on after the node, leniently and strictly, against the parser's
// node; an EUI-64 in stored order against the parser's of the text that
// order reverses.
void CheckReader(UINTN Row, const std::vector<CHAR16> &Text, UINTN Length,
                 const EFI_DEVICE_PATH_PROTOCOL *Parsed, BOOLEAN StoredOrder) {
  InPlaceReader Reader = Row < KEYWORD_COUNT ? KeywordReaders[Row] : nullptr;
  if (Reader == nullptr) {
    return;
  }
  std::vector<CHAR16> Path = InPath(Text, Length);
  for (const KeywordSyntax *Strict : {(const KeywordSyntax *)nullptr, &KeywordSyntaxTable[Row]}) {
    NodeParameters Parameters = {Path.data(), Length, Strict, StoredOrder, nullptr};
    EFI_DEVICE_PATH_PROTOCOL *Built = nullptr;
    BOOLEAN Taken = Reader(&Parameters, &Built);
    if (Taken && Strict != nullptr) {
      // Reversed or not, an EUI-64 is one to the check.
      ParameterCheck Check;
      if (!CheckParameters(Row, Text.data(), Length, &Check)) {
        std::abort();  // the strict reading took what the check refuses
      }
    }
    if (Taken && !SameNode(Built, Parsed)) {
      std::abort();  // read in place, the node is not its parser's
    }
    if (Built != nullptr) {
      PoolFree(Built);
    }
  }
}

// The reader over the same path text, its parameters unmeasured: where it
// takes the node, its ')' is the first of the text, and the node is the
// parser's of the text before it, which the strict check takes too.
void CheckReaderAhead(UINTN Row, const std::vector<CHAR16> &Text, UINTN Length,
                      BOOLEAN StoredOrder) {
  InPlaceReader Reader = Row < KEYWORD_COUNT ? KeywordReaders[Row] : nullptr;
  if (Reader == nullptr) {
    return;
  }
  std::vector<CHAR16> Path = InPath(Text, Length);
  for (const KeywordSyntax *Strict : {(const KeywordSyntax *)nullptr, &KeywordSyntaxTable[Row]}) {
    const CHAR16 *Close = nullptr;
    NodeParameters Parameters = {Path.data(), NODE_PARAMETERS_UNMEASURED, Strict, StoredOrder,
                                 &Close};
    EFI_DEVICE_PATH_PROTOCOL *Built = nullptr;
    if (!Reader(&Parameters, &Built)) {
      continue;
    }
    auto Read = static_cast<UINTN>(Close - Path.data());
    for (UINTN Index = 0; Index < Read; Index++) {
      if (Path[Index] == u')' || Path[Index] == 0) {
        std::abort();  // read past the parameters' first ')'
      }
    }
    if (Path[Read] != u')') {
      std::abort();  // ended elsewhere than at a ')'
    }
    std::vector<CHAR16> Before(Path.begin(), Path.begin() + Read);
    Before.push_back(0);
    ParameterCheck Check;
    if (Strict != nullptr && !CheckParameters(Row, Before.data(), Read, &Check)) {
      std::abort();  // the strict reading took what the check refuses
    }
    if (StoredOrder) {
      ReverseEuiGroups(Before.data(), Read);
    }
    EFI_DEVICE_PATH_PROTOCOL *Parsed = KeywordTable[Row].Parser(Before.data());
    if (!SameNode(Built, Parsed)) {
      std::abort();  // read ahead, the node is not its parser's
    }
    PoolFree(Built);
    if (Parsed != nullptr) {
      PoolFree(Parsed);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
  sim::Firmware &Firmware = sim::ProcessFirmware();
  if (Size < 1) {
    return 0;
  }
  UINTN RowIndex = Data[0] % KEYWORD_COUNT;
  const KeywordRow &Row = KeywordTable[RowIndex];
  std::vector<CHAR16> Text((Size - 1) / 2 + 1, 0);
  for (size_t Index = 0; Index + 1 < Text.size(); Index++) {
    Text[Index] = static_cast<CHAR16>(Data[1 + 2 * Index] | (Data[2 + 2 * Index] << 8));
  }
  size_t LiveBefore = Firmware.LiveAllocations();
  UINTN Length = 0;
  while (Text[Length] != 0) {
    Length++;
  }
  // The parser splits its text in place: the reader and the check read a copy.
  std::vector<CHAR16> Original = Text;
  EFI_DEVICE_PATH_PROTOCOL *Node = Row.Parser(Text.data());
  CheckReader(RowIndex, Original, Length, Node, FALSE);
  CheckReaderAhead(RowIndex, Original, Length, FALSE);
  if (KeywordKindsInOrder[RowIndex] == NodeNvme) {
    CheckReaderAhead(RowIndex, Original, Length, TRUE);
    std::vector<CHAR16> Reversed = Original;
    ReverseEuiGroups(Reversed.data(), Length);
    EFI_DEVICE_PATH_PROTOCOL *Stored = Row.Parser(Reversed.data());
    CheckReader(RowIndex, Original, Length, Stored, TRUE);
    if (Stored != nullptr) {
      PoolFree(Stored);
    }
  }
  if (Node != nullptr) {
    if (NodeLength(Node) < 4) {
      std::abort();
    }
    for (const FormatterRow *F = FormatterTable; F->Formatter != nullptr; F++) {
      if (F->Type == Node->Type && F->SubType == Node->SubType) {
        TextBuffer Buffer = {};
        F->Formatter(&Buffer, Node, Data[0] & 0x80, Data[0] & 0x40);
        if (Buffer.Text != nullptr) {
          PoolFree(Buffer.Text);
        }
        break;
      }
    }
    PoolFree(Node);
  }
  if (Firmware.LiveAllocations() != LiveBefore) {
    std::abort();  // a parser or formatter leaked pool memory
  }
  return 0;
}
