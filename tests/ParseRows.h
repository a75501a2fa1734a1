// Test support for the parsers: a parameter text run through one parser and
// shown as the node's bytes, tables of such rows, and long texts for the
// 16-bit length limits.
#ifndef TESTS_PARSEROWS_H
#define TESTS_PARSEROWS_H

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "SimFixture.h"
#include "fromtext/KeywordTable.h"

// The parser run on an exactly sized writable copy of Text, so that a read
// past the terminator shows under ASan. The caller frees the node.
inline EFI_DEVICE_PATH_PROTOCOL *ParseNode(NodeParser Parser, const std::u16string &Text) {
  std::unique_ptr<char16_t[]> Exact(new char16_t[Text.size() + 1]);
  std::copy(Text.begin(), Text.end(), Exact.get());
  Exact[Text.size()] = 0;
  return Parser(Exact.get());
}

// The node as NodeHex; the node is freed.
inline std::string Parse(NodeParser Parser, const std::u16string &Text) {
  EFI_DEVICE_PATH_PROTOCOL *Node = ParseNode(Parser, Text);
  std::string Hex = NodeHex(Node);
  if (Node != nullptr) {
    PoolFree(Node);
  }
  return Hex;
}

struct ParseRow {
  const char16_t *Text;
  std::string Hex;
};

inline void ExpectRows(NodeParser Parser, const std::vector<ParseRow> &Rows) {
  for (const ParseRow &Row : Rows) {
    EXPECT_EQ(Parse(Parser, Row.Text), Row.Hex) << "text: " << Narrow(Row.Text);
  }
}

// Count zero bytes in HexBytes notation, to keep long rows readable.
inline std::string Zeros(std::size_t Count) {
  std::string Hex;
  for (std::size_t Index = 0; Index < Count; Index++) {
    Hex += Index == 0 ? "00" : " 00";
  }
  return Hex;
}

// Joins hex pieces with single blanks, skipping empty ones.
inline std::string Bytes(std::initializer_list<std::string> Pieces) {
  std::string Hex;
  for (const std::string &Piece : Pieces) {
    if (!Piece.empty()) {
      Hex += Hex.empty() ? Piece : " " + Piece;
    }
  }
  return Hex;
}

inline NodeParser ParserOf(const char16_t *Keyword) {
  for (const KeywordRow *Row = KeywordTable; Row->Keyword != nullptr; Row++) {
    if (std::u16string(Row->Keyword) == Keyword) {
      return Row->Parser;
    }
  }
  ADD_FAILURE() << "no keyword " << Narrow(Keyword);
  return nullptr;
}

#endif
