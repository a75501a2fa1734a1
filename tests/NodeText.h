// Test support for the formatters: nodes built from hexadecimal text, a node's
// text through FormatterTable, and a node text parsed and formatted again.
#ifndef TESTS_NODETEXT_H
#define TESTS_NODETEXT_H

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "SimFixture.h"
#include "fromtext/KeywordTable.h"
#include "totext/FormatterTable.h"

// "01 0A ff" -> {0x01, 0x0A, 0xFF}; blanks are skipped.
inline std::vector<std::uint8_t> BytesOf(const std::string &Hex) {
  std::vector<std::uint8_t> Bytes;
  std::string Digits;
  for (char Character : Hex) {
    if (Character != ' ') {
      Digits += Character;
    }
  }
  for (std::size_t Index = 0; Index + 1 < Digits.size(); Index += 2) {
    Bytes.push_back(
        static_cast<std::uint8_t>(std::strtoul(Digits.substr(Index, 2).c_str(), nullptr, 16)));
  }
  return Bytes;
}

// A node of the given kind whose header length counts the payload.
inline std::vector<std::uint8_t> NodeOf(std::uint8_t Type, std::uint8_t SubType,
                                        const std::string &PayloadHex) {
  std::vector<std::uint8_t> Node = {Type, SubType, 0, 0};
  for (std::uint8_t Byte : BytesOf(PayloadHex)) {
    Node.push_back(Byte);
  }
  Node[2] = static_cast<std::uint8_t>(Node.size());
  Node[3] = static_cast<std::uint8_t>(Node.size() >> 8);
  return Node;
}

inline NodeFormatter FindFormatter(std::uint8_t Type, std::uint8_t SubType) {
  for (const FormatterRow *Row = FormatterTable; Row->Formatter != nullptr; Row++) {
    if (Row->Type == Type && Row->SubType == SubType) {
      return Row->Formatter;
    }
  }
  return nullptr;
}

// The node's text as its FormatterTable row makes it. The bytes are given
// exactly as long as the node, so a read past it shows under ASan.
inline std::string TextOfNode(const std::vector<std::uint8_t> &Node, BOOLEAN DisplayOnly = FALSE,
                              BOOLEAN AllowShortcuts = FALSE) {
  NodeFormatter Formatter = FindFormatter(Node[0], Node[1]);
  if (Formatter == nullptr) {
    return "<no formatter>";
  }
  std::unique_ptr<std::uint8_t[]> Exact(new std::uint8_t[Node.size()]);
  std::memcpy(Exact.get(), Node.data(), Node.size());
  TextBuffer Buffer = {};
  Formatter(&Buffer, reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL *>(Exact.get()), DisplayOnly,
            AllowShortcuts);
  if (Buffer.Text == nullptr) {
    return "";  // nothing was appended
  }
  std::string Text = Narrow(Buffer.Text);
  PoolFree(Buffer.Text);
  return Text;
}

// One row of a formatter test: what it shows, a node, the flags, the text it must give.
struct FormatCase {
  const char *What;
  std::vector<std::uint8_t> Node;
  BOOLEAN DisplayOnly;
  std::string Expected;
  BOOLEAN AllowShortcuts = FALSE;
};

// The case's text, with what it shows and the node's bytes when it differs.
inline void ExpectText(const FormatCase &Case) {
  EXPECT_EQ(TextOfNode(Case.Node, Case.DisplayOnly, Case.AllowShortcuts), Case.Expected)
      << Case.What << ": " << HexBytes(Case.Node.data(), Case.Node.size());
}

inline void ExpectTexts(const std::vector<FormatCase> &Cases) {
  for (const FormatCase &Case : Cases) {
    ExpectText(Case);
  }
}

// "Pci(31,2)" parsed through KeywordTable: the new node (the caller frees it),
// or null when the parser gives none or the keyword is unknown.
inline EFI_DEVICE_PATH_PROTOCOL *ParseNodeText(const std::string &NodeText) {
  std::size_t Open = NodeText.find('(');
  std::u16string Keyword(NodeText.begin(), NodeText.begin() + Open);
  std::u16string Parameters(NodeText.begin() + Open + 1, NodeText.end() - 1);
  for (const KeywordRow *Row = KeywordTable; Row->Keyword != nullptr; Row++) {
    if (Keyword == Row->Keyword) {
      return Row->Parser(Parameters.data());
    }
  }
  ADD_FAILURE() << "no keyword in " << NodeText;
  return nullptr;
}

// The node text parsed and formatted again.
inline std::string ReformatText(const std::string &NodeText, BOOLEAN DisplayOnly = FALSE,
                                BOOLEAN AllowShortcuts = FALSE) {
  EFI_DEVICE_PATH_PROTOCOL *Node = ParseNodeText(NodeText);
  if (Node == nullptr) {
    return "<no node>";
  }
  auto *Bytes = reinterpret_cast<const std::uint8_t *>(Node);
  std::string Text = TextOfNode(std::vector<std::uint8_t>(Bytes, Bytes + NodeLength(Node)),
                                DisplayOnly, AllowShortcuts);
  PoolFree(Node);
  return Text;
}

#endif
