#pragma once
// A pot that takes one table's ingredient at the merge, shrinks and slides out.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "game/fusion/FusionRecords.h"
#include "game/fusion/FusionTypes.h"

class Pot : public cf::Component {
 public:
  /// Moves to `targetTrs`, then slides out sideways; not inside the pot's own object.
  cf::Ref<cf::GameObject> go;
  cf::Ref<cf::Transform> targetTrs;
  /// Slides out to world x -5 when true, +5 when false.
  bool isLeft = true;
  /// The ingredient models shown in the pot, one per kind.
  std::vector<SelectPropMaterial> propMaterials;

  /// Shows the model of `type`, moves, shrinks, goes and calls PotMove.
  void SetModelWithMaterial(MaterialType type);
  /// Slides `go` out to world x -5 or +5 over 2 s.
  void PotMove();
};
