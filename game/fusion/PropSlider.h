#pragma once
// The strip under the selection row: dragged sideways, snapped to stops on release.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"

class SelectProp;

class PropSlider : public cf::Component {
 public:
  /// Snap stops in ascending x (only x is used); the first and last are the limits.
  std::vector<cf::Vec3> fixedPoint;
  /// On creation: the SelectProp on the parent object.
  cf::Ref<SelectProp> selectProp;
  /// A drag is under way.
  bool isCanMove = false;
  /// Ray and hit of the last press (the hit's pointers are only valid in that frame).
  cf::Ray ray;
  cf::RaycastHit hit;
  /// Pointer x in pixels at the previous drag step.
  float downPos = 0;
  /// Pointer position in pixels at the press (z 0).
  cf::Vec3 startPos{0};
  /// On creation: the main camera.
  cf::Ref<cf::Camera> cam;

  void awake() override;
  /// Left hint off, right hint on.
  void start() override;
  /// The drag.
  void update() override;
  /// Moves the strip by `x` world units (before damping), clamped to the stops.
  void SetTransformMove(float x);
  /// Snaps to the nearest stop and sets the slide hints.
  void SetTransformToSpecifyPosition();
  /// An arrow tap: glides the strip one stop towards the creatures waiting that way.
  void ScrollOneStop(bool rightArrow);

 private:
  void setHints(bool left, bool right);
  void showHints();
  int nearestStop() const;
  void press();
  void release();
  void drag();
  void tickOnNewStop(float x);
  int tickStop_ = -1;  // the stop nearest the row when last moved

  // The arrows the stops allow; each shows only while creatures wait that way.
  bool hintLeft_ = false, hintRight_ = false;
};
