#pragma once
// Plain records with which a level template describes its ingredients, models
// and recipes. A fresh record has every field zero or empty.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Reflect.h"
#include "game/fusion/FusionTypes.h"

/// One ingredient of the selection row.
struct SelectMaterial : cf::Record {
  MaterialType materialType = MaterialType::Orangutan;
  /// Kinds greyed out while this one is picked.
  std::vector<MaterialType> hideMaterialList;
  /// Its model in the row (carries a SelectObj).
  cf::Ref<cf::GameObject> go;
};

/// A model of one ingredient kind, on a table or inside a pot.
struct SelectPropMaterial : cf::Record {
  MaterialType materialType = MaterialType::Orangutan;
  cf::Ref<cf::GameObject> go;
};

/// The hero model of one form.
struct SelectMan : cf::Record {
  PlayerType playerType = PlayerType::None;
  cf::Ref<cf::GameObject> go;
};

/// Single-ingredient recipe: this ingredient merged alone gives that form.
struct Synthetic : cf::Record {
  MaterialType materialType = MaterialType::Orangutan;
  PlayerType mixPlayerType = PlayerType::None;
};

/// Pair recipe row; kept as level data only (pairs follow a fixed rule).
struct DoubleSynthetic : cf::Record {
  MaterialType firstType = MaterialType::Orangutan;
  MaterialType secondType = MaterialType::Orangutan;
  PlayerType mixPlayerType = PlayerType::None;
};
