// UTF-8 on the command line and on stdin, UCS-2 inside device paths; the
// way back, for output, is tools::Utf8OfUcs2 (tools/common/Escape.h).
#ifndef TOOLS_DEVPATH_UTF_H
#define TOOLS_DEVPATH_UTF_H

#include <string>
#include <string_view>

namespace devpath_tool {

// Fails, with the byte offset and the reason in Error, on malformed UTF-8,
// on a NUL, and on a character outside the Basic Multilingual Plane, which
// UCS-2 cannot hold.
bool Utf8ToUcs2(std::string_view Utf8, std::u16string &Ucs2, std::string &Error);

}  // namespace devpath_tool

#endif
