// The --json documents of show, load-option, boot-entries and guids. Numbers
// are numbers, bytes are upper-case hexadecimal strings and texts are strings;
// README describes every field.
#ifndef TOOLS_DEVPATH_JSON_H
#define TOOLS_DEVPATH_JSON_H

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/devpath/LoadOption.h"
#include "tools/devpath/Show.h"

namespace devpath_tool {

// Keys stay in the order the documents are built in.
using Json = nlohmann::ordered_json;

// The document as text with its newline: indented, or on one line (one
// document per line of a stream). Characters a terminal acts on are escaped
// as JSON escapes, every one of them, and invalid UTF-8 becomes U+FFFD.
std::string JsonText(const Json &Document, bool Indented);

// [{"guid": ..., "name": ..., "kind": ...}] for the named GUIDs Text spells.
Json GuidMentionsJson(std::string_view Text);

// {"offset", "type", "subtype", "length", "kind", "text", "bytes", "guids"}
Json NodeJson(const NodeRow &Node);

// {"size", "text", "nodes"}: a path of Size bytes, its text and its NodeJson list.
Json PathJson(std::size_t Size, const std::string &Text, Json Nodes);

// {"variable_attributes", "attributes", "active", "force_reconnect", "hidden",
// "category", "category_name", "description", "paths": [{"offset", "text",
// "bytes", "guids"}], "optional_data": {"offset", "bytes", "form", "text"}}
Json OptionJson(const DecodedOption &Option);

// [{"guid", "name", "kind"}] for every GUID devpath names.
Json GuidTableJson();

}  // namespace devpath_tool

#endif
