#pragma once
// The coin-flight spawner: a pool of coin images that fly along Bezier curves
// to a target and report every landing.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace cf {
class RectTransform;
}
class CoinTween;

/// A notification carrying an int; subscribers are added, never replaced.
class IntEvent {
 public:
  void AddListener(std::function<void(int)> fn) { listeners_.push_back(std::move(fn)); }
  /// Tells every subscriber, in the order added.
  void Invoke(int value);
  bool empty() const { return listeners_.empty(); }
  size_t size() const { return listeners_.size(); }

 private:
  std::vector<std::function<void(int)>> listeners_;
};

class CoinTweenPanel : public cf::Component {
 public:
  /// Coins in one spray.
  static constexpr int kSprayCoins = 20;

  cf::Ref<cf::GameObject> coinTweenTemplate;
  cf::Ref<cf::Transform> tweenParentTrans;
  std::vector<cf::Ref<CoinTween>> coinTweens;
  cf::Ref<cf::RectTransform> tempRect;
  /// Of the enclosing canvas: 0 screen overlay, 1 screen through a camera, 2 world.
  int canvasRenderMode = 0;
  cf::Ref<cf::Transform> bezierControlPoint;
  IntEvent onReceivedCoin;

  void awake() override;

  /// A spray of 20 coins worth `coinAmount` from `startPos` (world); `onComplete`
  /// runs when the last one (coin 0) lands.
  void ShowCoins(cf::Vec3 startPos, cf::Transform& targetTrans, int coinAmount, int type,
                 std::function<void()> onComplete, float duration);
  /// As above, starting at an anchored position of the panel (through "TempRect").
  void ShowCoins(cf::Vec2 anchorPos, cf::Transform& targetTrans, int coinAmount, int type,
                 std::function<void()> onComplete, float duration);
  CoinTween* ShowSingleCoin(cf::Vec3 startPos, cf::Transform& targetTrans, int coinAmount, int type, float acce,
                            std::function<void()> onComplete, float duration);
  CoinTween* ShowSingleCoin(cf::Vec2 anchorPos, cf::Transform& targetTrans, int coinAmount, int type, float acce,
                            std::function<void()> onComplete, float duration);
  /// Tells the onReceivedCoin subscribers about `coin`.
  void IncreaseCoin(int coin);

  /// `count` free (inactive) coins from the pool, made from the template when too few are free.
  std::vector<CoinTween*> GetTweenList(int count);
  /// A randomised curve control point for curve type 1..5; other types give bezierControlPoint itself.
  cf::Vec3 GetBezierPosByType(int typeIndex);

 private:
  CoinTween* MakeCoin();
  cf::Vec3 WorldOfAnchor(cf::Vec2 anchorPos);
  int landedCoins_ = 0;  // of the current flight, for the rising tick
};
