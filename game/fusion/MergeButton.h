#pragma once
// The 3D merge button: clickable while the picks form a valid fusion; its tap
// starts the merge.
#include <memory>

#include "engine/async/Async.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

class Level;

class MergeButton : public cf::Component {
 public:
  /// On creation: what `rd` wears; the look while not clickable.
  std::shared_ptr<cf::Material> defaultMaterial;
  /// The look while clickable.
  std::shared_ptr<cf::Material> clickMaterial;
  bool isCanClick = false;
  /// On creation: the renderer on the button's own object.
  cf::Ref<cf::Renderer> rd;
  cf::Ref<Level> level;
  /// Set at the accepted tap; final.
  bool isClick = false;

  void awake() override;
  /// The merge; a tap on the grey button shakes it and says what it waits for.
  void onTap() override;
  /// Clickable (`value` true) or not: material and `isCanClick`.
  void SetMaterial(bool value);
  /// Press animation: sink 0.07 below the resting local y, then rise back to it.
  void OnClickAnimation();
  /// After the form swap: "IsShow", 2 s, then the hero's turn and walk.
  cf::Async MoveToStage();

 private:
  void OnShockFinished();
  void refuse();
};
