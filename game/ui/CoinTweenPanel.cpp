/*
 * Keeps a pool of coin objects and sends them along Bezier curves to a target, telling
 * onReceivedCoin what each landing is worth. awake fills the pool and finds the helper objects;
 * the Show methods then take free coins through GetTweenList, pick a control point and hand Move a
 * landing callback. That callback comes back into IncreaseCoin, which plays the cue and notifies
 * the subscribers. Coins rejoin the pool by going inactive, so there is no release call.
 */
#include "game/ui/CoinTweenPanel.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/SoundPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/core/Reflect.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/io/Log.h"
#include "engine/io/Random.h"
#include "engine/ui/Ui.h"
#include "game/ui/CoinTween.h"

// Nothing in this class assigns coinTweenTemplate, so it has to be set from outside. awake refills
// the other fields, but a preset reference or render mode stays when its child or canvas is not
// found.
CF_COMPONENT(CoinTweenPanel) {
  t.field("coinTweenTemplate", &CoinTweenPanel::coinTweenTemplate);
  t.field("tweenParentTrans", &CoinTweenPanel::tweenParentTrans);
  t.field("coinTweens", &CoinTweenPanel::coinTweens);
  t.field("tempRect", &CoinTweenPanel::tempRect);
  t.field("canvasRenderMode", &CoinTweenPanel::canvasRenderMode);
  t.field("bezierControlPoint", &CoinTweenPanel::bezierControlPoint);
}

void IntEvent::Invoke(int value) {
  // By index: a subscriber may add another while it is told. Each is guarded, so
  // one failing neither stops the rest nor the coin that is landing.
  for (size_t i = 0; i < listeners_.size(); ++i)
    if (listeners_[i]) cf::guarded("onReceivedCoin", nullptr, [&] { listeners_[i](value); });
}

void CoinTweenPanel::awake() {
  cf::GameObject& me = gameObject();
  std::vector<CoinTween*> found;
  me.getComponentsInChildren<CoinTween>(found, true);
  // Coins already placed under the panel seed the pool; assign drops whatever the list held
  // before.
  coinTweens.assign(found.begin(), found.end());

  cf::GameObject* coins = me.find("Coins");
  if (coins) tweenParentTrans = coins->transform();
  else cf::log::errorf("{}: CoinTweenPanel needs a child \"Coins\" (tweenParentTrans); new coins go under the panel", me.path());

  cf::GameObject* control = me.find("BezierControlPoint");
  if (control) bezierControlPoint = control->transform();
  else cf::log::errorf("{}: CoinTweenPanel needs a child \"BezierControlPoint\" (bezierControlPoint)", me.path());

  // The root canvas decides the mode of every canvas inside it.
  if (const cf::Canvas* canvas = cf::Canvas::rootOf(me)) canvasRenderMode = canvas->renderMode;
  else cf::log::errorf("{}: CoinTweenPanel is not under a Canvas (canvasRenderMode)", me.path());

  cf::GameObject* temp = me.find("TempRect");
  if (temp) tempRect = temp->getComponent<cf::RectTransform>();
  if (!tempRect) cf::log::errorf("{}: CoinTweenPanel needs a child \"TempRect\" with a RectTransform (tempRect)", me.path());
}

// The first landing of a spray plays at pitch 1.0 (2^0), the seventh at about 1.41 (2^(6/12)), the
// thirteenth and later at 2.0.
void CoinTweenPanel::IncreaseCoin(int coin) {
  // Each landing a semitone higher, up to an octave: the flight climbs as it pays.
  cf::soundCue("Coin", {std::pow(2.0f, float(std::min(landedCoins_++, 12)) / 12.0f), 1.0f});
  onReceivedCoin.Invoke(coin);
}

CoinTween* CoinTweenPanel::MakeCoin() {
  cf::GameObject* tmpl = coinTweenTemplate.get();
  if (!tmpl) {
    cf::log::errorf("{}: CoinTweenPanel.coinTweenTemplate is not set; no coins can fly", gameObject().path());
    return nullptr;
  }
  cf::Transform* parent = tweenParentTrans.get();
  cf::GameObject& copy = cf::scene().instantiate(*tmpl, parent ? &parent->gameObject() : &gameObject());
  CoinTween* coin = copy.getComponent<CoinTween>();
  if (!coin) {
    cf::log::errorf("{}: CoinTweenPanel.coinTweenTemplate ({}) has no CoinTween", gameObject().path(), tmpl->name);
    // A copy that cannot fly is removed again, or each failed request would leave one more in the
    // scene.
    cf::scene().destroy(copy);
    return nullptr;
  }
  // Registered at once, so that later flights can reuse it after it lands.
  coinTweens.emplace_back(coin);
  return coin;
}

std::vector<CoinTween*> CoinTweenPanel::GetTweenList(int count) {
  std::vector<CoinTween*> taken;
  // A negative count would turn into a huge size_t, so it reserves nothing; both loops below then
  // end at once and the list stays empty.
  taken.reserve(size_t(count > 0 ? count : 0));
  // A coin is free once its landing has faded it out (inactive). Its own flag,
  // not the hierarchy: a hidden panel must not hand out coins still in flight.
  for (const auto& ref : coinTweens) {
    if (int(taken.size()) >= count) break;
    CoinTween* coin = ref.get();
    if (coin && !coin->gameObject().activeSelf() && !coin->gameObject().isMarked()) taken.push_back(coin);
  }
  // The pool grows only after the scan, since MakeCoin appends to coinTweens and would invalidate
  // the loop's iterators. If a coin cannot be made, the list comes back shorter than count, so
  // callers go by its real size.
  while (int(taken.size()) < count) {
    CoinTween* coin = MakeCoin();
    if (!coin) break;
    taken.push_back(coin);
  }
  return taken;
}

// Adds a random offset to the control point, or to the panel's own position when there is none.
// Offsets are multiplied by 100 except in render mode 1: for type 2, a draw of (2, -1) moves the
// point by (200, -100) in mode 0 but by (2, -1) in mode 1.
cf::Vec3 CoinTweenPanel::GetBezierPosByType(int typeIndex) {
  cf::Transform* control = bezierControlPoint.get();
  const cf::Vec3 p = control ? control->position() : transform().position();
  const float scale = canvasRenderMode == 1 ? 1.0f : 100.0f;
  cf::Random& rnd = cf::Random::global();
  float x = 0, y = 0;
  switch (typeIndex) {
    case 1: x = rnd.range(1.5f, -1.5f); y = float(rnd.range(-2, 0)); break;
    case 2: x = float(rnd.range(3, -3)); y = float(rnd.range(-3, 0)); break;
    case 3: x = float(rnd.range(6, -6)); y = float(rnd.range(-3, 3)); break;
    case 4: x = float(rnd.range(6, -6)); y = float(rnd.range(-3, 0)); break;
    case 5: x = float(rnd.range(7, -6)); y = float(rnd.range(-8, 0)); break;
    default: return p;
  }
  return p + cf::Vec3(x, y, 0) * scale;
}

void CoinTweenPanel::ShowCoins(cf::Vec3 startPos, cf::Transform& targetTrans, int coinAmount, int type,
                               std::function<void()> onComplete, float duration) {
  const int n = kSprayCoins;
  landedCoins_ = 0;
  std::vector<CoinTween*> coins = GetTweenList(n);
  // Integer division leaves a remainder, which coin 0 carries so that the shares add up. For 50
  // over 20 coins, timeCoin is 2 and finalCoin 12: 19 * 2 + 12 = 50. For 7, coin 0 brings all 7
  // and the others report 0.
  const int timeCoin = coinAmount / n;
  const int finalCoin = timeCoin + coinAmount % n;
  // The callbacks run after this call has returned, when the panel may be gone, so they hold a Ref
  // and check it instead of capturing this.
  cf::Ref<CoinTweenPanel> self(this);
  for (int i = 0; i < int(coins.size()); ++i) {
    const cf::Vec3 control = GetBezierPosByType(type);
    std::function<void()> landed;
    if (i != 0) {
      landed = [self, timeCoin] {
        if (CoinTweenPanel* panel = self.get()) panel->IncreaseCoin(timeCoin);
      };
    } else {
      // The amount is reported before onComplete runs, so subscribers have counted this coin by
      // then. onComplete runs even if the panel no longer exists.
      landed = [self, finalCoin, onComplete] {
        if (CoinTweenPanel* panel = self.get()) panel->IncreaseCoin(finalCoin);
        if (onComplete) onComplete();
      };
    }
    coins[size_t(i)]->Move(i, startPos, control, targetTrans, -1, std::move(landed), duration);
  }
}

// Lets the transform do the conversion: moves the TempRect helper to the anchored position and
// reads back where that is in the world. Each call overwrites the helper's position.
cf::Vec3 CoinTweenPanel::WorldOfAnchor(cf::Vec2 anchorPos) {
  cf::RectTransform* rect = tempRect.get();
  if (!rect) {
    cf::log::errorf("{}: CoinTweenPanel.tempRect is not set; coins start at the panel", gameObject().path());
    return transform().position();
  }
  rect->setAnchoredPosition(anchorPos);
  return rect->transform().position();
}

void CoinTweenPanel::ShowCoins(cf::Vec2 anchorPos, cf::Transform& targetTrans, int coinAmount, int type,
                               std::function<void()> onComplete, float duration) {
  ShowCoins(WorldOfAnchor(anchorPos), targetTrans, coinAmount, type, std::move(onComplete), duration);
}

// One coin carries the whole amount. When no coin can be had the result is null and onComplete is
// never run, so a caller waiting on it must check.
CoinTween* CoinTweenPanel::ShowSingleCoin(cf::Vec3 startPos, cf::Transform& targetTrans, int coinAmount, int type,
                                          float acce, std::function<void()> onComplete, float duration) {
  std::vector<CoinTween*> coins = GetTweenList(1);
  if (coins.empty()) return nullptr;
  cf::Ref<CoinTweenPanel> self(this);
  auto landed = [self, coinAmount, onComplete] {
    if (CoinTweenPanel* panel = self.get()) panel->IncreaseCoin(coinAmount);
    if (onComplete) onComplete();
  };
  coins[0]->Move(0, startPos, GetBezierPosByType(type), targetTrans, acce, std::move(landed), duration);
  return coins[0];
}

CoinTween* CoinTweenPanel::ShowSingleCoin(cf::Vec2 anchorPos, cf::Transform& targetTrans, int coinAmount, int type,
                                          float acce, std::function<void()> onComplete, float duration) {
  return ShowSingleCoin(WorldOfAnchor(anchorPos), targetTrans, coinAmount, type, acce, std::move(onComplete), duration);
}
