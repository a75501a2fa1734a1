// A count with its noun in the right number: "1 byte", "2 bytes".
#ifndef TOOLS_COMMON_PLURAL_H
#define TOOLS_COMMON_PLURAL_H

#include <string>

namespace tools {

inline std::string Plural(unsigned long long Count, const char *One, const char *Many) {
  return std::to_string(Count) + " " + (Count == 1 ? One : Many);
}

}  // namespace tools

#endif
