// Shared test support: a fixture that runs every test on a fresh simulated
// firmware and fails it when pool memory leaks, plus small text and byte helpers.
#ifndef TESTS_SIMFIXTURE_H
#define TESTS_SIMFIXTURE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "devpath/DevicePath.h"
#include "sim/Firmware.h"

class SimTest : public ::testing::Test {
 protected:
  void SetUp() override { gBootServices = Firmware.BootServices(); }
  void TearDown() override {
    EXPECT_EQ(Firmware.LiveAllocations(), 0u) << "pool blocks leaked";
    EXPECT_EQ(Firmware.BadFrees(), 0u) << "FreePool of a block that was not allocated";
    gBootServices = nullptr;
  }
  sim::Firmware Firmware;
};

template <typename Param>
class SimTestWithParam : public SimTest, public ::testing::WithParamInterface<Param> {};

// "01 01 06 00 02 1F" for the bytes of a buffer.
inline std::string HexBytes(const void *Data, std::size_t Size) {
  static const char Digits[] = "0123456789ABCDEF";
  std::string Text;
  const auto *Byte = static_cast<const std::uint8_t *>(Data);
  for (std::size_t Index = 0; Index < Size; Index++) {
    if (Index != 0) {
      Text += ' ';
    }
    Text += Digits[Byte[Index] >> 4];
    Text += Digits[Byte[Index] & 15];
  }
  return Text;
}

// The whole node as HexBytes, by its header length.
inline std::string NodeHex(const EFI_DEVICE_PATH_PROTOCOL *Node) {
  return Node == nullptr ? std::string("null") : HexBytes(Node, NodeLength(Node));
}

// A writable, terminated copy of a UTF-16 literal, for parsers that split in place.
inline std::u16string Writable(const char16_t *Text) {
  return std::u16string(Text);
}

inline std::string Narrow(const char16_t *Text) {
  std::string Out;
  for (; Text != nullptr && *Text != 0; Text++) {
    Out += static_cast<char>(*Text < 0x80 ? *Text : '?');
  }
  return Out;
}

#endif
