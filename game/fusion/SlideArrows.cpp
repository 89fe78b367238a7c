#include "game/fusion/SlideArrows.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "game/fusion/SelectProp.h"

namespace slidearrows {

namespace {
// Half a row creature's width in world units: a creature cut by the edge still waits.
constexpr float kHalfWidth = 0.3f;
}  // namespace

Waiting WaitingCreatures(const SelectProp& row, const cf::Camera& camera, bool left, bool right) {
  Waiting w;
  if (!left && !right) return w;
  const float width = float(cf::Runtime::current().screen().width);
  const cf::Vec3 side = camera.transform().right() * kHalfWidth;
  const cf::Camera::Projector toScreen = camera.projector();
  for (const SelectMaterial& m : row.selectMaterials) {
    const cf::GameObject* go = m.go.get();
    if (!go || !go->activeInHierarchy()) continue;  // picked: on a table, not in the row
    const cf::Vec3 p = go->transform().position();
    const cf::Vec3 a = toScreen(p - side);
    const cf::Vec3 b = toScreen(p + side);
    if (left && std::min(a.x, b.x) < 0) w.left = true;
    if (right && std::max(a.x, b.x) > width) w.right = true;
    if (w.left == left && w.right == right) break;  // nothing more to find
  }
  return w;
}

int StopAfterTap(int current, bool rightArrow, int stopCount) {
  return std::clamp(current + (rightArrow ? -1 : 1), 0, std::max(0, stopCount - 1));
}

}  // namespace slidearrows
