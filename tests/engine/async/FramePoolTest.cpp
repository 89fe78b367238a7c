/*
 * Checks through the pool's block count that a released small frame is handed out again and a
 * 10000-byte one is not pooled.
 */
#include "engine/async/FramePool.h"

#include <gtest/gtest.h>

#include <cstring>

namespace cf {
namespace {

TEST(FramePoolTest, AReleasedBlockIsReusedForAFrameOfTheSameClass) {
  void* a = framepool::allocate(100);
  std::memset(a, 1, 100);
  framepool::release(a, 100);
  // Counted after the release, so the returned block is included and reusing it lowers the count
  // by one.
  const size_t kept = framepool::pooledBlocks();
  void* b = framepool::allocate(120);  // same 128-byte class
  EXPECT_EQ(a, b);
  EXPECT_EQ(framepool::pooledBlocks(), kept - 1);
  std::memset(b, 2, 120);
  framepool::release(b, 120);
}

TEST(FramePoolTest, BigFramesGoToTheHeap) {
  const size_t kept = framepool::pooledBlocks();
  void* big = framepool::allocate(10000);
  std::memset(big, 0, 10000);
  framepool::release(big, 10000);
  EXPECT_EQ(framepool::pooledBlocks(), kept);
}

}  // namespace
}  // namespace cf
