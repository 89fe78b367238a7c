#pragma once
// Shared fixture of the game tests: a runtime with in-memory settings, fixed
// 1/60 s steps, and the game's scene built in code (singletons, panels, levels).
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/io/Log.h"
#include "engine/render/Material.h"

class Level;
class LevelManager;
class ChangeSkyBox;
class UIManager;
class MainPanel;
class CoinTweenPanel;
class WinPanel;
class LosePanel;
class TargetPoint;

namespace cftest {

inline constexpr double kFrame = 1.0 / 60.0;

/// The twelve anchors of a TargetPoint, in the order the fixtures name them "Anchor0"..
using TargetAnchor = cf::Ref<cf::Transform> TargetPoint::*;
std::span<const TargetAnchor> targetPointAnchors();

/// The UI tree made by GameFixture::addUi, by part.
struct UiParts {
  cf::GameObject* root = nullptr;  // "UI": Canvas + UIManager
  UIManager* manager = nullptr;
  MainPanel* mainPanel = nullptr;
  CoinTweenPanel* coinFlight = nullptr;  // "MainPanel/CoinTweenPanel", the main panel's coinTween
  WinPanel* winPanel = nullptr;
  LosePanel* losePanel = nullptr;
  cf::GameObject* effectPoint = nullptr;
};

class GameFixture : public ::testing::Test {
 protected:
  GameFixture();
  ~GameFixture() override;

  cf::Runtime& runtime() { return *runtime_; }
  cf::Scene& scene() { return runtime_->scene(); }
  /// Every log line written since the fixture was made.
  cf::log::Capture& log() { return *log_; }

  void stepFrames(int frames = 1);
  /// Whole frames of 1/60 s covering `seconds`.
  void stepSeconds(double seconds);
  void setScreen(int width, int height);

  /// "UI" (Canvas, UIManager) with "MainPanel" and its children (its coin flight
  /// "CoinTweenPanel" included), "WinPanel" and "LosePanel" (inactive, with their
  /// buttons) and "EffectPoint"; the panels' creation steps have run.
  UiParts addUi();
  /// A level template (never stepped) with Level, TargetPoint and its twelve anchors
  /// as children, and a "Main Camera" child with Camera and CameraFollow.
  cf::GameObject& makeLevelTemplate(const std::string& name);
  /// "LevelManager" with `templates` and "ChangeSkyBox" with `skyCount` skies
  /// (one per template when negative); the skies are kept in `skies`.
  LevelManager& addLevels(const std::vector<cf::GameObject*>& templates, int skyCount = -1);
  /// addUi, `levels` templates named "Level01".., addLevels, then one frame so the
  /// first level is live.
  UiParts buildGame(int levels = 3);

  /// The live level (LevelManager's CurrentLevel), or nullptr.
  Level* liveLevel() const;

  std::vector<cf::GameObject*> templates;
  std::vector<std::shared_ptr<cf::Material>> skies;

 private:
  std::unique_ptr<cf::log::Capture> log_;
  std::unique_ptr<cf::Runtime> runtime_;
};

}  // namespace cftest
