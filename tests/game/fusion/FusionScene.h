#pragma once
// A level's fusion set-up built in code for the fusion tests: the ingredient row
// on its strip, two tables, two pots, the merge button and the hero, under one
// level root, laid out the way the level templates arrange them.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/challenges/ActionBase.h"
#include "game/fusion/FusionTypes.h"
#include "tests/support/GameFixture.h"

class Level;
class TargetPoint;
class SelectProp;
class PropTable;
class PropSlider;
class SelectObj;
class Pot;
class MergeButton;
class SelectPlayer;
class PlayerMove;

namespace fusiontest {

/// A challenge controller that only counts its start.
class CountingAction : public ActionBase {
 public:
  int calls = 0;
  double at = -1;  // game time of the first call
  void FinishChallenge() override;
};

inline const std::vector<MaterialType> kAllKinds = {MaterialType::Orangutan, MaterialType::Spider,
                                                    MaterialType::Hippo,     MaterialType::Butterfly,
                                                    MaterialType::Giraffe,   MaterialType::Fire};

struct FusionOptions {
  /// The kinds the row offers, in catalogue order.
  std::vector<MaterialType> kinds = kAllKinds;
  /// Hide list per kind; kinds not given get the level designer's usual lists
  /// (each non-fire kind hides every other non-fire kind; fire hides nothing).
  std::map<MaterialType, std::vector<MaterialType>> hideLists;
  /// Snap stops of the strip (x only).
  std::vector<float> stops = {-3, 0, 3};
  /// Forms the hero has a model for; Giant gets two models when `twoGiantModels`.
  std::vector<PlayerType> forms = {PlayerType::Giant, PlayerType::FireGiant, PlayerType::SpiderMan,
                                   PlayerType::FireSpider};
  bool twoGiantModels = false;
};

/// Everything the builder made, by part. Pointers stay valid while the level lives.
struct FusionLevel {
  cf::GameObject* root = nullptr;
  Level* level = nullptr;
  CountingAction* action = nullptr;
  TargetPoint* points = nullptr;
  cf::Camera* camera = nullptr;
  SelectProp* selectProp = nullptr;
  PropTable* table1 = nullptr;
  PropTable* table2 = nullptr;
  cf::GameObject* strip = nullptr;
  PropSlider* slider = nullptr;
  Pot* pot1 = nullptr;
  Pot* pot2 = nullptr;
  cf::GameObject* potGo1 = nullptr;
  cf::GameObject* potGo2 = nullptr;
  MergeButton* button = nullptr;
  cf::GameObject* hero = nullptr;
  SelectPlayer* selectPlayer = nullptr;
  PlayerMove* playerMove = nullptr;
  cf::GameObject* defaultModel = nullptr;
  cf::Animator* defaultAnimator = nullptr;
  /// Form models, in SelectPlayer.selectMan order.
  std::vector<cf::GameObject*> formModels;

  std::shared_ptr<cf::Material> hideMaterial;
  std::shared_ptr<cf::Material> buttonDefault;
  std::shared_ptr<cf::Material> buttonClick;
  std::map<MaterialType, std::shared_ptr<cf::Material>> rowMaterials;
  std::map<MaterialType, std::shared_ptr<cf::Material>> secondMaterials;

  SelectObj& row(MaterialType kind) const;
  PropTable& table(int index) const { return index == 1 ? *table1 : *table2; }
  /// The model table 1 or 2 shows for `kind`.
  cf::GameObject& tableModel(int table, MaterialType kind) const;
  cf::GameObject& potModel(int pot, MaterialType kind) const;
  cf::GameObject* formModel(PlayerType form) const;

  std::map<MaterialType, SelectObj*> rows;
  std::map<MaterialType, cf::GameObject*> tableModels[2];
  std::map<MaterialType, cf::GameObject*> potModels[2];
};

/// Builds the level inactive, wires every field, then activates it so that the
/// creation steps run with the data in place.
FusionLevel buildFusionLevel(cf::Scene& scene, const FusionOptions& options = {});

/// True when the row model of `kind` is in the shown state (flag, materials, outline).
bool isShown(const FusionLevel& f, MaterialType kind);
/// True when it is in the hidden state.
bool isHidden(const FusionLevel& f, MaterialType kind);

}  // namespace fusiontest

namespace fusiontest {

/// The UI (for the slide hints), a GameManager, and one fusion level.
class FusionFixture : public cftest::GameFixture {
 protected:
  void build(const FusionOptions& options = {});
  /// The start button's effect; the first singleton look-up's log lines are cleared.
  void startGame();
  /// Steps whole frames until game time reaches `seconds`.
  void stepTo(double seconds);
  double now();
  /// The texts of Info+ lines equal to one of `wanted`, in order.
  std::vector<std::string> linesAmong(const std::vector<std::string>& wanted);

  cftest::UiParts ui;
  FusionLevel f;
};

}  // namespace fusiontest
