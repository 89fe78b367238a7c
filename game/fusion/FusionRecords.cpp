/*
 * Ties the members of the fusion records to their field names in the level data, with the rules a
 * single field can state for itself.
 */
#include "game/fusion/FusionRecords.h"

#include "engine/core/GameObject.h"

CF_RECORD(SelectMaterial) {
  t.field("materialType", &SelectMaterial::materialType);
  t.field("hideMaterialList", &SelectMaterial::hideMaterialList);
  // checkRowModels skips a model without a SelectObj and relies on this rule to report it.
  t.field("go", &SelectMaterial::go).required().carries("SelectObj");
}

CF_RECORD(SelectPropMaterial) {
  t.field("materialType", &SelectPropMaterial::materialType);
  t.field("go", &SelectPropMaterial::go).required();
}

CF_RECORD(SelectMan) {
  t.field("playerType", &SelectMan::playerType);
  t.field("go", &SelectMan::go).required();
}

CF_RECORD(Synthetic) {
  t.field("materialType", &Synthetic::materialType);
  t.field("mixPlayerType", &Synthetic::mixPlayerType);
}

CF_RECORD(DoubleSynthetic) {
  t.field("firstType", &DoubleSynthetic::firstType);
  t.field("secondType", &DoubleSynthetic::secondType);
  t.field("mixPlayerType", &DoubleSynthetic::mixPlayerType);
}
