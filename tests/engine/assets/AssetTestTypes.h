#pragma once
// Small component types the template tests and the fuzz target load: an enum,
// a list of records with references, references of every kind, and assets.
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetKinds.h"
#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "engine/render/Image.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"  // the asset kinds of materials and meshes
#include "engine/ui/Ui.h"              // and of sprites

enum class FixtureMood { Calm, Angry, Sleepy };
CF_ENUM(FixtureMood, {"Calm", FixtureMood::Calm}, {"Angry", FixtureMood::Angry}, {"Sleepy", FixtureMood::Sleepy});

/// An asset of the test kind "fixturekind" (tests/data/assets/*/fixturekinds/<name>.json).
struct FixtureThing {
  int size = 0;
};
template <> struct cf::AssetKind<FixtureThing> {
  static constexpr const char* kind = "fixturekind";
};

struct FixtureSlot : cf::Record {
  FixtureMood mood = FixtureMood::Calm;
  cf::Ref<cf::GameObject> go;
};

class FixtureMover : public cf::Component {
 public:
  float speed = 1;
  FixtureMood mood = FixtureMood::Calm;
  cf::Ref<cf::Transform> target;
  std::shared_ptr<cf::Material> material;
  void awake() override { ++awakes; }
  static inline int awakes = 0;
};

class FixtureLevel : public cf::Component {
 public:
  int number = 0;
};

class FixtureTable : public cf::Component {
 public:
  std::string label;
  cf::Vec3 offset{0};
  std::vector<FixtureSlot> slots;
  cf::Ref<cf::GameObject> self;
  cf::Ref<FixtureMover> mover;
  std::vector<cf::Ref<FixtureLevel>> levels;
  cf::Ref<cf::GameObject> prefab;
  std::shared_ptr<cf::Mesh> mesh;
  std::shared_ptr<cf::Image> sprite;
  std::shared_ptr<FixtureThing> thing;
};

/// Fields with rules: what valid means is declared where the fields are registered.
class FixtureRules : public cf::Component {
 public:
  cf::Ref<cf::Transform> anchor;         // required
  cf::Ref<cf::GameObject> mover;         // optional, but must carry a FixtureMover
  std::vector<FixtureSlot> slots;        // at least one, moods unique
  float speed = 1;                       // above 0, at most 10
  float angle = 60;                      // above 0, below 180
  int count = 1;                         // 0 to 100
  std::vector<float> weights;            // at most 3, each from 0 to 1
  std::shared_ptr<cf::Material> material;  // required
  std::int8_t small = 0;                 // whatever fits
};
