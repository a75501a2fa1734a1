/*
 * Writes JSON documents piece by piece: JsonWriter handles punctuation and nesting, and the Write
 * functions lay out nodes, load options and GUID lists through it. Keys and values go through
 * StartValue, which adds the comma and line break they need, and their text gathers in Pending_.
 * End passes on full blocks and Finish the rest, so a document without Finish can lose its tail.
 * Each Begin needs its End, and inside an object a Key must come before each value.
 */
#include "tools/devpath/Json.h"

#include "tools/common/Escape.h"
#include "tools/devpath/Guids.h"
#include "tools/devpath/Hex.h"

namespace devpath_tool {
namespace {

// Pieces reach the sink in blocks of about this size.
constexpr std::size_t SinkBlock = 65536;

void WriteGuid(JsonWriter &Out, const std::string &Spelled, const GuidName &Known) {
  Out.BeginObject();
  Out.Key("guid").String(Spelled);
  Out.Key("name").String(Known.Name);
  Out.Key("kind").String(GuidKindName(Known.Kind));
  Out.End();
}

const char *DataFormName(DataForm Form) {
  switch (Form) {
    case DataForm::None:
      return "none";
    case DataForm::Binary:
      return "binary";
    case DataForm::Ascii:
      return "ascii";
    case DataForm::Ucs2:
      return "ucs2";
  }
  return "";
}

}  // namespace

// Closers_ holds the bracket End will write, so its size is also the depth that NewLine indents
// by.
void JsonWriter::Open(char Bracket) {
  StartValue();
  Pending_ += Bracket;
  Closers_.push_back(Bracket == '{' ? '}' : ']');
  Empty_ = true;
}

void JsonWriter::End() {
  // An empty object or array closes on the same line, as {} or []; otherwise the closer stands one
  // level out from the items.
  if (!Empty_) {
    NewLine(Closers_.size() - 1);
  }
  Pending_ += Closers_.back();
  Closers_.pop_back();
  // The container just closed is itself an item of the one around it, so the next item there needs
  // a comma.
  Empty_ = false;
  Pass(false);
}

JsonWriter &JsonWriter::Key(std::string_view Name) {
  StartValue();
  tools::AppendJsonString(Pending_, Name);
  Pending_ += Indented_ ? ": " : ":";
  AfterKey_ = true;
  return *this;
}

void JsonWriter::String(std::string_view Utf8) {
  StartValue();
  tools::AppendJsonString(Pending_, Utf8);
}

void JsonWriter::Number(std::uint64_t Value) {
  StartValue();
  Pending_ += std::to_string(Value);
}

void JsonWriter::Bool(bool Value) {
  StartValue();
  Pending_ += Value ? "true" : "false";
}

void JsonWriter::Null() {
  StartValue();
  Pending_ += "null";
}

void JsonWriter::Finish() {
  Pending_ += '\n';
  Pass(true);
}

// A value (or key) after a key is its own; any other starts an item: a ','
// after the one before, and its own line when indented.
void JsonWriter::StartValue() {
  if (AfterKey_) {
    AfterKey_ = false;
    return;
  }
  if (Closers_.empty()) {
    return;
  }
  if (!Empty_) {
    Pending_ += ',';
  }
  Empty_ = false;
  NewLine(Closers_.size());
}

void JsonWriter::NewLine(std::size_t Depth) {
  if (Indented_) {
    Pending_ += '\n';
    Pending_.append(2 * Depth, ' ');
  }
}

// Called from End and Finish alone, so Pending_ can outgrow SinkBlock while plain values fill one
// container. A sink must use or copy the piece during the call, because Pending_ is cleared right
// after it.
void JsonWriter::Pass(bool All) {
  if (All || Pending_.size() >= SinkBlock) {
    Sink_(Pending_);
    Pending_.clear();
  }
}

void WriteGuidMentions(JsonWriter &Out, std::string_view Text) {
  Out.BeginArray();
  for (const GuidMention &Mention : NamedGuidsIn(Text)) {
    WriteGuid(Out, Mention.Guid, *Mention.Known);
  }
  Out.End();
}

void WriteNode(JsonWriter &Out, const NodeRow &Node) {
  Out.BeginObject();
  Out.Key("offset").Number(Node.Offset);
  Out.Key("type").Number(Node.Type);
  Out.Key("subtype").Number(Node.SubType);
  Out.Key("length").Number(Node.Length);
  Out.Key("kind").String(Node.Kind);
  Out.Key("text").String(Node.Text);
  Out.Key("bytes").String(HexText(Node.Bytes, Node.Length));
  Out.Key("guids");
  WriteGuidMentions(Out, Node.Text);
  Out.End();
}

void WriteOptionKeys(JsonWriter &Out, const DecodedOption &Option) {
  Out.Key("variable_attributes");
  if (Option.HasVariableAttributes) {
    Out.Number(Option.VariableAttributes);
  } else {
    Out.Null();
  }
  Out.Key("attributes").Number(Option.Attributes);
  // Attributes 0x109 give active true, force_reconnect false, hidden true and category 256: the
  // category bits are masked but not shifted down.
  Out.Key("active").Bool((Option.Attributes & LoadOptionActive) != 0);
  Out.Key("force_reconnect").Bool((Option.Attributes & LoadOptionForceReconnect) != 0);
  Out.Key("hidden").Bool((Option.Attributes & LoadOptionHidden) != 0);
  Out.Key("category").Number(Option.Attributes & LoadOptionCategoryMask);
  const char *Category = CategoryName(Option.Attributes);
  Out.Key("category_name");
  // A category without a name is written as null here, while "category" still carries its number.
  if (*Category != 0) {
    Out.String(Category);
  } else {
    Out.Null();
  }
  Out.Key("description").String(Option.Description);
  Out.Key("paths").BeginArray();
  for (const OptionPath &Path : Option.Paths) {
    Out.BeginObject();
    Out.Key("offset").Number(Path.Offset);
    Out.Key("text").String(Path.Text);
    Out.Key("bytes").String(HexText(Path.Bytes.data(), Path.Bytes.size()));
    Out.Key("guids");
    WriteGuidMentions(Out, Path.Text);
    Out.End();
  }
  Out.End();
  Out.Key("optional_data").BeginObject();
  Out.Key("offset").Number(Option.DataOffset);
  Out.Key("bytes").String(HexText(Option.Data.data(), Option.Data.size()));
  Out.Key("form").String(DataFormName(Option.Form));
  Out.Key("text");
  // Binary and absent data both give null here; "form" tells them apart.
  if (Option.Form == DataForm::Ascii || Option.Form == DataForm::Ucs2) {
    Out.String(Option.DataText);
  } else {
    Out.Null();
  }
  Out.End();
}

void WriteGuidTable(JsonWriter &Out) {
  Out.BeginArray();
  for (const GuidName &Row : GuidNames()) {
    WriteGuid(Out, GuidText(Row.Guid), Row);
  }
  Out.End();
}

}  // namespace devpath_tool
