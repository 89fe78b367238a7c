#pragma once
// The eating race's computer eater: two bites driven by its clip's events,
// then it wins unless the hero has won first.
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/async/Async.h"
#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"

class Level;

class AI : public cf::Component {
 public:
  /// The first bite is done.
  bool isEnd = false;
  /// Cleared by EatStart; nothing reads it.
  bool isFirst = true;
  cf::Ref<Level> level;
  /// The morsel shown in the hand after each bite (inactive at rest).
  cf::Ref<cf::GameObject> handFood;
  /// On creation: the animator on the eater's own object.
  cf::Ref<cf::Animator> ani;
  /// The eater's plate.
  cf::Ref<cf::Transform> panZi;
  /// Not read.
  cf::Ref<cf::Transform> panZiTrs;
  /// On creation: the plate's world pose.
  cf::Vec3 panziStartPos{0};
  cf::Quat panziRotation{1, 0, 0, 0};
  /// Food eaten in the first bite.
  std::vector<cf::Ref<cf::GameObject>> firstFood;
  /// The rest of the food, hidden at the second bite.
  cf::Ref<cf::GameObject> allFood;
  /// Where the eat effect plays after each bite.
  cf::Ref<cf::Transform> eatEffectTrs;

  void awake() override;

  /// Shows the hand food for 1 s (wall clock); `value` true then ends the meal.
  cf::Async EatHandFood(bool value);
  /// The eater gives up: plate back to its start pose, "Eat" off.
  void AILose();

  // Animation events of the eating clip.
  void EatStart();
  void EatEnd();

 private:
  cf::Async EndGame();
};
