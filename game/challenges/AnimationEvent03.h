#pragma once
// Receives the eating race's animation events on a hero-form model: ordinary
// forms eat piece by piece, fire forms burn their food and give up, the big
// baby takes up its plate and wins at the end of that one bite.
#include <memory>
#include <vector>

#include "engine/async/Async.h"
#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

class Level;

class AnimationEvent03 : public cf::Component {
 public:
  cf::Ref<Level> level;
  /// The hero's food pieces in eating order.
  std::vector<cf::Ref<cf::GameObject>> foods;
  /// Renderers that turn burnt when the food burns.
  std::vector<cf::Ref<cf::Renderer>> renderers;
  /// The burnt look.
  std::shared_ptr<cf::Material> material;
  /// The hand point that holds a piece during a bite.
  cf::Ref<cf::Transform> handTrs;
  /// Where the big baby holds its plate.
  cf::Ref<cf::Transform> panziTrs;
  /// The hero's plate (carries a mesh renderer).
  cf::Ref<cf::Transform> panziGo;
  /// The next piece in `foods`.
  int32_t index = 0;
  /// The hero has stopped eating (fire forms).
  bool isBreak = false;
  /// The running BigMouthAttack routine, or none.
  cf::RoutineHandle bmaCorou;
  cf::Ref<cf::SkinnedMeshRenderer> bigMouthRender;
  /// Fire shown when a fire form starts to eat (inactive at rest).
  cf::Ref<cf::GameObject> fireGo;
  /// Where the eat effect plays at the end of a bite.
  cf::Ref<cf::Transform> eatEfectTrs;

  // Animation events.
  void EatStart();
  void EatEnd();
  void ShowBigMouth();
  void CloseBigMouth();

  /// After 2 s the food and the plate turn burnt.
  cf::Async BurningFood();
  /// The hero wins: "Win", the eater gives up, the win panel after 3 s.
  cf::Async EndGame();
  /// Flickers the big mouth for up to 10 s of game time.
  cf::Routine BigMouthAttack();

 private:
  bool hasNextFood() const;
  void takeFood();
  void eatFood();
  void burnStart();
  void bigBabyStart();
  bool bigBabyEnd();
  cf::RoutineHandle startMouth();
  void stopAllMouths();

  // Every mouth routine still live: the clip starts two per bite, and one left
  // running keeps the mouth flapping behind the win panel.
  std::vector<cf::RoutineHandle> mouths_;
};
