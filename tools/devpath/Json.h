// The --json documents of show, load-option, boot-entries and guids. Numbers
// are numbers, bytes are upper-case hexadecimal strings and texts are strings;
// README describes every field. A document is written as it is made, a piece
// at a time, so that it costs no more memory than the text output does.
#ifndef TOOLS_DEVPATH_JSON_H
#define TOOLS_DEVPATH_JSON_H

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/devpath/LoadOption.h"
#include "tools/devpath/Show.h"

namespace devpath_tool {

// Receives a document in pieces, in order.
using JsonSink = std::function<void(std::string_view Piece)>;

// One JSON document: indented by two blanks a level, or on one line (one
// document per line of a stream), keys in the order written. Characters a
// terminal acts on are escaped inside strings and invalid UTF-8 becomes
// U+FFFD (tools::AppendJsonString), so the document is safe to show.
class JsonWriter {
 public:
  JsonWriter(bool Indented, JsonSink Sink) : Indented_(Indented), Sink_(std::move(Sink)) {}

  void BeginObject() { Open('{'); }
  void BeginArray() { Open('['); }
  void End();  // of the innermost object or array
  // The key of the next value, in an object.
  JsonWriter &Key(std::string_view Name);
  void String(std::string_view Utf8);
  void Number(std::uint64_t Value);
  void Bool(bool Value);
  void Null();
  // The document's newline, and everything handed to the sink.
  void Finish();

 private:
  void Open(char Bracket);
  void StartValue();
  void NewLine(std::size_t Depth);
  void Pass(bool All);

  bool Indented_;
  JsonSink Sink_;
  std::string Pending_;
  std::vector<char> Closers_;  // of the open objects and arrays
  bool Empty_ = true;          // nothing in the innermost one yet
  bool AfterKey_ = false;
};

// The pieces of the documents, written into Out where a value goes.
// [{"guid", "name", "kind"}] for the named GUIDs Text spells.
void WriteGuidMentions(JsonWriter &Out, std::string_view Text);
// {"offset", "type", "subtype", "length", "kind", "text", "bytes", "guids"}
void WriteNode(JsonWriter &Out, const NodeRow &Node);
// The keys of a load option, inside an object the caller opened:
// "variable_attributes", "attributes", "active", "force_reconnect", "hidden",
// "category", "category_name", "description", "paths": [{"offset", "text",
// "bytes", "guids"}], "optional_data": {"offset", "bytes", "form", "text"}
void WriteOptionKeys(JsonWriter &Out, const DecodedOption &Option);
// [{"guid", "name", "kind"}] for every GUID devpath names.
void WriteGuidTable(JsonWriter &Out);

}  // namespace devpath_tool

#endif
