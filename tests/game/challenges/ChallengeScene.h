#pragma once
// A small live level for the challenge tests, built in code: the level root
// (Level, TargetPoint with its anchors, LineMesh, a main camera), the hero's
// root (SelectPlayer, PlayerMove) with one form model carrying an animator,
// the panels and an EffectManager with tiny effect templates.
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/challenges/LineMesh.h"
#include "game/effects/EffectManager.h"
#include "game/flow/Level.h"
#include "game/flow/TargetPoint.h"
#include "game/fusion/FusionTypes.h"
#include "game/fusion/PlayerMove.h"
#include "game/fusion/SelectPlayer.h"
#include "game/ui/LosePanel.h"
#include "game/ui/WinPanel.h"
#include "tests/support/GameFixture.h"

namespace chaltest {

/// A controller built from its JSON; a problem in it fails the test.
std::shared_ptr<cf::AnimatorController> makeController(const nlohmann::json& controllerJson);

/// Every parameter the challenge code sets on the hero, the giant and the eater.
nlohmann::json allParameters();

/// The JSON of a controller with allParameters(), a still base layer, and a
/// layer 1 with "Wait" -> "Get" (bool "Get") -> back after 1 s, "Get" carrying OnGetExit.
nlohmann::json standardControllerJson();
/// makeController(standardControllerJson()), for files that need no JSON of their own.
std::shared_ptr<cf::AnimatorController> standardController();

/// A skinned mesh renderer on `go` whose mesh has blend shapes 0 and 1.
cf::SkinnedMeshRenderer& addMouth(cf::GameObject& go);

struct LevelParts {
  cf::GameObject* root = nullptr;
  Level* level = nullptr;
  TargetPoint* points = nullptr;
  LineMesh* lineMesh = nullptr;
  cf::GameObject* camera = nullptr;
  cf::GameObject* hero = nullptr;
  SelectPlayer* selectPlayer = nullptr;
  PlayerMove* playerMove = nullptr;
  cf::GameObject* model = nullptr;
  cf::Animator* heroAnimator = nullptr;
  cf::Animator* spiritCB = nullptr;

  /// An anchor of TargetPoint by field.
  cf::Transform& anchor(cf::Ref<cf::Transform> TargetPoint::*which) const;
};

class ChallengeFixture : public cftest::GameFixture {
 protected:
  ChallengeFixture();

  /// Builds the level inactive, lets `extras` add the challenge's parts, then
  /// activates it so every creation step runs with the whole tree in place.
  LevelParts buildLevel(PlayerType form, const std::function<void(LevelParts&)>& extras = {});

  /// A child object of `parent` at a local position.
  cf::GameObject& child(cf::GameObject& parent, const std::string& name, cf::Vec3 position = cf::Vec3(0));
  /// An object kept aside as a template.
  cf::GameObject& prototype(const std::string& name);

  bool winShown() const;
  bool loseShown() const;
  /// Every mesh under `actor` lies whole on the screen of the main camera, and
  /// the actor shows at least one.
  ::testing::AssertionResult wholeInView(const cf::GameObject& actor) const;
  /// Frames of 1/60 s until `seconds` have passed since the fixture's clock read `since`.
  void stepUntil(double since, double seconds);
  double now();

  cftest::UiParts ui;
  EffectManager* effects = nullptr;
  std::shared_ptr<cf::Material> burnt;
};

}  // namespace chaltest
