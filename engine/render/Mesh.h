#pragma once
// CPU-side triangle mesh. The GPU copy is keyed by id() and re-uploaded when
// version() changes, so every mutation goes through a method that bumps it.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>
#include <glm/glm.hpp>

namespace cf {

/// Axis-aligned box.
struct Bounds {
  glm::vec3 min{0.0f};
  glm::vec3 max{0.0f};

  glm::vec3 centre() const { return (min + max) * 0.5f; }
  glm::vec3 size() const { return max - min; }
};

/// A named morph target: per-vertex deltas added at weight / 100.
struct BlendShape {
  std::string name;
  std::vector<glm::vec3> positionDeltas;
  std::vector<glm::vec3> normalDeltas;  // empty, or one per vertex
  float weight = 0.0f;                  // 0..100
};

class Mesh;

/// A coarser stand-in drawn while the mesh covers fewer than `belowPixels`
/// pixels of radius on screen.
struct MeshLod {
  float belowPixels = 0.0f;
  std::shared_ptr<const Mesh> mesh;
};

class Mesh {
 public:
  Mesh();
  Mesh(const Mesh& other);
  Mesh(Mesh&& other) noexcept;
  Mesh& operator=(const Mesh& other);
  Mesh& operator=(Mesh&& other) noexcept;
  ~Mesh() = default;

  std::string name;
  /// Coarser versions of the same shape, smallest `belowPixels` first. Copies
  /// share them; clear() drops them.
  std::vector<MeshLod> lods;

  /// What to draw at `radiusPixels` on screen: the first stand-in it is below, else this.
  const Mesh& forScreenRadius(float radiusPixels) const;

  // Setters copy into the existing storage, so rebuilding a mesh of the same
  // size every frame does not allocate.
  /// Also recalculates the bounds.
  void setPositions(std::span<const glm::vec3> positions);
  void setNormals(std::span<const glm::vec3> normals);
  void setColours(std::span<const glm::vec4> colours);
  void setUvs(std::span<const glm::vec2> uvs);
  /// Triangle list, three indices a triangle, counter-clockwise front faces.
  void setIndices(std::span<const std::uint32_t> indices);
  /// Removes every vertex, index, blend shape and stand-in.
  void clear();

  /// Positions after blend shapes (the base positions when no weight is set).
  const std::vector<glm::vec3>& positions() const;
  /// Normals after blend shapes.
  const std::vector<glm::vec3>& normals() const;
  const std::vector<glm::vec3>& basePositions() const { return positions_; }
  const std::vector<glm::vec3>& baseNormals() const { return normals_; }
  const std::vector<glm::vec4>& colours() const { return colours_; }
  const std::vector<glm::vec2>& uvs() const { return uvs_; }
  const std::vector<std::uint32_t>& indices() const { return indices_; }
  std::size_t vertexCount() const { return positions_.size(); }
  std::size_t triangleCount() const { return indices_.size() / 3; }

  /// Smooth normals from the base positions: area-weighted face normals summed per vertex.
  void recalculateNormals();
  /// Bounds of the current (blended) positions.
  void recalculateBounds();
  const Bounds& bounds() const { return bounds_; }

  /// Empty when the mesh can be drawn; otherwise what is wrong with it.
  std::string problem() const;

  /// Unique for the life of the program; copies get a new one.
  std::uint64_t id() const { return id_; }
  /// Bumped by every change of the drawn data.
  std::uint32_t version() const { return version_; }

  /// Adds a morph target and returns its index. normalDeltas may be empty.
  int addBlendShape(std::string shapeName, std::span<const glm::vec3> positionDeltas,
                    std::span<const glm::vec3> normalDeltas = {});
  int blendShapeCount() const { return static_cast<int>(blendShapes_.size()); }
  const BlendShape& blendShape(int index) const { return blendShapes_.at(index); }
  /// Index of the shape with that name, or -1.
  int blendShapeIndex(std::string_view shapeName) const;
  /// Weight 0..100 (clamped). Re-blends only when the weight really changes.
  /// Returns false (and changes nothing) for an index out of range.
  bool setBlendShapeWeight(int index, float weight);
  float blendShapeWeight(int index) const;

 private:
  void changed();
  void applyBlendShapes();
  bool anyWeight() const;

  std::vector<glm::vec3> positions_;
  std::vector<glm::vec3> normals_;
  std::vector<glm::vec4> colours_;
  std::vector<glm::vec2> uvs_;
  std::vector<std::uint32_t> indices_;
  std::vector<BlendShape> blendShapes_;
  std::vector<glm::vec3> blendedPositions_;
  std::vector<glm::vec3> blendedNormals_;
  bool blended_ = false;  // blended* hold the output
  bool warnedIndex_ = false;
  Bounds bounds_;
  std::uint64_t id_;
  std::uint32_t version_ = 1;
};

}  // namespace cf
