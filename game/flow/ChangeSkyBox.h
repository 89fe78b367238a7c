#pragma once
// One sky material per level index.
#include <memory>
#include <vector>

#include "engine/render/Material.h"
#include "game/flow/MonoSingleton.h"

class ChangeSkyBox : public MonoSingleton<ChangeSkyBox> {
 public:
  /// Entry i is the sky of level index i.
  std::vector<std::shared_ptr<cf::Material>> textures;

  /// Makes textures[index] the scene's sky (an index without a sky logs an error).
  void ChangeSky(int index);
};
