#include "game/fusion/PropTable.h"

#include "engine/audio/SoundPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/io/Log.h"
#include "game/flow/Level.h"
#include "game/fusion/MergeButton.h"
#include "game/fusion/SelectProp.h"

CF_COMPONENT(PropTable) {
  t.field("selectPropMaterials", &PropTable::selectPropMaterials).nonEmpty().uniqueBy("materialType");
  t.field("currentProp", &PropTable::currentProp);
}

SelectProp* PropTable::selectProp() const { return selectProp_.get(); }

void PropTable::SetSelectProp(SelectProp* selectProp) { selectProp_ = selectProp; }

void PropTable::awake() {
  cf::GameObject* parent = gameObject().parent();
  selectProp_ = parent ? parent->getComponent<SelectProp>() : nullptr;
}

void PropTable::SetSelectPropObj(MaterialType type) {
  for (const SelectPropMaterial& entry : selectPropMaterials) {
    if (entry.materialType != type) continue;
    currentSelectMaterial_ = type;
    currentProp = entry.go;
    if (cf::GameObject* model = entry.go.get()) model->setActive(true);
    cf::soundCue("Pick");
    return;
  }
}

void PropTable::CancelSelect() {
  cf::GameObject* prop = currentProp.get();
  if (!prop) return;  // nothing on the table
  prop->setActive(false);
  currentProp.reset();
  cf::soundCue("Cancel");
  const MaterialType cancelled = currentSelectMaterial_;
  SelectProp& sp = *selectProp_;
  if (cf::GameObject* row = sp.GetModelWithMaterialType(cancelled)) row->setActive(true);
  switchMergeButtonOff(cancelled);
  sp.SetCanSyntheticToSpecifyMaterial(cancelled);
}

void PropTable::switchMergeButtonOff(MaterialType cancelled) {
  SelectProp& sp = *selectProp_;
  PropTable* remaining = nullptr;
  for (PropTable* table : {sp.firstPropTable.get(), sp.secondPropTable.get()})
    if (!remaining && table && table->currentProp.get()) remaining = table;
  // Fire alone cannot be merged; a lone non-fire pick can, if it has a recipe (without
  // one the button never came on for it alone).
  const MaterialType left = remaining ? remaining->currentSelectMaterial() : cancelled;
  const bool off = remaining ? left == MaterialType::Fire || !sp.hasRecipe(left)
                             : cancelled != MaterialType::Fire && sp.hasRecipe(cancelled);
  if (!off) return;
  cf::log::info("隐藏合成按钮");
  sp.level->mergeButton->SetMaterial(false);
}
