#include "tools/devpath/Json.h"

#include "tools/common/Escape.h"
#include "tools/devpath/Guids.h"
#include "tools/devpath/Hex.h"

namespace devpath_tool {
namespace {

std::string HexOf(const std::vector<std::uint8_t> &Bytes) {
  return HexText(Bytes.data(), Bytes.size());
}

Json GuidJson(const std::string &Spelled, const GuidName &Known) {
  return Json{{"guid", Spelled}, {"name", Known.Name}, {"kind", GuidKindName(Known.Kind)}};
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

std::string JsonText(const Json &Document, bool Indented) {
  // The writer escapes C0 controls inside strings; DEL, C1 and the
  // bidirectional controls it leaves raw are escaped after it.
  std::string Text = Document.dump(Indented ? 2 : -1, ' ', false, Json::error_handler_t::replace);
  return tools::EscapeControls(Text, tools::EscapeStyle::Json) + "\n";
}

Json GuidMentionsJson(std::string_view Text) {
  Json Mentions = Json::array();
  for (const GuidMention &Mention : NamedGuidsIn(Text)) {
    Mentions.push_back(GuidJson(Mention.Guid, *Mention.Known));
  }
  return Mentions;
}

Json NodeJson(const NodeRow &Node) {
  return Json{{"offset", Node.Offset},
              {"type", Node.Type},
              {"subtype", Node.SubType},
              {"length", Node.Length},
              {"kind", Node.Kind},
              {"text", Node.Text},
              {"bytes", HexText(Node.Bytes, Node.Length)},
              {"guids", GuidMentionsJson(Node.Text)}};
}

Json PathJson(std::size_t Size, const std::string &Text, Json Nodes) {
  return Json{{"size", Size}, {"text", Text}, {"nodes", std::move(Nodes)}};
}

Json OptionJson(const DecodedOption &Option) {
  Json Paths = Json::array();
  for (const OptionPath &Path : Option.Paths) {
    Paths.push_back(Json{{"offset", Path.Offset},
                         {"text", Path.Text},
                         {"bytes", HexOf(Path.Bytes)},
                         {"guids", GuidMentionsJson(Path.Text)}});
  }
  const char *Category = CategoryName(Option.Attributes);
  Json Data{{"offset", Option.DataOffset},
            {"bytes", HexOf(Option.Data)},
            {"form", DataFormName(Option.Form)},
            {"text", nullptr}};
  if (Option.Form == DataForm::Ascii || Option.Form == DataForm::Ucs2) {
    Data["text"] = Option.DataText;
  }
  Json Out;
  Out["variable_attributes"] =
      Option.HasVariableAttributes ? Json(Option.VariableAttributes) : Json(nullptr);
  Out["attributes"] = Option.Attributes;
  Out["active"] = (Option.Attributes & LoadOptionActive) != 0;
  Out["force_reconnect"] = (Option.Attributes & LoadOptionForceReconnect) != 0;
  Out["hidden"] = (Option.Attributes & LoadOptionHidden) != 0;
  Out["category"] = Option.Attributes & LoadOptionCategoryMask;
  Out["category_name"] = *Category != 0 ? Json(Category) : Json(nullptr);
  Out["description"] = Option.Description;
  Out["paths"] = std::move(Paths);
  Out["optional_data"] = std::move(Data);
  return Out;
}

Json GuidTableJson() {
  Json Table = Json::array();
  for (const GuidName &Row : GuidNames()) {
    Table.push_back(GuidJson(GuidText(Row.Guid), Row));
  }
  return Table;
}

}  // namespace devpath_tool
