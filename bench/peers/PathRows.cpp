// Whole paths: ours to text against libefivar's efidp_format_device_path on
// the same bytes, with the size query and the allocation a caller makes; ours
// from text alone (libefivar cannot read text); and the growth from 1,000 to
// 10,000 nodes in both directions.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "../BenchPaths.h"
#include "Registry.h"
#include "devpath/TextScan.h"
#include "path/PathToText.h"

#if PEERS_HAVE_EFIVAR
extern "C" {
#include <efivar/efivar.h>
}
#endif

namespace peers {

namespace {

struct Sample {
  std::string Label;
  std::u16string Text;
  std::vector<UINT8> Bytes;
  double Nodes;
};

std::shared_ptr<Sample> MakeSample(std::string Label, std::u16string Text) {
  auto S = std::make_shared<Sample>();
  S->Label = std::move(Label);
  S->Text = std::move(Text);
  S->Bytes = bench::PathBytes(S->Text);
  S->Nodes = static_cast<double>(bench::NodeCount(S->Bytes));
  return S;
}

std::string Narrow(const CHAR16 *Text) {
  std::string Result;
  for (; *Text != 0; Text++) {
    Result += static_cast<char>(*Text);
  }
  return Result;
}

// Ours: the path's text, freed; Text receives it when asked.
// The texts ours prints: the standard one, the lossless one (every node's
// text read back) and the display forms.
struct TextForm {
  const char *Name;
  BOOLEAN DisplayOnly;
  PathTextMode Mode;
};
constexpr TextForm Standard{"standard", FALSE, PathTextStandard};
constexpr TextForm Lossless{"lossless", FALSE, PathTextLossless};
constexpr TextForm DisplayOnly{"display only", TRUE, PathTextStandard};

UINTN OursToText(const Sample &S, const TextForm &Form, std::string *Text = nullptr,
                 double *Slack = nullptr) {
  CHAR16 *Out = nullptr;
  PathToTextError Error;
  if (PathToText(S.Bytes.data(), S.Bytes.size(), Form.DisplayOnly, FALSE, Form.Mode, &Out, &Error,
                 nullptr) != EFI_SUCCESS) {
    return 0;
  }
  UINTN Length = 0;
  if (Text != nullptr || Slack != nullptr) {
    std::string Copy = Narrow(Out);
    Length = Copy.size();
    if (Slack != nullptr) {
      *Slack = static_cast<double>(PoolBlockSize(Out)) / (2.0 * (Length + 1));
    }
    if (Text != nullptr) {
      *Text = std::move(Copy);
    }
  }
  PoolFree(Out);
  return Length + 1;
}

UINTN OursFromText(const Sample &S, double *Slack = nullptr, PathReadMode Mode = PathReadLenient) {
  EFI_DEVICE_PATH_PROTOCOL *Path = nullptr;
  UINTN Size = 0;
  PathFromTextError Error;
  if (PathFromTextIn(Mode, S.Text.c_str(), &Path, &Size, &Error) != EFI_SUCCESS) {
    return 0;
  }
  if (Slack != nullptr) {
    *Slack = static_cast<double>(PoolBlockSize(Path)) / static_cast<double>(Size);
  }
  PoolFree(Path);
  return Size;
}

#if PEERS_HAVE_EFIVAR
// As a caller must: ask for the size, allocate, format, free.
long PeerToText(const Sample &S, std::string *Text = nullptr) {
  auto Path = reinterpret_cast<const_efidp>(S.Bytes.data());
  auto Limit = static_cast<ssize_t>(S.Bytes.size());
  ssize_t Needed = efidp_format_device_path(nullptr, 0, Path, Limit);
  if (Needed <= 0) {
    return -1;
  }
  char *Out = static_cast<char *>(std::malloc(static_cast<std::size_t>(Needed)));
  if (Out == nullptr) {
    return -1;
  }
  ssize_t Written = efidp_format_device_path(Out, static_cast<std::size_t>(Needed), Path, Limit);
  if (Text != nullptr) {
    *Text = Written >= 0 ? Out : "failed";
  }
  std::free(Out);
  return Written;
}

// The texts differ in notation (libefivar writes lower-case hex, decimal
// numbers and File(...) around a file path), so the same result means the
// same nodes: as many, with the same keyword each.
std::vector<std::string> NodeKeywords(const std::string &Text) {
  std::vector<std::string> Keywords;
  std::string Node;
  int Depth = 0;
  auto Finish = [&] {
    std::string Keyword = Node.substr(0, Node.find('('));
    if (Node.find('(') == std::string::npos) {
      Keyword = "File";  // a bare file path
    }
    for (char &Character : Keyword) {
      Character = static_cast<char>(std::tolower(static_cast<unsigned char>(Character)));
    }
    Keywords.push_back(Keyword);
    Node.clear();
  };
  for (char Character : Text) {
    Depth += Character == '(' ? 1 : Character == ')' ? -1 : 0;
    if (Character == '/' && Depth == 0) {
      Finish();
    } else {
      Node += Character;
    }
  }
  Finish();
  return Keywords;
}

bool SameNodes(const std::string &Ours, const std::string &Peer) {
  return NodeKeywords(Ours) == NodeKeywords(Peer);
}
#endif

const char *const EfivarMissing = "libefivar: skipped, libefivar-dev not found at build time";

std::string Hex(const UINT8 *Bytes, std::size_t Size) {
  std::string Text;
  char Pair[3];
  for (std::size_t Index = 0; Index < Size; Index++) {
    std::snprintf(Pair, sizeof Pair, "%02X", Bytes[Index]);
    Text += Pair;
  }
  return Text;
}

// The bytes our text of S reads back to: libefivar's text is compared by
// keywords alone, so the whole node sequence is checked through ours.
std::string ReadBack(const Sample &S, const TextForm &Form) {
  std::string Text;
  OursToText(S, Form, &Text);
  std::u16string Wide(Text.begin(), Text.end());
  EFI_DEVICE_PATH_PROTOCOL *Path = nullptr;
  UINTN Size = 0;
  PathFromTextError Error;
  if (PathFromText(Wide.c_str(), &Path, &Size, &Error) != EFI_SUCCESS) {
    return "does not read back";
  }
  std::string Bytes = Hex(reinterpret_cast<const UINT8 *>(Path), Size);
  PoolFree(Path);
  return Bytes;
}

// The limits of a path's work, timed beside it: a walk over its nodes, a
// copy of its finished text, one pass over its text.
std::string AddWalk(const std::shared_ptr<Sample> &S) {
  std::string Name = "limit: a walk over the nodes, " + S->Label;
  AddBenchmark(Name, [S] {
    PathCursor Cursor;
    const EFI_DEVICE_PATH_PROTOCOL *Node;
    NodeHeaderCheck Check;
    UINTN Sum = 0;
    StartPathWalk(&Cursor, S->Bytes.data(), S->Bytes.size());
    while (NextPathNode(&Cursor, &Node, &Check)) {
      Sum += Node->SubType;
    }
    return Sum;
  });
  return Name;
}

std::string AddCopy(const std::shared_ptr<Sample> &S) {
  std::string Name = "limit: a copy of the text, " + S->Label;
  auto Text = std::make_shared<std::u16string>(S->Text);
  auto Copy = std::make_shared<std::u16string>(S->Text.size(), u' ');
  AddBenchmark(Name, [Text, Copy] {
    CopyBytes(Copy->data(), Text->data(), Text->size() * sizeof(char16_t));
    return (*Copy)[0];
  });
  return Name;
}

std::string AddPass(const std::shared_ptr<Sample> &S) {
  std::string Name = "limit: one pass over the text, " + S->Label;
  AddBenchmark(Name, [S] { return TextLength(S->Text.c_str(), MaxTextLength); });
  return Name;
}

std::string AddOursToText(const std::shared_ptr<Sample> &S, const TextForm &Form) {
  std::string Ours = "path to text, " + S->Label + " (" + Form.Name + ")";
  AddBenchmark(Ours, [S, Form] { return OursToText(*S, Form); }, {S->Nodes, [S, Form] {
                                                                    double Slack = 0;
                                                                    OursToText(*S, Form, nullptr,
                                                                               &Slack);
                                                                    return Slack;
                                                                  }});
  return Ours;
}

// Each of our forms against libefivar, per node.
void AddToTextRows(const std::shared_ptr<Sample> &S) {
  std::string Peer = "path to text, " + S->Label + " / libefivar";
#if PEERS_HAVE_EFIVAR
  AddBenchmark(Peer, [S] { return PeerToText(*S); }, {S->Nodes, nullptr});
#endif
  std::string Walk = AddWalk(S);
  std::string Copy = AddCopy(S);
  for (const TextForm &Form : {Standard, Lossless}) {
    AddCheck(
        "path to text, " + S->Label + " (" + Form.Name + ") reads back to its bytes",
        [S, Form] { return ReadBack(*S, Form); },
        [S] { return Hex(S->Bytes.data(), S->Bytes.size()); });
  }
  for (const TextForm &Form : {Standard, Lossless, DisplayOnly}) {
    std::string Ours = AddOursToText(S, Form);
    if (&Form != &DisplayOnly) {
      AddRow({Ours + " ÷ a walk over its nodes", Ours, Walk, "a walk over the nodes"});
      AddRow({Ours + " ÷ a copy of its text", Ours, Copy, "a copy of the text"});
    }
#if PEERS_HAVE_EFIVAR
    AddCheck(
        Ours + " vs libefivar",
        [S, Form] {
          std::string Text;
          OursToText(*S, Form, &Text);
          return Text;
        },
        [S] {
          std::string Text;
          PeerToText(*S, &Text);
          return Text;
        },
        SameNodes);
    AddRow({Ours + ", per node", Ours, Peer, "libefivar efidp_format_device_path", GoalKind::Ratio,
            &Form == &DisplayOnly ? 0.5 : 0.15, S->Nodes});
#else
    AddRow({Ours + ", per node", Ours, "", EfivarMissing, GoalKind::None, 0, S->Nodes});
#endif
  }
}

std::string AddFromText(const std::shared_ptr<Sample> &S) {
  std::string Ours = "path from text, " + S->Label;
  AddBenchmark(Ours, [S] { return OursFromText(*S); }, {S->Nodes, [S] {
                                                          double Slack = 0;
                                                          OursFromText(*S, &Slack);
                                                          return Slack;
                                                        }});
  return Ours;
}

}  // namespace

void AddPathRows() {
  auto Boot = MakeSample("boot path", bench::BootPath);
  auto Pxe = MakeSample("PXE path", bench::PxePath);
  auto Long = MakeSample("10,000 nodes", bench::LongPath(10000));
  auto Short = MakeSample("1,000 nodes", bench::LongPath(1000));
  for (const auto &S : {Boot, Pxe, Long}) {
    AddToTextRows(S);
  }
  std::string ShortTo = AddOursToText(Short, Lossless);
  // libefivar cannot read text: from text is measured against one pass over
  // the text and, by run-peers.sh, in instructions.
  std::string BootFrom = AddFromText(Boot);
  AddRow({BootFrom + ", per node", BootFrom, "", "(libefivar cannot read text)", GoalKind::None, 0,
          Boot->Nodes});
  std::string LongFrom = AddFromText(Long);
  std::string ShortFrom = AddFromText(Short);
  AddRow({LongFrom + ", per node", LongFrom, "", "", GoalKind::None, 0, Long->Nodes});
  for (const auto &S : {Boot, Long}) {
    std::string From = "path from text, " + S->Label;
    AddRow({From + " ÷ one pass over its text", From, AddPass(S), "one pass over the text"});
    // The strict reading (the tool's default) against the lenient one.
    std::string Strict = From + " (strict)";
    AddBenchmark(Strict, [S] { return OursFromText(*S, nullptr, PathReadStrict); });
    AddRow({Strict + " ÷ lenient", Strict, From, "ours, lenient", GoalKind::Ratio, 1.15});
  }

  // Linear growth: the whole 10,000-node path against the whole 1,000-node one.
  AddRow({"growth, to text (lossless), 10,000 ÷ 1,000 nodes",
          "path to text, 10,000 nodes (lossless)", ShortTo, "ours, 1,000 nodes", GoalKind::Ratio,
          11});
  AddRow({"growth, from text, 10,000 ÷ 1,000 nodes", LongFrom, ShortFrom, "ours, 1,000 nodes",
          GoalKind::Ratio, 11});
}

}  // namespace peers
