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
  void Invoke(int value);
  bool empty() const { return listeners_.empty(); }

 private:
  std::vector<std::function<void(int)>> listeners_;
};

class CoinTweenPanel : public cf::Component {
 public:
  cf::Ref<cf::GameObject> coinTweenTemplate;
  cf::Ref<cf::Transform> tweenParentTrans;
  std::vector<cf::Ref<CoinTween>> coinTweens;
  cf::Ref<cf::RectTransform> tempRect;
  int canvasRenderMode = 0;
  cf::Ref<cf::Transform> bezierControlPoint;
  IntEvent onReceivedCoin;

  void awake() override;

  void ShowCoins(cf::Vec3 startPos, cf::Transform& targetTrans, int coinAmount, int type,
                 std::function<void()> onComplete, float duration);
  void ShowCoins(cf::Vec2 anchorPos, cf::Transform& targetTrans, int coinAmount, int type,
                 std::function<void()> onComplete, float duration);
  CoinTween* ShowSingleCoin(cf::Vec3 startPos, cf::Transform& targetTrans, int coinAmount, int type, float acce,
                            std::function<void()> onComplete, float duration);
  CoinTween* ShowSingleCoin(cf::Vec2 anchorPos, cf::Transform& targetTrans, int coinAmount, int type, float acce,
                            std::function<void()> onComplete, float duration);
  void IncreaseCoin(int coin);
};
