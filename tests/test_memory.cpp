// Node creation and the pool and raw memory services.
#include <cstring>

#include "SimFixture.h"

using MemoryTest = SimTest;

// The length includes the four-byte header, so 0 to 3 cannot hold a node. The allocation count
// shows that they are refused before the pool is asked.
TEST_F(MemoryTest, NewNodeRefusesLengthsBelowTheHeader) {
  for (UINT16 Length = 0; Length < 4; Length++) {
    EXPECT_EQ(NewNode(1, 1, Length), nullptr) << Length;
  }
  EXPECT_EQ(Firmware.TotalAllocations(), 0u);
}

TEST_F(MemoryTest, NewNodeSetsTheHeaderAndZeroFillsTheRest) {
  // Length 4 is a bare header and leaves the zero check nothing to look at. Length 300 is 0x012C
  // and needs both bytes of the length field.
  for (UINT16 Length : {4, 5, 300}) {
    EFI_DEVICE_PATH_PROTOCOL *Node = NewNode(3, 0x0A, Length);
    ASSERT_NE(Node, nullptr);
    EXPECT_EQ(Node->Type, 3);
    EXPECT_EQ(Node->SubType, 0x0A);
    EXPECT_EQ(NodeLength(Node), Length);
    const auto *Byte = reinterpret_cast<const UINT8 *>(Node);
    for (UINT16 Index = 4; Index < Length; Index++) {
      ASSERT_EQ(Byte[Index], 0) << Index;
    }
    PoolFree(Node);
  }
}

TEST_F(MemoryTest, NewNodeReturnsNullWhenThePoolIsExhausted) {
  Firmware.FailAllocation(1);
  EXPECT_EQ(NewNode(1, 1, 6), nullptr);
}

TEST_F(MemoryTest, ReallocateKeepsThePrefixZeroFillsTheRestAndFreesTheOld) {
  auto *Ten = static_cast<UINT8 *>(PoolAllocate(10));
  for (int Index = 0; Index < 10; Index++) {
    Ten[Index] = static_cast<UINT8>('0' + Index);
  }
  // The arguments are old size, new size and block. Shrinking copies the smaller size, 4, and the
  // old block is freed, so one allocation stays live and Ten must not be used again.
  auto *Four = static_cast<UINT8 *>(PoolReallocate(10, 4, Ten));
  ASSERT_NE(Four, nullptr);
  EXPECT_EQ(std::memcmp(Four, "0123", 4), 0);
  EXPECT_EQ(Firmware.LiveAllocations(), 1u);
  // The old size bounds the copy: four bytes come across and the six new ones are zero.
  auto *Grown = static_cast<UINT8 *>(PoolReallocate(4, 10, Four));
  ASSERT_NE(Grown, nullptr);
  EXPECT_EQ(HexBytes(Grown, 10), "30 31 32 33 00 00 00 00 00 00");
  EXPECT_EQ(Firmware.LiveAllocations(), 1u);
  PoolFree(Grown);
}

TEST_F(MemoryTest, ReallocateOfNullGivesAClearedBlockAndFailureKeepsTheOld) {
  auto *Fresh = static_cast<UINT8 *>(PoolReallocate(0, 6, nullptr));
  ASSERT_NE(Fresh, nullptr);
  EXPECT_EQ(HexBytes(Fresh, 6), "00 00 00 00 00 00");
  Firmware.FailAllocation(1);
  // On failure the old block is neither freed nor moved, so the caller still owns Fresh and has to
  // free it.
  EXPECT_EQ(PoolReallocate(6, 12, Fresh), nullptr);
  EXPECT_EQ(Firmware.LiveAllocations(), 1u);
  PoolFree(Fresh);
}

TEST_F(MemoryTest, AllocateCopyCopiesTheBytes) {
  const char Source[] = "abcdef";
  // sizeof counts the terminator, so seven bytes are copied and the result is a complete string.
  auto *Copy = static_cast<char *>(PoolAllocateCopy(sizeof Source, Source));
  ASSERT_NE(Copy, nullptr);
  EXPECT_STREQ(Copy, "abcdef");
  PoolFree(Copy);
  Firmware.FailAllocation(1);
  EXPECT_EQ(PoolAllocateCopy(sizeof Source, Source), nullptr);
}

TEST(RawMemory, ZeroBytesClearsExactlyTheCount) {
  // The counts lie on both sides of 8 and 16, where a loop working in 8-byte steps would change
  // over to single bytes. The 0xAA fill shows a write past the count.
  for (UINTN Count : {0, 7, 8, 9, 15, 16, 17}) {
    UINT8 Buffer[20];
    std::memset(Buffer, 0xAA, sizeof Buffer);
    EXPECT_EQ(ZeroBytes(Buffer, Count), Buffer);
    for (UINTN Index = 0; Index < sizeof Buffer; Index++) {
      EXPECT_EQ(Buffer[Index], Index < Count ? 0 : 0xAA) << Count << " at " << Index;
    }
  }
}

TEST(RawMemory, CopyBytesCopiesExactlyTheCountBetweenSeparateBuffers) {
  UINT8 Source[20];
  for (UINTN Index = 0; Index < sizeof Source; Index++) {
    // The values 1 to 20 are all different and never 0 or 0xAA, so a missed, shifted or extra byte
    // shows.
    Source[Index] = static_cast<UINT8>(Index + 1);
  }
  for (UINTN Count : {1, 7, 8, 9, 15, 16, 17}) {
    UINT8 Buffer[20];
    std::memset(Buffer, 0xAA, sizeof Buffer);
    EXPECT_EQ(CopyBytes(Buffer, Source, Count), Buffer);
    for (UINTN Index = 0; Index < sizeof Buffer; Index++) {
      EXPECT_EQ(Buffer[Index], Index < Count ? Source[Index] : 0xAA) << Count << " at " << Index;
    }
  }
}

TEST(RawMemory, CopyBytesHandlesOverlapInBothDirections) {
  // Shifts shorter than the count overlap; 10 bytes shifted by 10 just touch.
  for (int Shift : {1, -1, 9, -9, 10}) {
    UINT8 Buffer[32], Expected[32], Separate[10];
    for (int Index = 0; Index < 32; Index++) {
      Buffer[Index] = Expected[Index] = static_cast<UINT8>(Index + 1);
    }
    // Starting at 11 leaves room both ways: shift -9 writes from index 2, shift 10 writes up to
    // index 30 of 32.
    UINT8 *From = Buffer + 11;
    // The expected bytes go through a separate buffer, so they do not depend on how an overlap is
    // handled.
    std::memcpy(Separate, From, 10);
    std::memcpy(Expected + 11 + Shift, Separate, 10);
    EXPECT_EQ(CopyBytes(From + Shift, From, 10), From + Shift);
    EXPECT_EQ(HexBytes(Buffer, 32), HexBytes(Expected, 32)) << "shift " << Shift;
  }
  UINT8 Untouched = 7;
  // A count of 0 must not touch either pointer, so a null source is accepted.
  CopyBytes(&Untouched, nullptr, 0);
  EXPECT_EQ(Untouched, 7);
}

TEST(RawMemory, EndEntireNodeIsTheFourByteEnd) {
  // Type 7F, subtype FF, then the length 4 with its low byte first.
  EXPECT_EQ(HexBytes(&EndEntireNode, 4), "7F FF 04 00");
}
