#pragma once
// UI widgets on a canvas. Positions are in canvas units (the reference
// resolution); the canvas scales them to the screen. For render modes 0 and 1
// a widget's world position is in screen pixels (origin bottom left), as seen
// by Transform::position().
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "engine/core/Runtime.h"
#include "engine/math/Math.h"

namespace cf {

class Image;  // pixels of a sprite (engine/render/Image.h)

/// Root of a UI tree.
class Canvas : public Component {
 public:
  /// 0 screen overlay, 1 screen through a camera, 2 world.
  int renderMode = 0;
  Vec2 referenceResolution{1080, 1920};
  /// 0 matches width, 1 matches height, between blends (in log space).
  float matchWidthOrHeight = 0.5f;
  /// Canvas units to screen pixels for the current screen.
  float scaleFactor() const;
};

/// Rectangle layout of a UI object inside its parent rectangle.
/// `anchoredPosition` is the offset of the pivot from the anchor reference point;
/// it is derived from the transform's local position, so moving the transform
/// (tweens, position writes) moves the widget.
class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f}, anchorMax{0.5f};
  Vec2 pivot{0.5f};
  /// Size added to the anchors' span (the whole size when anchors meet).
  Vec2 sizeDelta{100, 100};

  Vec2 anchoredPosition() const;
  void setAnchoredPosition(Vec2 p);
  /// The rectangle in the parent's local space (pivot at origin).
  Vec2 size() const;
  /// The rectangle on screen in pixels: x, y (bottom left), width, height.
  Vec4 screenRect() const;

  // written by the layout pass
  Vec2 anchoredPosition_{0};
  Vec3 laidOutLocal_{0};
  bool laidOut_ = false;
};

/// A coloured rectangle, optionally with a sprite (PNG in the data) or a shape.
class UiImage : public Component {
 public:
  Color color{1, 1, 1, 1};
  /// "sprite:name" asset (a PNG under Assets/sprites), or empty for a plain shape.
  std::shared_ptr<Image> sprite;
  /// 0 rectangle, 1 rounded rectangle, 2 circle, 3 coin, 4 left arrow, 5 right arrow.
  int shape = 0;
  /// Takes presses (and blocks taps behind it).
  bool raycastTarget = false;
};

enum class TextAlign { Left, Center, Right };

class Text : public Component {
 public:
  std::string text;
  float fontSize = 48;  // canvas units
  Color color{1, 1, 1, 1};
  TextAlign alignment = TextAlign::Center;
  bool bold = true;
  Color outlineColor{0, 0, 0, 0};
};

/// Calls its listeners on a release over the button that was pressed over it.
class Button : public Component {
 public:
  bool interactable = true;
  /// Adds a listener; listeners are never replaced.
  void addListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
  void click();

 private:
  std::vector<std::function<void()>> listeners_;
};

/// Lays out rect transforms and routes presses to buttons before 3D taps.
class UiSystem : public Service {
 public:
  explicit UiSystem(Runtime& rt);
  static UiSystem& get() { return Runtime::current().service<UiSystem>(); }
  /// Recomputes rectangles for the current screen.
  void layout();
  /// The pointer press of this frame went to the UI (so it is not a 3D tap).
  bool pressTaken() const { return pressTaken_; }
  bool releaseTaken() const { return releaseTaken_; }
  /// The topmost raycast-target widget under a screen pixel, or nullptr.
  GameObject* hit(Vec2 pixel) const;

 private:
  void handleClicks();
  Runtime& rt_;
  Ref<Button> pressed_;
  bool pressTaken_ = false, releaseTaken_ = false;
};

}  // namespace cf
