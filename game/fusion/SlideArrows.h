#pragma once
// Which way more row creatures wait off screen: the slide arrows show only then.
#include "engine/render/Camera.h"

class SelectProp;

namespace slidearrows {

struct Waiting {
  bool left = false;
  bool right = false;
};

/// Row creatures still in the row (active) whose body reaches past a screen edge.
/// Only the sides asked for are looked at; the others read false.
Waiting WaitingCreatures(const SelectProp& row, const cf::Camera& camera, bool left = true, bool right = true);

/// The stop index one arrow tap scrolls to from `current`: the right arrow brings
/// the creatures on the right into view (the strip moves to a lower x).
int StopAfterTap(int current, bool rightArrow, int stopCount);

}  // namespace slidearrows
