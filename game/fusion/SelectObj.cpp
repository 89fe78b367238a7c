#include "game/fusion/SelectObj.h"

#include "engine/core/Reflect.h"
#include "engine/core/Runtime.h"
#include "engine/io/Log.h"
#include "game/flow/GameManager.h"
#include "game/flow/Level.h"
#include "game/fusion/MergeButton.h"
#include "game/fusion/PropTable.h"
#include "game/fusion/SelectProp.h"

CF_COMPONENT(SelectObj) {
  t.field("materialType", &SelectObj::materialType);
  t.field("selectProp", &SelectObj::selectProp);
  t.field("isCanSelect", &SelectObj::isCanSelect);
  t.field("isY", &SelectObj::isY);
  t.field("defaultMaterial", &SelectObj::defaultMaterial);
  t.field("secDefaultMaterial", &SelectObj::secDefaultMaterial);
  t.field("modelRenderer", &SelectObj::modelRenderer).required();
  t.field("secondRender", &SelectObj::secondRender);
  t.field("_vec3", &SelectObj::_vec3);
}

namespace {
constexpr float kSpinDegreesPerSecond = 40;
}

void SelectObj::awake() {
  cf::GameObject* parent = gameObject().parent();
  cf::GameObject* root = parent ? parent->parent() : nullptr;
  selectProp = root ? root->getComponent<SelectProp>() : nullptr;
  if (cf::Renderer* r = modelRenderer.get()) defaultMaterial = r->material;
  if (cf::Renderer* r = secondRender.get()) secDefaultMaterial = r->material;
}

void SelectObj::update() {
  const float degrees = kSpinDegreesPerSecond * float(cf::gameClock().deltaTime());
  transform().rotateLocal(isY ? cf::Vec3(0, 1, 0) : cf::Vec3(0, 0, 1), degrees);
}

bool SelectObj::canPick() const {
  const SelectProp& sp = *selectProp;
  return GameManager::Instance().isStart && isCanSelect && !sp.isMerge && !sp.isSlider;
}

PropTable* SelectObj::freeTable() const {
  for (PropTable* table : {selectProp->firstPropTable.get(), selectProp->secondPropTable.get()})
    if (table && !table->currentProp.get()) return table;
  return nullptr;
}

void SelectObj::switchMergeButtonOn(PropTable& table) {
  SelectProp& sp = *selectProp;
  PropTable* other = &table == sp.firstPropTable.get() ? sp.secondPropTable.get() : sp.firstPropTable.get();
  // A fire pick needs a partner; anything else may merge alone.
  const bool on = other && other->currentProp.get() ? other->currentSelectMaterial() == MaterialType::Fire
                                                    : materialType != MaterialType::Fire;
  if (!on) return;
  cf::log::info("激活合成按钮");
  sp.level->mergeButton->SetMaterial(true);
}

void SelectObj::onTap() {
  if (!canPick()) return;
  PropTable* table = freeTable();
  if (!table) return;
  table->SetSelectPropObj(materialType);
  switchMergeButtonOn(*table);
  selectProp->SetUncanSyntheticToSpecifyMaterial(materialType);
  gameObject().setActive(false);
}
