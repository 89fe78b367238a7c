#include "engine/io/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <regex>
#include <set>
#include <vector>

namespace cf {
namespace {

struct IntCase {
  int a, b;
  int lo, hi;  // every draw lies in [lo, hi]
};

TEST(RandomTest, IntRangeIncludesFirstAndExcludesSecondBoundInEitherOrder) {
  const IntCase cases[] = {
      {0, 3, 0, 2},    {3, 0, 1, 3},    {5, 5, 5, 5},       {0, 1, 0, 0},       {1, 0, 1, 1},
      {-2, 0, -2, -1}, {6, -6, -5, 6},  {7, -6, -5, 7},     {-8, 0, -8, -1},    {-3, 3, -3, 2},
      {INT_MIN, INT_MAX, INT_MIN, INT_MAX - 1}, {INT_MAX, INT_MIN, INT_MIN + 1, INT_MAX},
  };
  Random random(1);
  for (const IntCase& c : cases) {
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
      const int v = random.range(c.a, c.b);
      ASSERT_TRUE(v >= c.lo && v <= c.hi) << "range(" << c.a << ", " << c.b << ") gave " << v;
      seen.insert(v);
    }
    if (static_cast<long long>(c.hi) - c.lo < 20) {
      EXPECT_EQ(seen.size(), static_cast<size_t>(c.hi - c.lo + 1)) << "range(" << c.a << ", " << c.b << ")";
    }
  }
}

TEST(RandomTest, FloatRangeStaysWithinBothBoundsInEitherOrder) {
  const std::pair<float, float> cases[] = {{1.5f, -1.5f}, {-1.5f, 1.5f}, {0.0f, 1e-6f}, {-100.0f, 1e6f}};
  Random random(2);
  for (auto [a, b] : cases) {
    const float lo = std::min(a, b), hi = std::max(a, b);
    float seenLo = hi, seenHi = lo;
    for (int i = 0; i < 2000; ++i) {
      const float v = random.range(a, b);
      ASSERT_TRUE(v >= lo && v <= hi) << "range(" << a << ", " << b << ") gave " << v;
      seenLo = std::min(seenLo, v);
      seenHi = std::max(seenHi, v);
    }
    // Spread over the whole span, not stuck near one end.
    EXPECT_LT(seenLo, lo + (hi - lo) * 0.01f);
    EXPECT_GT(seenHi, hi - (hi - lo) * 0.01f);
  }
  EXPECT_EQ(random.range(2.5f, 2.5f), 2.5f);
  for (int i = 0; i < 2000; ++i) {
    const float v = random.value();
    ASSERT_TRUE(v >= 0.0f && v <= 1.0f) << v;
  }
}

std::vector<float> draws(Random& random) {
  std::vector<float> out;
  for (int i = 0; i < 50; ++i) {
    out.push_back(static_cast<float>(random.range(-1000, 1000)));
    out.push_back(random.range(-1.0f, 1.0f));
    out.push_back(random.value());
  }
  return out;
}

TEST(RandomTest, SameSeedGivesSameDrawsForInstancesAndTheGlobalOne) {
  Random a(42), b(42), other(43);
  const auto first = draws(a);
  EXPECT_EQ(first, draws(b));
  EXPECT_NE(first, draws(other));

  a.reseed(42);
  EXPECT_EQ(first, draws(a));

  Random::seed(42);
  EXPECT_EQ(first, draws(Random::global()));
  Random::seed(Random::defaultSeed);
}

TEST(RandomTest, GuidIsVersion4TextAndLeavesTheSeededDrawsAlone) {
  const std::regex form("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
  std::set<std::string> all;
  for (int i = 0; i < 200; ++i) {
    const std::string g = Random::guid();
    ASSERT_EQ(g.size(), 36u);
    ASSERT_TRUE(std::regex_match(g, form)) << g;
    all.insert(g);
  }
  EXPECT_EQ(all.size(), 200u);

  Random::seed(7);
  const int plain = Random::global().range(0, 1000000);
  Random::seed(7);
  Random::guid();
  EXPECT_EQ(Random::global().range(0, 1000000), plain);
  Random::seed(Random::defaultSeed);
}

}  // namespace
}  // namespace cf
