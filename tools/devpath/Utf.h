// UTF-8 on the command line and on stdin, UCS-2 inside device paths.
#ifndef TOOLS_DEVPATH_UTF_H
#define TOOLS_DEVPATH_UTF_H

#include <string>
#include <string_view>

namespace devpath_tool {

// Fails, with the byte offset and the reason in Error, on malformed UTF-8,
// on a NUL, and on a character outside the Basic Multilingual Plane, which
// UCS-2 cannot hold.
bool Utf8ToUcs2(std::string_view Utf8, std::u16string &Ucs2, std::string &Error);

// Every UCS-2 character as UTF-8; a surrogate code unit, which is no
// character on its own, becomes U+FFFD.
std::string Ucs2ToUtf8(std::u16string_view Ucs2);

}  // namespace devpath_tool

#endif
