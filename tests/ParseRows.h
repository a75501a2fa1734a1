// Test support for the parsers: a parameter text run through one parser and
// shown as the node's bytes, tables of such rows, and long texts for the
// 16-bit length limits.
#ifndef TESTS_PARSEROWS_H
#define TESTS_PARSEROWS_H

#include <string>
#include <vector>

#include "SimFixture.h"
#include "fromtext/KeywordTable.h"

// The node the parser builds from a writable copy of Text, as NodeHex; the node is freed.
inline std::string Parse(NodeParser Parser, const char16_t *Text) {
  std::u16string Buffer = Writable(Text);
  EFI_DEVICE_PATH_PROTOCOL *Node = Parser(Buffer.data());
  std::string Hex = NodeHex(Node);
  if (Node != nullptr) {
    PoolFree(Node);
  }
  return Hex;
}

inline std::string Parse(NodeParser Parser, const std::u16string &Text) {
  return Parse(Parser, Text.c_str());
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
