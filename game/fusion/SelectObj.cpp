#include "game/fusion/SelectObj.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Runtime.h"
#include "engine/io/Log.h"
#include "game/flow/GameManager.h"
#include "game/flow/Level.h"
#include "engine/tween/Tween.h"
#include "game/fusion/Coach.h"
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
  std::vector<cf::Renderer*> parts;
  gameObject().getComponentsInChildren(parts, true);
  for (cf::Renderer* r : parts)
    if (r != modelRenderer.get() && r != secondRender.get()) otherParts_.emplace_back(r, r->material);
}

void SelectObj::SetOtherPartsGrey(bool grey, const std::shared_ptr<cf::Material>& greyLook) {
  for (auto& [part, own] : otherParts_)
    if (cf::Renderer* r = part.get()) r->material = grey ? greyLook : own;
}

void SelectObj::refuse(const std::string& why) {
  cf::tween::kill(transform());
  cf::tween::shakeRotation(transform(), 0.4f, cf::Vec3(0, 0, 18));
  Coach::Answer(why);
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
  // A fire pick needs a partner; anything else may merge alone, if it has a recipe.
  // A pick the table has no model for is not on the table, so nothing merges.
  if (!table.currentProp.get()) return;
  MergeButton& button = *sp.level->mergeButton;
  const bool on = other && other->currentProp.get()
                      ? other->currentSelectMaterial() == MaterialType::Fire ||
                            (materialType == MaterialType::Fire && !button.isCanClick)  // beside a kind with no recipe alone
                      : materialType != MaterialType::Fire && sp.hasRecipe(materialType);
  if (!on) return;
  cf::log::info("激活合成按钮");
  button.SetMaterial(true);
}

void SelectObj::onTap() {
  const SelectProp& sp = *selectProp;
  const bool blocked = GameManager::Instance().isStart && !sp.isMerge && !sp.isSlider && !isCanSelect;
  if (blocked) refuse(Coach::CreatureRefusal(materialType, *sp.level));
  if (!canPick()) return;
  PropTable* table = freeTable();
  if (!table) return refuse("Both tables are full: tap one to take it back");
  table->SetSelectPropObj(materialType);
  switchMergeButtonOn(*table);
  selectProp->SetUncanSyntheticToSpecifyMaterial(materialType);
  gameObject().setActive(false);
}
