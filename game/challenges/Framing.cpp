/*
 * Works out where a camera of fixed rotation must stand so that a set of actors fits the free part
 * of the screen. A Shot turns each actor's visible meshes into eight box corners in world space,
 * CurrentSafeArea measures how much the interface covers, and Fit solves for the closest position
 * that satisfies both. FitMain joins these steps for the main camera. Actors must be added before
 * fitting, because the result is a one-time answer for the points held at that moment.
 */
#include "game/challenges/Framing.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Ui.h"
#include "game/ui/MainPanel.h"
#include "game/ui/UIManager.h"

namespace framing {

namespace {

constexpr float kSideMargin = 0.04f;    // of the width, each side
constexpr float kTopMargin = 0.03f;     // of the height, under the title
constexpr float kBottomMargin = 0.03f;  // of the height
constexpr float kNearest = 1.0f;        // no actor closer to the camera than this
constexpr float kClipRoom = 0.12f;      // of an actor's height, round its resting pose

// Transforms all eight corners of the local bounds, since a rotated mesh can reach its world
// extremes at any of them. Each bit of i picks max or min on one axis: i = 5 gives max x, min y,
// max z.
void addMesh(std::vector<cf::Vec3>& out, const cf::Renderer& r, const cf::Vec3& offset) {
  const cf::Mesh* mesh = r.drawMesh();
  if (!mesh) return;
  const cf::Bounds& b = mesh->bounds();
  const cf::Mat4 world = r.transform().worldMatrix();
  for (int i = 0; i < 8; ++i) {
    const cf::Vec3 corner((i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y, (i & 4) ? b.max.z : b.min.z);
    out.push_back(cf::Vec3(world * cf::Vec4(corner, 1)) + offset);
  }
}

void addTree(std::vector<cf::Vec3>& out, const cf::GameObject& go, const cf::Vec3& offset) {
  // An inactive or marked object drops its whole subtree, so an actor that is itself inactive adds
  // no points.
  if (!go.activeSelf() || go.isMarked()) return;
  for (const auto& c : go.components())
    if (const auto* r = dynamic_cast<const cf::Renderer*>(c.get()); r && r->enabled) addMesh(out, *r, offset);
  for (const auto& child : go.children()) addTree(out, *child, offset);
}

/// The lowest pixel row (from the bottom) of a panel child, or the screen height.
float bottomOf(const cf::GameObject* go, float height) {
  // The full height stands for "covers nothing": it leaves the minimum taken in CurrentSafeArea
  // unchanged.
  if (!go || !go->activeInHierarchy()) return height;
  const cf::Vec4 rect = cf::UiSystem::screenRectOf(*go);
  return rect.w > 0 ? rect.y : height;
}

}  // namespace

// Reduces the actor to one axis-aligned box and stores its corners, so the cost of fitting does
// not grow with the number of meshes.
void Shot::add(const cf::GameObject& actor, const cf::Vec3& offset, bool lying) {
  std::vector<cf::Vec3> corners;
  addTree(corners, actor, offset);
  if (corners.empty()) return;
  cf::Vec3 lo = corners.front(), hi = corners.front();
  for (const cf::Vec3& p : corners) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  // Taken before the padding, so the clip room and the falling room both scale with the resting
  // height. A height of 2 pads every side by 0.24.
  const float height = hi.y - lo.y;
  lo -= cf::Vec3(kClipRoom * height);
  hi += cf::Vec3(kClipRoom * height);
  // Falling turns height into horizontal reach around the root. With height 2 and root x at 3, the
  // box spans at least x from 1 to 5.
  if (lying) {
    const cf::Vec3 root = actor.transform().position() + offset;
    lo = glm::min(lo, cf::Vec3(root.x - height, lo.y, root.z - height));
    hi = glm::max(hi, cf::Vec3(root.x + height, hi.y, root.z + height));
  }
  for (int i = 0; i < 8; ++i)
    points_.emplace_back((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
}

// The middle of the enclosing box, not the average, so an actor with many points does not pull it
// sideways.
cf::Vec3 Shot::centre() const {
  if (points_.empty()) return cf::Vec3(0);
  cf::Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
  for (const cf::Vec3& p : points_) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return (lo + hi) * 0.5f;
}

SafeArea CurrentSafeArea() {
  SafeArea area{kTopMargin, kBottomMargin, kSideMargin};
  const cf::Screen& screen = cf::Runtime::current().screen();
  // At least 1, because the covered share below divides by it.
  const float height = float(std::max(1, screen.height));
  const UIManager* ui = cf::scene().findFirst<UIManager>();
  const MainPanel* panel = ui ? ui->mainPanel().get() : nullptr;
  if (!panel) return area;
  float hud = height;
  if (const cf::Text* title = panel->titleTxt.get()) hud = std::min(hud, bottomOf(title->gameObject().parent(), height));
  if (const cf::Text* coins = panel->coinTxt.get()) hud = std::min(hud, bottomOf(coins->gameObject().parent(), height));
  // The lower of the two bottoms counts. On a height of 1000 with that edge at 850, 0.15 is
  // covered and top becomes 0.18. The cap of 0.5 keeps the sum of Fit's top and bottom slopes
  // above zero, which Fit divides by.
  area.top += std::clamp(1.0f - hud / height, 0.0f, 0.5f);
  return area;
}

// Treats each screen edge as a plane through the camera. A point at depth z is inside when its
// sideways or vertical distance from the view axis is at most the edge's slope times its distance
// in front of the camera.
cf::Vec3 Fit(const Shot& shot, const cf::Quat& rotation, float fovDegrees, float aspect, const SafeArea& area) {
  const std::vector<cf::Vec3>& pts = shot.points();
  if (pts.empty()) return cf::Vec3(0);
  const cf::Vec3 origin = shot.centre();
  const cf::Vec3 right = rotation * cf::Vec3(1, 0, 0);
  const cf::Vec3 up = rotation * cf::Vec3(0, 1, 0);
  const cf::Vec3 forward = rotation * cf::Vec3(0, 0, 1);
  const float tv = std::tan(glm::radians(fovDegrees) * 0.5f);
  // Slopes of the safe area's edges (normalised device coordinates times the half-angle tangents).
  const float side = tv * aspect * (1 - 2 * area.side);
  // The top and bottom slopes differ when the title covers more than the bottom margin. An
  // area.top of 0.18 leaves 0.64 of the upper half-view.
  const float top = tv * (1 - 2 * area.top);
  const float bottom = tv * (1 - 2 * area.bottom);
  constexpr float kLow = -std::numeric_limits<float>::max();
  float hx = kLow, lx = kLow, hy = kLow, ly = kLow, near = kLow;
  for (const cf::Vec3& p : pts) {
    const cf::Vec3 d = p - origin;
    const float x = glm::dot(d, right), y = glm::dot(d, up), z = glm::dot(d, forward);
    // Each maximum keeps the point that presses hardest on one edge, with its depth already
    // counted. Points at x = -2 and 2, z = 0 and a side slope of 0.5 give hx = lx = 2, so the
    // width needs a distance of 4.
    hx = std::max(hx, x - side * z);
    lx = std::max(lx, -x - side * z);
    hy = std::max(hy, y - top * z);
    ly = std::max(ly, -y - bottom * z);
    near = std::max(near, kNearest - z);
  }
  // The camera stands `back` behind the origin along its forward, shifted in its own plane.
  const float back = std::max({(hx + lx) / (2 * side), (hy + ly) / (top + bottom), near});
  // Centre the actors between the edges at that distance.
  const float sx = (hx - lx) * 0.5f;
  // The sideways shift needs no distance because both side slopes are equal and it cancels out.
  // Vertically the slopes can differ, so the limits on the camera's height are measured again at
  // the final distance, and the middle of that range is used.
  float lowY = kLow, highY = std::numeric_limits<float>::max();
  for (const cf::Vec3& p : pts) {
    const cf::Vec3 d = p - origin;
    const float y = glm::dot(d, up), z = glm::dot(d, forward) + back;
    lowY = std::max(lowY, y - top * z);
    highY = std::min(highY, y + bottom * z);
  }
  const float shiftY = (lowY + highY) * 0.5f;
  return origin + right * sx + up * shiftY - forward * back;
}

// The empty case is handled first, because Fit would answer it with the world origin. Without a
// main camera the field of view is taken as 60 degrees.
cf::Vec3 FitMain(const Shot& shot, const cf::Quat& rotation, const cf::Vec3& fallback) {
  if (shot.points().empty()) return fallback;
  const cf::Camera* camera = cf::Camera::main();
  const cf::Screen& screen = cf::Runtime::current().screen();
  const float aspect = float(screen.width) / float(std::max(1, screen.height));
  return Fit(shot, rotation, camera ? camera->fieldOfView : 60.0f, aspect, CurrentSafeArea());
}

}  // namespace framing
