#pragma once
// One of the two ingredient tables: shows the model of the kind picked onto it.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/fusion/FusionRecords.h"
#include "game/fusion/FusionTypes.h"

class SelectProp;

class PropTable : public cf::Component {
 public:
  /// This table's model for each ingredient kind.
  std::vector<SelectPropMaterial> selectPropMaterials;
  /// The model shown; the table holds a pick exactly while this is set.
  cf::Ref<cf::GameObject> currentProp;

  /// Kind of the current pick; after a cancel it keeps the cancelled kind.
  MaterialType currentSelectMaterial() const { return currentSelectMaterial_; }
  void SetCurrentSelectMaterial(MaterialType type) { currentSelectMaterial_ = type; }
  SelectProp* selectProp() const;
  void SetSelectProp(SelectProp* selectProp);

  /// Looks up the SelectProp on the parent object.
  void awake() override;
  /// Shows the model of `type` as this table's pick.
  void SetSelectPropObj(MaterialType type);
  /// Cancels the pick: the model goes, the row model returns.
  void CancelSelect();

 private:
  void switchMergeButtonOff(MaterialType cancelled);

  MaterialType currentSelectMaterial_ = MaterialType::Orangutan;
  cf::Ref<SelectProp> selectProp_;
};
