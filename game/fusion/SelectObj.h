#pragma once
// A spinning ingredient model of the selection row; a tap picks it.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/fusion/FusionTypes.h"

class SelectProp;
class PropTable;

class SelectObj : public cf::Component {
 public:
  MaterialType materialType = MaterialType::Orangutan;
  /// On creation: the SelectProp on the parent of the parent.
  cf::Ref<SelectProp> selectProp;
  /// False while the ingredient is hidden.
  bool isCanSelect = true;
  /// Spin about the own y axis when true, the own z axis when false.
  bool isY = true;
  /// On creation: what `modelRenderer` wears.
  std::shared_ptr<cf::Material> defaultMaterial;
  /// On creation, when `secondRender` is set: what it wears.
  std::shared_ptr<cf::Material> secDefaultMaterial;
  cf::Ref<cf::Renderer> modelRenderer;
  cf::Ref<cf::Renderer> secondRender;
  cf::Vec3 _vec3{0};

  void awake() override;
  /// Spins 40 degrees a second.
  void update() override;
  /// The pick; a creature that cannot join the pick shakes and says why.
  void onTap() override;
  /// Greys (or restores) the model's other parts: wings, faces, antennae.
  void SetOtherPartsGrey(bool grey, const std::shared_ptr<cf::Material>& greyLook);

 private:
  void refuse(const std::string& why);
  bool canPick() const;
  PropTable* freeTable() const;
  void switchMergeButtonOn(PropTable& table);

  // Every renderer under the model besides the two above, with what it wears.
  std::vector<std::pair<cf::Ref<cf::Renderer>, std::shared_ptr<cf::Material>>> otherParts_;
};
