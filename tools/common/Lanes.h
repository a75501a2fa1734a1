// Vectors of lanes (the vector extension of GCC and clang) for the tools'
// loops over text, which is nearly all ASCII: sixteen characters are tested
// and converted at once, on any target, the compiler lowering each operation
// to its vector instructions or to words. The loops that use them read the
// first character from a vector's first lane, so they run only where that is
// the lowest byte: LanesInTextOrder.
#ifndef TOOLS_COMMON_LANES_H
#define TOOLS_COMMON_LANES_H

#include <bit>
#include <cstdint>
#include <cstring>

namespace tools {

using Bytes16 = std::uint8_t __attribute__((vector_size(16)));
using SignedBytes16 = std::int8_t __attribute__((vector_size(16)));
using Bytes8 = std::uint8_t __attribute__((vector_size(8)));
using Units8 = std::uint16_t __attribute__((vector_size(16)));
using Units16 = std::uint16_t __attribute__((vector_size(32)));

inline constexpr bool LanesInTextOrder = std::endian::native == std::endian::little;

// By reference: a 32-byte vector passed by value would be passed one way
// with AVX and another without.
template <typename Vector>
void LoadLanes(Vector &Lanes, const void *From) {
  std::memcpy(&Lanes, From, sizeof Lanes);
}

template <typename Vector>
void StoreLanes(void *To, const Vector &Lanes) {
  std::memcpy(To, &Lanes, sizeof Lanes);
}

// Whether every lane of a comparison's result (all ones or all zeros) is set.
template <typename Mask>
bool AllLanes(const Mask &Result) {
  static_assert(sizeof(Mask) % sizeof(std::uint64_t) == 0);
  std::uint64_t Words[sizeof(Mask) / sizeof(std::uint64_t)];
  std::memcpy(Words, &Result, sizeof Words);
  std::uint64_t All = ~std::uint64_t{0};
  for (std::uint64_t Word : Words) {
    All &= Word;
  }
  return All == ~std::uint64_t{0};
}

// Whether no lane of Units has any of Bits: words tested in turn, which
// the targets without unsigned 16-bit comparisons do as fast as any.
template <typename Vector>
bool NoLaneHasBits(const Vector &Units, std::uint16_t Bits) {
  static_assert(sizeof(Vector) % sizeof(std::uint64_t) == 0);
  std::uint64_t Words[sizeof(Vector) / sizeof(std::uint64_t)];
  std::memcpy(Words, &Units, sizeof Words);
  std::uint64_t Any = 0;
  for (std::uint64_t Word : Words) {
    Any |= Word;
  }
  return (Any & std::uint64_t{Bits} * 0x0001000100010001) == 0;
}

}  // namespace tools

#endif
