#pragma once
// The spiders' silk line: a thin vertical band from a start to an end point,
// built as its own mesh on a root object "Line", reshaped on every update of
// the caller's tween and removed when the caller ends it.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

class LineMesh : public cf::Component {
 public:
  /// The ends given to the last StartDraw; recorded only.
  cf::Ref<cf::Transform> startTrs;
  cf::Ref<cf::Transform> endTrs;
  std::shared_ptr<cf::Material> material;
  /// The mesh of the current (or last) line.
  std::shared_ptr<cf::Mesh> mesh;
  /// The object of the current line, named "Line", at the scene root.
  cf::Ref<cf::GameObject> box;
  /// Half the band's height in world units.
  static constexpr float weight = 0.02f;

  /// Builds a new line between the two ends' world positions.
  void StartDraw(cf::Transform& start, cf::Transform& end);
  /// Moves the current line's vertices to the given ends.
  void UpdateDraw(cf::Transform& start, cf::Transform& end);
  /// Destroys the current line object.
  void EndDraw();

  /// The triangle list for N points: i, i + 1, N - 1 - i for i = 0 .. N - 2.
  static std::vector<uint32_t> BandIndices(size_t count);

 private:
  std::vector<cf::Vec3> GetVectial(cf::Transform& start, cf::Transform& end);
  void DrawMesh(const std::vector<cf::Vec3>& points);
  void ModifyMeshVectial(const std::vector<cf::Vec3>& points);
};
