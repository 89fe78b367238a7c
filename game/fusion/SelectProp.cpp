#include "game/fusion/SelectProp.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Runtime.h"
#include "engine/io/Log.h"
#include "engine/render/Renderer.h"
#include "engine/tween/Tween.h"
#include "game/flow/Level.h"
#include "game/fusion/Pot.h"
#include "game/fusion/PropObj.h"
#include "game/fusion/PropTable.h"
#include "game/fusion/SelectObj.h"

CF_COMPONENT(SelectProp) {
  t.field("selectMaterials", &SelectProp::selectMaterials).nonEmpty().uniqueBy("materialType");
  t.field("syntheticsList", &SelectProp::syntheticsList).nonEmpty().uniqueBy("materialType");
  t.field("doubleSyntheticsList", &SelectProp::doubleSyntheticsList);
  t.field("firstPropTable", &SelectProp::firstPropTable).required();
  t.field("secondPropTable", &SelectProp::secondPropTable).required();
  t.field("firstPot", &SelectProp::firstPot).required();
  t.field("secondPot", &SelectProp::secondPot).required();
  t.field("level", &SelectProp::level).required();
  t.field("hideMaterial", &SelectProp::hideMaterial).required();
  t.field("isMerge", &SelectProp::isMerge);
  t.field("isSlider", &SelectProp::isSlider);
}

namespace {

bool holdsPick(const PropTable& table) { return table.currentProp.get() != nullptr; }

PlayerType recipeFor(const std::vector<Synthetic>& recipes, MaterialType type) {
  for (const Synthetic& s : recipes)
    if (s.materialType == type) return s.mixPlayerType;
  return PlayerType::None;
}

}  // namespace

PlayerType SelectProp::GetMixPlayType() {
  PropTable& first = *firstPropTable;
  PropTable& second = *secondPropTable;
  if (!holdsPick(first)) return recipeFor(syntheticsList, second.currentSelectMaterial());
  if (!holdsPick(second)) return recipeFor(syntheticsList, first.currentSelectMaterial());
  return pairForm(first.currentSelectMaterial(), second.currentSelectMaterial());
}

PlayerType SelectProp::pairForm(MaterialType first, MaterialType second) {
  // Any two picks are a fire pair: the partner of the fire decides.
  const MaterialType kind = first == MaterialType::Fire ? second : first;
  return kind == MaterialType::Orangutan ? PlayerType::FireGiant : PlayerType::FireSpider;
}

bool SelectProp::hasRecipe(MaterialType type) const {
  return std::any_of(syntheticsList.begin(), syntheticsList.end(), [type](const Synthetic& s) { return s.materialType == type; });
}

cf::GameObject* SelectProp::GetModelWithMaterialType(MaterialType type) {
  cf::GameObject* model = nullptr;
  for (const SelectMaterial& m : selectMaterials)
    if (m.materialType == type) model = m.go.get();
  return model;
}

const SelectMaterial* SelectProp::firstEntry(MaterialType type) const {
  for (const SelectMaterial& m : selectMaterials)
    if (m.materialType == type) return &m;
  return nullptr;
}

const std::vector<MaterialType>* SelectProp::GetHideListWithMaterialType(MaterialType type) {
  const SelectMaterial* entry = firstEntry(type);
  return entry ? &entry->hideMaterialList : nullptr;
}

void SelectProp::setShown(SelectObj& obj, bool shown) {
  obj.isCanSelect = shown;
  if (cf::Renderer* r = obj.modelRenderer.get()) r->material = shown ? obj.defaultMaterial : hideMaterial;
  if (cf::Renderer* r = obj.secondRender.get()) r->material = shown ? obj.secDefaultMaterial : hideMaterial;
  obj.SetOtherPartsGrey(!shown, hideMaterial);
  if (auto* outline = obj.gameObject().getComponent<cf::Outline>()) outline->enabled = shown;
}

void SelectProp::HideOrShowWithList(const std::vector<MaterialType>* list, bool value) {
  if (!list) {
    cf::log::warn("List<MaterialType> is null");
    return;
  }
  // Copy: the list may belong to selectMaterials, which nothing here changes, but keep it safe.
  const std::vector<MaterialType> kinds = *list;
  for (MaterialType kind : kinds) {
    const SelectMaterial* entry = firstEntry(kind);
    if (!entry) continue;
    cf::GameObject* model = entry->go.get();
    SelectObj* obj = model ? model->getComponent<SelectObj>() : nullptr;
    if (!obj) {
      cf::log::error(gameObject().path() + ": selectMaterials entry " + std::string(cf::enumName(kind)) +
                     " has no row model with a SelectObj");
      continue;
    }
    setShown(*obj, value);
  }
}

void SelectProp::SetUncanSyntheticToSpecifyMaterial(MaterialType type) {
  if (const SelectMaterial* entry = firstEntry(type)) HideOrShowWithList(&entry->hideMaterialList, false);
}

void SelectProp::rehideRemainingPick(PropTable* table) {
  if (!table || !holdsPick(*table)) return;
  PropObj* prop = table->currentProp->getComponent<PropObj>();
  if (!prop) {
    cf::log::error(table->currentProp->path() + ": table model has no PropObj");
    return;
  }
  HideOrShowWithList(GetHideListWithMaterialType(prop->materialType), false);
}

void SelectProp::SetCanSyntheticToSpecifyMaterial(MaterialType type) {
  // Index loop: the hide/show calls never change the catalogue, but stay safe if they did.
  for (size_t i = 0; i < selectMaterials.size(); ++i) {
    if (selectMaterials[i].materialType != type) continue;
    HideOrShowWithList(&selectMaterials[i].hideMaterialList, true);
    PropTable* first = firstPropTable.get();
    PropTable* second = secondPropTable.get();
    const bool anyPick = (first && holdsPick(*first)) || (second && holdsPick(*second));
    if (!anyPick) return;
    // Whatever a remaining pick hides stays hidden.
    rehideRemainingPick(first);
    rehideRemainingPick(second);
  }
}

void SelectProp::moveTableToPot(PropTable* table, Pot* pot) {
  if (!table || !holdsPick(*table)) return;
  cf::Transform& t = table->transform();
  cf::Ref<PropTable> tableRef(table);
  cf::Ref<Pot> potRef(pot);
  cf::tween::scale(t, t.localScale * 0.2f, 0.2f).onComplete([tableRef, potRef] {
    PropTable& tbl = *tableRef;
    potRef->SetModelWithMaterial(tbl.currentSelectMaterial());
    if (cf::GameObject* prop = tbl.currentProp.get()) cf::destroy(*prop);
  });
}

void SelectProp::MaterialTweenMove() {
  moveTableToPot(firstPropTable.get(), firstPot.get());
  moveTableToPot(secondPropTable.get(), secondPot.get());
}
