// Pool memory for the library in a host program: boot services whose pool
// is the C heap and nothing more. The simulated firmware (sim/) keeps a
// registry of live blocks for the tests' leak checks, which cost a tool a
// hash-table node per block and a lookup per free: 4 % of its work on a
// path read from text.
#ifndef TOOLS_COMMON_HOSTPOOL_H
#define TOOLS_COMMON_HOSTPOOL_H

namespace tools {

// Installs them as gBootServices; call before the library's first use.
void UseHostPool();

}  // namespace tools

#endif
