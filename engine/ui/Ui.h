#pragma once
// UI widgets on a canvas. Positions are in canvas units (the reference
// resolution); the canvas scales them to the screen. For render modes 0 and 1
// a widget's world position is in screen pixels (origin bottom left), as seen
// by Transform::position(): the root canvas sits at the screen centre with a
// uniform scale of scaleFactor(), and its children are in canvas units.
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

template <> struct AssetKind<Image> {
  static constexpr const char* kind = "sprite";
};

/// Root of a UI tree.
class Canvas : public Component {
 public:
  /// 0 screen overlay, 1 screen through a camera, 2 world.
  int renderMode = 0;
  Vec2 referenceResolution{1080, 1920};
  /// 0 matches width, 1 matches height, between blends (in log space).
  float matchWidthOrHeight = 0.5f;
  /// Canvas units to screen pixels for the current screen (1 for a world canvas;
  /// a canvas inside another uses the outer one's).
  float scaleFactor() const;
  /// Size of the canvas rectangle in canvas units (the screen over scaleFactor
  /// for a root screen canvas).
  Vec2 size() const;
  /// No canvas above it: it is placed on the screen and sets the render mode.
  bool isRoot() const;
  /// A root canvas in mode 0 or 1: placed at the screen centre, scaled.
  bool placesOnScreen() const { return isRoot() && renderMode != 2; }
  /// Puts a screen canvas at the screen centre with its scale (the layout pass does this).
  void place();
  void awake() override;

  /// The outermost canvas at or above `go`, or nullptr.
  static const Canvas* rootOf(const GameObject& go);
};

/// A data value applied once, when the component is created.
struct InitialPosition {
  Vec2 value{0};
  bool set = false;
};

template <> inline constexpr bool kMayRefer<InitialPosition> = false;

template <> struct Codec<InitialPosition> {
  static std::string typeName() { return Codec<Vec2>::typeName(); }
  static void schema(Json& out) { Codec<Vec2>::schema(out); }
  static void save(const InitialPosition& v, Json& out) { Codec<Vec2>::save(v.value, out); }
  static void load(const Json& j, InitialPosition& v, LoadContext& ctx) {
    Codec<Vec2>::load(j, v.value, ctx);
    v.set = true;
  }
  static void remap(InitialPosition&, const RemapTable&) {}
};

/// Rectangle layout of a UI object inside its parent rectangle.
/// `anchoredPosition` is the offset of the pivot from the anchor reference point;
/// it is derived from the transform's local position, so moving the transform
/// (tweens, position writes) moves the widget. When the parent rectangle changes
/// (a new screen size), the layout pass keeps each widget's anchoredPosition.
class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f}, anchorMax{0.5f};
  Vec2 pivot{0.5f};
  /// Size added to the anchors' span (the whole size when anchors meet).
  Vec2 sizeDelta{100, 100};

  Vec2 anchoredPosition() const;
  void setAnchoredPosition(Vec2 p);
  /// Size of the rectangle in canvas units.
  Vec2 size() const;
  /// The rectangle in its own local space: x, y (bottom left, the pivot at the origin), width, height.
  Vec4 localRect() const;
  /// The rectangle on screen in pixels: x, y (bottom left), width, height.
  /// Axis-aligned bounds when the widget is rotated.
  Vec4 screenRect() const;
  /// Point of the parent rectangle the anchored position counts from, in the parent's space.
  Vec2 anchorReference() const;

  void awake() override;
  /// Follows a change of the parent rectangle, keeping anchoredPosition (the layout pass).
  void relayout();

  /// "anchoredPosition" of the data: where the widget starts.
  InitialPosition anchoredPosition_;
  Vec2 anchorRef_{0};  // anchor reference of the last layout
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
  /// A rounded rectangle's corner radius in canvas units; 0: a quarter of its shorter side.
  float cornerRadius = 0;
  /// Takes presses (and blocks taps behind it).
  bool raycastTarget = false;
  void awake() override;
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
  /// Runs the listeners in the order added (each guarded: one failing does not stop the rest).
  void click();
  size_t listenerCount() const { return listeners_.size(); }
  void awake() override;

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
  /// As layout, when the screen or the hierarchy changed since the last one.
  void layoutIfChanged();
  /// The pointer press of this frame went to the UI (so it is not a 3D tap).
  bool pressTaken() const { return pressTaken_; }
  /// The pointer release of this frame was over the UI (it ends no 3D tap).
  bool releaseTaken() const { return releaseTaken_; }
  /// The topmost active widget that takes presses under a screen pixel, or nullptr:
  /// a raycast-target UiImage, or an interactable Button by its own rectangle.
  /// Later in scene order is on top.
  GameObject* hit(Vec2 pixel) const;
  /// The button a press on `target` goes to: the first enabled one at or above it,
  /// if interactable.
  static Button* buttonFor(GameObject& target);
  /// The button held down by the current press, or nullptr.
  Button* pressedButton() const { return pressed_.get(); }

  /// What the renderer draws: an object with an image and/or a text.
  struct Widget {
    GameObject* object = nullptr;
    const Canvas* canvas = nullptr;  // the root canvas above it (nullptr: none)
    Vec4 rect{0};                    // pixels: x, y (bottom left), width, height
    const UiImage* image = nullptr;  // enabled image on the object, if any
    const Text* text = nullptr;      // enabled text on the object, if any
    float pixelsPerUnit = 1;         // screen pixels per canvas unit (font sizes are in units)
  };
  /// Every active widget in drawing order (scene order: later on top); reuses `out`.
  void collectWidgets(std::vector<Widget>& out) const;
  /// The screen rectangle of an object's RectTransform (empty without one).
  static Vec4 screenRectOf(const GameObject& go);

 /// Canvases register here on creation; the per-frame walks start from them
  /// rather than from every object of the scene.
  void addCanvas(Canvas& canvas);

 private:
  void handleClicks();
  template <class F> void forEachRootCanvas(F&& fn) const;
  Runtime& rt_;
  mutable std::vector<Ref<Canvas>> canvases_;
  struct LaidOutFor {
    int width = -1, height = -1;
    uint64_t hierarchy = 0;
    bool operator==(const LaidOutFor&) const = default;
  };
  LaidOutFor laidOutFor_;
  Ref<Button> pressed_;
  bool pressTaken_ = false, releaseTaken_ = false;
};

}  // namespace cf

CF_ENUM(cf::TextAlign, {"Left", cf::TextAlign::Left}, {"Center", cf::TextAlign::Center}, {"Right", cf::TextAlign::Right});
