#include "engine/core/BlockPool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

namespace cf {
namespace {

bool aligned(const void* p) { return reinterpret_cast<std::uintptr_t>(p) % BlockPool::kGrain == 0; }

// Blocks of every size, over several chunks, are aligned and never overlap; a
// block given back is the next one taken of its size class, and of no other.
TEST(BlockPoolTest, BlocksAreDistinctAlignedAndReusedBySize) {
  BlockPool pool;
  std::vector<std::pair<unsigned char*, std::size_t>> blocks;
  for (int round = 0; round < 3; ++round)
    for (std::size_t size = 1; size <= BlockPool::kMaxBlock; size += 37) {
      auto* b = static_cast<unsigned char*>(pool.take(size));
      ASSERT_TRUE(aligned(b)) << size;
      std::memset(b, int(blocks.size() & 0xff), size);
      blocks.emplace_back(b, size);
    }
  for (size_t i = 0; i < blocks.size(); ++i)
    for (size_t k = 0; k < blocks[i].second; ++k) ASSERT_EQ(blocks[i].first[k], i & 0xff) << i;  // nothing overwrote it

  const auto [a, sizeA] = blocks[5];
  const auto [b, sizeB] = blocks[6];
  pool.give(a, sizeA);
  pool.give(b, sizeB);
  EXPECT_NE(pool.take(sizeA + 40), a);  // another size class
  EXPECT_EQ(pool.take(sizeB), b);       // last given, first taken
  EXPECT_EQ(pool.take((sizeA + 15) / 16 * 16), a);  // the same class: up to the next step of 16
}

// A block taken on one thread may be given back on another: it joins that thread's lists.
TEST(BlockPoolTest, ABlockFreedOnAnotherThreadServesThatThread) {
  void* block = nullptr;
  std::thread([&] { block = BlockPool::local().take(200); }).join();
  BlockPool::local().give(block, 200);
  EXPECT_EQ(BlockPool::local().take(200), block);
  BlockPool::local().give(block, 200);
}

}  // namespace
}  // namespace cf
