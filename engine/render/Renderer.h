#pragma once
// Components that put meshes on screen. A renderer's material can be swapped
// at run time; the draw reads it every frame.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace cf {

/// Holds the mesh that the MeshRenderer on the same object draws.
class MeshFilter : public Component {
 public:
  std::shared_ptr<Mesh> mesh;
};

/// Base of every renderer: the material it wears.
class Renderer : public Component {
 public:
  std::shared_ptr<Material> material;
  /// The mesh to draw, or nullptr.
  virtual Mesh* drawMesh() const = 0;
};

class MeshRenderer : public Renderer {
 public:
  Mesh* drawMesh() const override;
};

/// A mesh with blend shapes; each copy owns its mesh so weights are per object.
class SkinnedMeshRenderer : public Renderer {
 public:
  std::shared_ptr<Mesh> mesh;
  void awake() override;
  Mesh* drawMesh() const override { return mesh.get(); }
  /// Weight 0 to 100 of blend shape `index`.
  void setBlendShapeWeight(int index, float weight);
  float getBlendShapeWeight(int index) const;
};

/// An outline highlight around the renderers of this object and its children.
class Outline : public Component {
 public:
  Color colour{1, 1, 1, 1};
  float width = 0.03f;
};

template <> struct AssetKind<Material> {
  static constexpr const char* kind = "material";
};
template <> struct AssetKind<Mesh> {
  static constexpr const char* kind = "mesh";
};

}  // namespace cf
