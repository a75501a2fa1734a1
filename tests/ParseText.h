// Test support for the parsers: a node text such as "Pci(0x1F,0x2)" parsed
// through KeywordTable and returned as the node's bytes, and tables of such rows.
#ifndef TESTS_PARSETEXT_H
#define TESTS_PARSETEXT_H

#include <initializer_list>
#include <string>
#include <vector>

#include "SimFixture.h"
#include "fromtext/KeywordTable.h"

// A writable copy of the text in a block of exactly its size, so that a read
// past the terminator shows under ASan.
inline std::vector<char16_t> ExactText(const std::u16string &Text) {
  return std::vector<char16_t>(Text.c_str(), Text.c_str() + Text.size() + 1);
}

// The parser run on an exactly sized copy of Text; the caller frees the node.
inline EFI_DEVICE_PATH_PROTOCOL *ParseNode(NodeParser Parser, const std::u16string &Text) {
  std::vector<char16_t> Copy = ExactText(Text);
  return Parser(Copy.data());
}

// The node is freed after it is read.
inline std::string ParseHex(NodeParser Parser, const std::u16string &Text) {
  EFI_DEVICE_PATH_PROTOCOL *Node = ParseNode(Parser, Text);
  std::string Hex = NodeHex(Node);
  if (Node != nullptr) {
    PoolFree(Node);
  }
  return Hex;
}

inline NodeParser FindParser(const std::u16string &Keyword) {
  for (const KeywordRow *Row = KeywordTable; Row->Keyword != nullptr; Row++) {
    if (Keyword == Row->Keyword) {
      return Row->Parser;
    }
  }
  return nullptr;
}

// "Keyword(parameters)" through the table, as the node's hex; "no keyword"
// when the table lacks it.
inline std::string NodeTextHex(const std::u16string &NodeText) {
  std::size_t Open = NodeText.find(u'(');
  NodeParser Parser = FindParser(NodeText.substr(0, Open));
  if (Open == std::u16string::npos || NodeText.back() != u')' || Parser == nullptr) {
    return "no keyword";
  }
  return ParseHex(Parser, NodeText.substr(Open + 1, NodeText.size() - Open - 2));
}

// One row of a parser test: a text and the whole node it must give as hex, or "null".
struct ParseCase {
  const char16_t *Text;
  std::string Hex;
};

// Rows whose texts are whole node texts, "Keyword(parameters)".
inline void ExpectParses(const std::vector<ParseCase> &Cases) {
  for (const ParseCase &Case : Cases) {
    EXPECT_EQ(NodeTextHex(Case.Text), Case.Hex) << Narrow(Case.Text);
  }
}

// A node parsed from a text, held for the test's scope, for checks of nodes too long to spell out.
class ParsedNode {
 public:
  ParsedNode(NodeParser Parser, const std::u16string &Text) : Text_(ExactText(Text)) {
    Node_ = Parser(Text_.data());
  }
  ~ParsedNode() {
    if (Node_ != nullptr) {
      PoolFree(Node_);
    }
  }
  ParsedNode(const ParsedNode &) = delete;
  ParsedNode &operator=(const ParsedNode &) = delete;

  bool IsNull() const { return Node_ == nullptr; }
  std::size_t Length() const { return NodeLength(Node_); }
  // Count bytes from Offset as HexBytes.
  std::string Hex(std::size_t Offset, std::size_t Count) const {
    return HexBytes(reinterpret_cast<const std::uint8_t *>(Node_) + Offset, Count);
  }

 private:
  std::vector<char16_t> Text_;
  EFI_DEVICE_PATH_PROTOCOL *Node_ = nullptr;
};

// Count copies of Piece, for texts at the length limits.
inline std::u16string Repeat(const std::u16string &Piece, std::size_t Count) {
  std::u16string Text;
  Text.reserve(Piece.size() * Count);
  for (std::size_t Index = 0; Index < Count; Index++) {
    Text += Piece;
  }
  return Text;
}

inline std::string Parse(NodeParser Parser, const std::u16string &Text) {
  return ParseHex(Parser, Text);
}

// Rows whose texts are the parameters of one parser.
inline void ExpectRows(NodeParser Parser, const std::vector<ParseCase> &Cases) {
  for (const ParseCase &Case : Cases) {
    EXPECT_EQ(Parse(Parser, Case.Text), Case.Hex) << "text: " << Narrow(Case.Text);
  }
}

inline NodeParser ParserOf(const char16_t *Keyword) {
  NodeParser Parser = FindParser(Keyword);
  if (Parser == nullptr) {
    ADD_FAILURE() << "no keyword " << Narrow(Keyword);
  }
  return Parser;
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

#endif
