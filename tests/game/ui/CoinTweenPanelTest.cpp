/*
 * Checks the coin flight from launch to payout. The panel takes free coins from its pool or makes
 * new ones, sends them along a curve to the target, and raises onReceivedCoin with a coin's share
 * when it lands; the coin then grows and fades before it is free again. Tests step whole frames of
 * 1/60 s, so landings can be pinned to exact frames. The fixture's build must run first, as it
 * creates the scene and adds the listener that fills received, ahead of those a test adds.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/ui/CoinTweenPanel.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "engine/io/Random.h"
#include "engine/ui/Ui.h"
#include "game/ui/CoinTween.h"
#include "tests/support/AllocCounter.h"
#include "tests/support/GameFixture.h"

namespace {

// A canvas with the coin-flight panel and its children, a coin template and a target.
class CoinTweenPanelTest : public cftest::GameFixture {
 protected:
  void build(int renderMode = 0, int coinsPlaced = 0) {
    // A fixed seed makes the random control points the same in each run.
    cf::Random::seed(7);
    coinTemplate = &scene().createPrototype("Coin");
    coinTemplate->addComponent<cf::RectTransform>();
    coinTemplate->addComponent<cf::UiImage>();
    coinTemplate->addComponent<CoinTween>();
    coinTemplate->setActive(false);

    canvas = &scene().createObject("Canvas");
    canvas->setActive(false);  // children first, then the creation steps
    canvas->addComponent<cf::Canvas>().renderMode = renderMode;
    cf::GameObject& flight = scene().createObject("CoinTweenPanel", canvas);
    cf::GameObject& coins = scene().createObject("Coins", &flight);
    // The template is inactive by now, so the copies placed here start as free coins in the pool.
    for (int i = 0; i < coinsPlaced; ++i) scene().instantiate(*coinTemplate, &coins);
    scene().createObject("TempRect", &flight).addComponent<cf::RectTransform>();
    scene().createObject("BezierControlPoint", &flight).transform().localPosition = cf::Vec3(0, 300, 0);
    panel = &flight.addComponent<CoinTweenPanel>();
    panel->coinTweenTemplate = *coinTemplate;
    target = &scene().createObject("Target", canvas).transform();
    target->localPosition = cf::Vec3(200, 800, 0);
    canvas->setActive(true);
    received.reserve(1024);  // so that counting landings allocates nothing
    panel->onReceivedCoin.AddListener([this](int coin) { received.push_back(coin); });
  }

  int total() const { return std::accumulate(received.begin(), received.end(), 0); }
  // Counts active coins, which includes those that have landed and are still fading, so it reaches
  // zero only after the last fade.
  int flying() const {
    int n = 0;
    for (const auto& c : panel->coinTweens) n += c->gameObject().activeSelf() ? 1 : 0;
    return n;
  }

  cf::GameObject* coinTemplate = nullptr;
  cf::GameObject* canvas = nullptr;
  CoinTweenPanel* panel = nullptr;
  cf::Transform* target = nullptr;
  std::vector<int> received;
};

TEST_F(CoinTweenPanelTest, FindsItsChildrenAndThePlacedCoins) {
  build(1, 3);
  EXPECT_EQ(panel->tweenParentTrans->gameObject().name, "Coins");
  EXPECT_EQ(panel->bezierControlPoint->gameObject().name, "BezierControlPoint");
  EXPECT_EQ(panel->tempRect->gameObject().name, "TempRect");
  EXPECT_EQ(panel->canvasRenderMode, 1);
  EXPECT_EQ(panel->coinTweens.size(), 3u);  // inactive ones count
  const std::vector<CoinTween*> taken = panel->GetTweenList(5);
  // Three coins are in the pool and five are asked for, so the placed ones come first, in pool
  // order, and two more are made under the same parent.
  ASSERT_EQ(taken.size(), 5u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(taken[size_t(i)], panel->coinTweens[size_t(i)].get());
  EXPECT_EQ(panel->coinTweens.size(), 5u);
  EXPECT_EQ(&taken[4]->gameObject().parent()->transform(), panel->tweenParentTrans.get());
}

// Twenty coins split the amount by whole division and coin 0 takes what is left, so nothing is
// lost to rounding. For 101 the share is 101 / 20 = 5, and coin 0 gets 101 - 19 * 5 = 6. For 7 the
// share is 0, and coin 0 carries all 7.
struct SprayCase {
  const char* name;
  int amount;
  int share;  // coins 1..19
  int last;   // coin 0
};

class CoinSprayTest : public CoinTweenPanelTest, public ::testing::WithParamInterface<SprayCase> {};

TEST_P(CoinSprayTest, TwentyCoinsCreditTheAmountInShares) {
  const SprayCase c = GetParam();
  build();
  int completions = 0;
  panel->ShowCoins(cf::Vec3(100, 100, 0), *target, c.amount, 2, [&] {
    ++completions;
    EXPECT_EQ(received.size(), 20u);  // after coin 0 has credited its share
  }, 1.0f);
  EXPECT_EQ(panel->coinTweens.size(), 20u);
  EXPECT_EQ(flying(), 20);

  // Coin 19 (factor 2.9) lands first, after 0.345 s: in frame 21.
  stepFrames(20);
  EXPECT_TRUE(received.empty());
  stepFrames(1);
  EXPECT_EQ(received.size(), 1u);
  // Coin 1 has factor 1.1 and lands after 0.909 s, in frame 55. At frame 59 coin 0 is therefore
  // the only one still on its way.
  stepFrames(38);
  EXPECT_EQ(received.size(), 19u);
  EXPECT_EQ(completions, 0);
  stepFrames(1);  // coin 0 lands after exactly 1 s
  ASSERT_EQ(received.size(), 20u);
  EXPECT_EQ(completions, 1);
  // Coin 0 has the lowest factor and lands last, so the first 19 entries are equal shares and the
  // odd one is at the back.
  for (size_t i = 0; i + 1 < received.size(); ++i) EXPECT_EQ(received[i], c.share) << i;
  EXPECT_EQ(received.back(), c.last);
  EXPECT_EQ(total(), c.amount);

  stepFrames(18);  // the 0.3 s landing of coin 0
  EXPECT_EQ(flying(), 0);
  EXPECT_EQ(panel->coinTweens.size(), 20u);
  EXPECT_EQ(completions, 1);
}

INSTANTIATE_TEST_SUITE_P(Amounts, CoinSprayTest,
                         ::testing::Values(SprayCase{"Hundred", 100, 5, 5}, SprayCase{"Seven", 7, 0, 7},
                                           SprayCase{"HundredAndOne", 101, 5, 6}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CoinTweenPanelTest, LandingCoinGrowsFadesAndReturnsToThePool) {
  build();
  CoinTween* coin = panel->ShowSingleCoin(cf::Vec3(0), *target, 3, 0, 1.0f, nullptr, 0.5f);
  ASSERT_TRUE(coin);
  cf::UiImage& image = *coin->image;
  // The flight of 0.5 s at factor 1 takes 30 frames. The amount is credited on landing, while the
  // coin is still visible.
  stepFrames(30);
  EXPECT_EQ(received, std::vector<int>{3});
  EXPECT_TRUE(coin->gameObject().activeSelf());
  // Nine of the 18 landing frames are half way: scale goes from 1 to 2 and alpha from 1 to 0,
  // which gives 1.5 and 0.5.
  stepFrames(9);
  EXPECT_NEAR(coin->transform().localScale.x, 1.5f, 1e-4f);
  EXPECT_NEAR(image.color.a, 0.5f, 1e-4f);
  stepFrames(9);
  EXPECT_EQ(coin->transform().localScale, cf::Vec3(2));
  EXPECT_FALSE(coin->gameObject().activeSelf());

  // Reused: scale and colour start over.
  CoinTween* again = panel->ShowSingleCoin(cf::Vec3(0), *target, 1, 0, 1.0f, nullptr, 0.5f);
  EXPECT_EQ(again, coin);
  EXPECT_EQ(coin->transform().localScale, cf::Vec3(1));
  EXPECT_EQ(image.color, cf::Color(1, 1, 1, 1));
  EXPECT_EQ(panel->coinTweens.size(), 1u);
}

TEST_F(CoinTweenPanelTest, ASecondSprayInFlightTakesOnlyFreeCoins) {
  build();
  panel->ShowCoins(cf::Vec3(0), *target, 100, 2, nullptr, 1.0f);
  // Coins 19 and 18 have landed and faded out (frames 21 and 22, plus 0.3 s);
  // coin 17 is still fading and the rest fly.
  stepFrames(40);
  const CoinTween* free19 = panel->coinTweens[19].get();
  const CoinTween* free18 = panel->coinTweens[18].get();
  panel->ShowCoins(cf::Vec3(0), *target, 100, 2, nullptr, 1.0f);
  // The second spray needs 20 coins and finds two free, so 18 are made: 20 + 18 = 38.
  EXPECT_EQ(panel->coinTweens.size(), 38u);
  // Coins 0 to 17 of the first spray plus the 20 of the second are active, so the whole pool is in
  // use.
  EXPECT_EQ(flying(), 38);
  EXPECT_EQ(free18->index, 0);  // taken first, in pool order
  EXPECT_EQ(free19->index, 1);
  stepFrames(100);
  EXPECT_EQ(total(), 200);
  EXPECT_EQ(flying(), 0);

  // Once every coin is free again, sprays reuse them: the pool only grows with
  // the number of coins in the air at one time.
  for (int round = 0; round < 3; ++round) {
    // No coin of this spray lands within the next 10 frames, so the following one finds none of
    // these free. The first round therefore needs 40 coins and adds two to the 38; later rounds
    // add none.
    panel->ShowCoins(cf::Vec3(0), *target, 100, 2, nullptr, 1.0f);
    stepFrames(10);
    panel->ShowCoins(cf::Vec3(0), *target, 100, 2, nullptr, 1.0f);
    stepFrames(100);
  }
  EXPECT_EQ(panel->coinTweens.size(), 40u);  // two sprays 10 frames apart: 40 in the air at once
  // Eight sprays of 100 in all: two before the loop and two in each of its three rounds.
  EXPECT_EQ(total(), 800);
}

TEST_F(CoinTweenPanelTest, FlightFramesAllocateNothingOnceThePoolExists) {
  build();
  panel->ShowCoins(cf::Vec3(0), *target, 100, 2, nullptr, 1.0f);
  // A spray of 1 s is over after 60 frames of flight and 18 of fading, so 80 frames bring every
  // coin back to the pool.
  stepFrames(80);  // the first spray makes the coins and their drivers
  ASSERT_EQ(flying(), 0);
  panel->ShowCoins(cf::Vec3(0), *target, 100, 2, nullptr, 1.0f);
  // Counting starts after the launch, so what ShowCoins itself may allocate is left out and only
  // the frames are measured.
  const cf::test::AllocScope scope;
  stepFrames(80);  // flight, landings, fades
  EXPECT_EQ(total(), 200);
  EXPECT_EQ(scope.count(), 0u);
}

TEST_F(CoinTweenPanelTest, LandingsReachEverySubscriberInOrder) {
  build();
  std::vector<std::string> calls;
  panel->onReceivedCoin.AddListener([&](int v) { calls.push_back("second:" + std::to_string(v)); });
  panel->onReceivedCoin.AddListener([&](int v) { calls.push_back("third:" + std::to_string(v)); });
  // Factor 2 halves the flight, so this coin lands in frame 15 and the next one in frame 30. The
  // two landings stay apart, and the calls show each one reaching its subscribers in the order
  // they were added.
  panel->ShowSingleCoin(cf::Vec3(0), *target, 4, 0, 2.0f, nullptr, 0.5f);
  panel->ShowSingleCoin(cf::Vec3(0), *target, 9, 0, 1.0f, nullptr, 0.5f);
  stepFrames(30);
  EXPECT_EQ(received, (std::vector<int>{4, 9}));
  EXPECT_EQ(calls, (std::vector<std::string>{"second:4", "third:4", "second:9", "third:9"}));
}

TEST_F(CoinTweenPanelTest, AFailingSubscriberStopsNeitherTheOthersNorTheLanding) {
  build();
  int after = 0;
  // This listener stands between the fixture's and the one that adds to after, so both sides of
  // the failure are covered. The exception must be caught per listener and logged, or the later
  // listener would miss the coin and the coin would not fade out.
  panel->onReceivedCoin.AddListener([](int) { throw cf::MissingReference("empty reference to Text"); });
  panel->onReceivedCoin.AddListener([&](int v) { after += v; });
  CoinTween* coin = panel->ShowSingleCoin(cf::Vec3(0), *target, 5, 0, 1.0f, [] {}, 0.5f);
  stepFrames(30 + 18);
  EXPECT_EQ(received, std::vector<int>{5});
  EXPECT_EQ(after, 5);
  EXPECT_FALSE(coin->gameObject().activeSelf());  // back in the pool
  const auto lines = log().texts();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("empty reference to Text") != std::string::npos; }));
}

TEST_F(CoinTweenPanelTest, CoinsBendTowardAMovingTarget) {
  build();
  const cf::Vec3 start(10, 20, 0);
  CoinTween* coin = panel->ShowSingleCoin(start, *target, 1, 0, 1.0f, nullptr, 1.0f);
  const cf::Vec3 mid = panel->bezierControlPoint->position();
  EXPECT_EQ(coin->midPos, mid);  // type 0: the control point itself
  stepFrames(30);
  // Moved half way through the flight. The curve's end has to be read from the target in each
  // frame, while start and control point keep their values from the launch.
  target->localPosition = cf::Vec3(-400, 900, 0);
  stepFrames(15);
  // Drawn before the timer advances: frame 45 shows t = 44/60.
  const cf::Vec3 expected = CoinTween::GetBezierPos(44 / 60.0f, start, mid, target->position());
  const cf::Vec3 actual = coin->transform().position();
  EXPECT_NEAR(actual.x, expected.x, 1e-2f);
  EXPECT_NEAR(actual.y, expected.y, 1e-2f);
}

TEST_F(CoinTweenPanelTest, BezierPoint) {
  const cf::Vec3 a(0, 0, 0), b(10, 20, 0), c(40, 0, 8);
  EXPECT_EQ(CoinTween::GetBezierPos(0, a, b, c), a);
  EXPECT_EQ(CoinTween::GetBezierPos(1, a, b, c), c);
  // At t = 0.5 the weights are 0.25, 0.5 and 0.25, so x is 0 + 5 + 10 = 15, y is 0 + 10 + 0 = 10
  // and z is 0 + 0 + 2 = 2.
  EXPECT_EQ(CoinTween::GetBezierPos(0.5f, a, b, c), cf::Vec3(15, 10, 2));
}

// The bounds are offsets from the control point before the canvas scale is applied, so one row
// serves both render modes.
struct CurveCase {
  int type;
  float xMin, xMax, yMin, yMax;
  bool whole;  // integer offsets
};

class CurveTypeTest : public CoinTweenPanelTest, public ::testing::WithParamInterface<CurveCase> {};

TEST_P(CurveTypeTest, ControlPointsStayInTheirBoxAtTheCanvasScale) {
  const CurveCase c = GetParam();
  for (int mode : {1, 0}) {
    // Each pass builds a new canvas and panel and seeds the generator again, so both modes start
    // from the same random sequence.
    build(mode);
    const float scale = mode == 1 ? 1.0f : 100.0f;
    const cf::Vec3 p = panel->bezierControlPoint->position();
    // The limits start inverted, so the first draw sets both. Comparing the extremes of 400 draws
    // with the bounds catches a range that is too narrow as well as one that is too wide.
    cf::Vec2 lo(1e9f), hi(-1e9f);
    for (int i = 0; i < 400; ++i) {
      const cf::Vec3 q = panel->GetBezierPosByType(c.type);
      const cf::Vec2 off = cf::Vec2(q - p) / scale;
      EXPECT_EQ(q.z, p.z);
      if (c.whole) {
        EXPECT_NEAR(off.x, std::round(off.x), 1e-3f);
        EXPECT_NEAR(off.y, std::round(off.y), 1e-3f);
      }
      lo = glm::min(lo, off);
      hi = glm::max(hi, off);
    }
    const float slack = c.whole ? 1e-3f : 0.1f;  // real draws come near their bounds
    EXPECT_NEAR(lo.x, c.xMin, slack) << "mode " << mode;
    EXPECT_NEAR(hi.x, c.xMax, slack) << "mode " << mode;
    EXPECT_NEAR(lo.y, c.yMin, 1e-3f) << "mode " << mode;
    EXPECT_NEAR(hi.y, c.yMax, 1e-3f) << "mode " << mode;
  }
}

// Types 0 and 6 have a box of no size: both must return the control point unchanged, which makes
// it the result for a type outside 1 to 5 too.
INSTANTIATE_TEST_SUITE_P(Types, CurveTypeTest,
                         ::testing::Values(CurveCase{1, -1.5f, 1.5f, -2, -1, false}, CurveCase{2, -2, 3, -3, -1, true},
                                           CurveCase{3, -5, 6, -3, 2, true}, CurveCase{4, -5, 6, -3, -1, true},
                                           CurveCase{5, -5, 7, -8, -1, true}, CurveCase{0, 0, 0, 0, 0, true},
                                           CurveCase{6, 0, 0, 0, 0, true}));

TEST_F(CoinTweenPanelTest, AnchoredStartGoesThroughTempRect) {
  build();
  // A Vec2 start is an anchored position. The panel places TempRect there and reads back its world
  // position, which then serves as the start of all twenty coins.
  panel->ShowCoins(cf::Vec2(-120, 250), *target, 20, 0, nullptr, 1.0f);
  EXPECT_EQ(panel->tempRect->anchoredPosition(), cf::Vec2(-120, 250));
  const cf::Vec3 start = panel->tempRect->transform().position();
  for (const auto& coin : panel->coinTweens) EXPECT_EQ(coin->startPos, start);
}

TEST_F(CoinTweenPanelTest, AFlightOfNoLengthLandsInTheNextFrame) {
  build();
  // Dividing a time of zero by a coin's factor still gives zero, so all twenty coins land
  // together, each with 40 / 20 = 2. The fade keeps its own 18 frames.
  panel->ShowCoins(cf::Vec3(0), *target, 40, 0, nullptr, 0.0f);
  stepFrames(1);
  EXPECT_EQ(total(), 40);
  stepFrames(18);
  EXPECT_EQ(flying(), 0);
}

TEST_F(CoinTweenPanelTest, WithoutATemplateItReportsAndCreditsNothing) {
  build();
  // Cleared after build, which sets the template, so the panel is otherwise complete and the
  // listener is in place to notice a wrong credit.
  panel->coinTweenTemplate.reset();
  panel->ShowCoins(cf::Vec3(0), *target, 100, 2, nullptr, 1.0f);
  stepFrames(80);
  EXPECT_TRUE(received.empty());
  // The message starts with the object's path in the scene, which tells which panel lacks its
  // template.
  EXPECT_TRUE(log().contains("Canvas/CoinTweenPanel: CoinTweenPanel.coinTweenTemplate is not set; no coins can fly"));
}

}  // namespace
