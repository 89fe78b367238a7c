#include "game/fusion/PropObj.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "game/fusion/PropTable.h"
#include "game/fusion/SelectProp.h"

CF_COMPONENT(PropObj) {
  t.field("propTable", &PropObj::propTable);
  t.field("materialType", &PropObj::materialType);
}

void PropObj::awake() {
  cf::GameObject* parent = gameObject().parent();
  propTable = parent ? parent->getComponent<PropTable>() : nullptr;
}

void PropObj::onTap() {
  PropTable& table = *propTable;
  if (SelectProp* sp = table.selectProp(); sp && sp->isMerge) return;
  table.CancelSelect();
}
