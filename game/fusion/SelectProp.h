#pragma once
// The level's fusion controller: the ingredient catalogue with its hide lists,
// the recipes, the two tables and pots, and the flags the fusion parts share.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"
#include "game/fusion/FusionRecords.h"
#include "game/fusion/FusionTypes.h"

class PropTable;
class Pot;
class Level;
class SelectObj;

class SelectProp : public cf::Component {
 public:
  std::vector<SelectMaterial> selectMaterials;
  /// Single-ingredient recipes, searched from the start.
  std::vector<Synthetic> syntheticsList;
  /// Pair recipe rows; level data only.
  std::vector<DoubleSynthetic> doubleSyntheticsList;
  cf::Ref<PropTable> firstPropTable;
  cf::Ref<PropTable> secondPropTable;
  cf::Ref<Pot> firstPot;
  cf::Ref<Pot> secondPot;
  cf::Ref<Level> level;
  /// What the models of hidden ingredients wear.
  std::shared_ptr<cf::Material> hideMaterial;
  /// Set at the merge tap; from then on picks, cancels and slides are ignored.
  bool isMerge = false;
  /// Set while the current slider drag has moved; picks are ignored meanwhile.
  bool isSlider = false;

  /// Hero form that the current picks make.
  PlayerType GetMixPlayType();
  /// The form of two picks, whichever table each is on.
  static PlayerType pairForm(MaterialType first, MaterialType second);
  /// Whether `type` merged alone has a recipe in `syntheticsList`.
  bool hasRecipe(MaterialType type) const;
  /// Row model of the last catalogue entry of `type`, or nullptr.
  cf::GameObject* GetModelWithMaterialType(MaterialType type);
  /// Hide list of the first catalogue entry of `type`, or nullptr when there is none.
  const std::vector<MaterialType>* GetHideListWithMaterialType(MaterialType type);
  /// Shows (`value` true) or hides the row ingredients of `list`; warns when `list` is null.
  void HideOrShowWithList(const std::vector<MaterialType>* list, bool value);
  /// After a pick of `type`: hides its hide list.
  void SetUncanSyntheticToSpecifyMaterial(MaterialType type);
  /// After a cancel of `type`: shows its hide list, then re-hides the remaining picks' lists.
  void SetCanSyntheticToSpecifyMaterial(MaterialType type);
  /// Shrinks the picks off their tables and hands them to the pots.
  void MaterialTweenMove();

 private:
  const SelectMaterial* firstEntry(MaterialType type) const;
  void setShown(SelectObj& obj, bool shown);
  void rehideRemainingPick(PropTable* table);
  void moveTableToPot(PropTable* table, Pot* pot);
};
