#pragma once
// An ingredient model on a table; a tap on it cancels the table's pick.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/fusion/FusionTypes.h"

class PropTable;

class PropObj : public cf::Component {
 public:
  /// On creation: the PropTable on the parent object.
  cf::Ref<PropTable> propTable;
  MaterialType materialType = MaterialType::Orangutan;

  void awake() override;
  void onTap() override;
};
