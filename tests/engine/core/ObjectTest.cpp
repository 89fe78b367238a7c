#include "engine/core/Object.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <type_traits>
#include <unordered_set>

namespace cf {
namespace {

// The key keeps both halves whole wherever size_t is 32 bits (the browser build):
// a shift of size_t by 32 there lost the index and changed simulate's results.
static_assert(std::is_same_v<decltype(ObjectId{}.key()), uint64_t>);

TEST(ObjectIdTest, KeyPacksIndexAboveGeneration) {
  struct Case {
    ObjectId id;
    uint64_t key;
  };
  const Case cases[] = {
      {{1, 0}, 0x0000000100000000ull},
      {{0, 1}, 0x0000000000000001ull},
      {{3, 7}, 0x0000000300000007ull},
      {{0xffffffffu, 0xfffffffeu}, 0xfffffffffffffffeull},
  };
  for (const Case& c : cases) EXPECT_EQ(c.id.key(), c.key) << c.id.index << "/" << c.id.generation;
}

TEST(ObjectIdTest, HashTellsApartIdsThatSwapOrShareHalves) {
  // index ^ generation, what the 32-bit shift left, gives one value for all of these.
  std::unordered_set<size_t> hashes;
  std::unordered_set<uint64_t> keys;
  for (uint32_t index = 1; index <= 64; ++index)
    for (uint32_t generation = 0; generation < 64; ++generation) {
      hashes.insert(ObjectIdHash{}({index, generation}));
      keys.insert(ObjectId{index, generation}.key());
    }
  EXPECT_EQ(keys.size(), 64u * 64u);
  EXPECT_EQ(hashes.size(), 64u * 64u);
}

}  // namespace
}  // namespace cf
