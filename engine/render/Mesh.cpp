#include "engine/render/Mesh.h"

#include <algorithm>
#include <atomic>

#include <fmt/format.h>

#include "engine/io/Log.h"

namespace cf {

namespace {

std::uint64_t nextMeshId() {
  static std::atomic<std::uint64_t> counter{0};
  return ++counter;
}

template <class T>
void assign(std::vector<T>& to, std::span<const T> from) {
  to.assign(from.begin(), from.end());
}

}  // namespace

Mesh::Mesh() : id_(nextMeshId()) {}

Mesh::Mesh(const Mesh& other)
    : name(other.name),
      lods(other.lods),
      positions_(other.positions_),
      normals_(other.normals_),
      colours_(other.colours_),
      uvs_(other.uvs_),
      indices_(other.indices_),
      blendShapes_(other.blendShapes_),
      blendedPositions_(other.blendedPositions_),
      blendedNormals_(other.blendedNormals_),
      blended_(other.blended_),
      bounds_(other.bounds_),
      id_(nextMeshId()),
      version_(other.version_) {}

// A moved-to mesh keeps the source's id: the GPU copy still describes it.
Mesh::Mesh(Mesh&& other) noexcept
    : name(std::move(other.name)),
      lods(std::move(other.lods)),
      positions_(std::move(other.positions_)),
      normals_(std::move(other.normals_)),
      colours_(std::move(other.colours_)),
      uvs_(std::move(other.uvs_)),
      indices_(std::move(other.indices_)),
      blendShapes_(std::move(other.blendShapes_)),
      blendedPositions_(std::move(other.blendedPositions_)),
      blendedNormals_(std::move(other.blendedNormals_)),
      blended_(other.blended_),
      bounds_(other.bounds_),
      id_(other.id_),
      version_(other.version_) {
  other.id_ = nextMeshId();
  other.clear();
}

Mesh& Mesh::operator=(const Mesh& other) {
  if (this != &other) {
    Mesh copy(other);
    *this = std::move(copy);
  }
  return *this;
}

Mesh& Mesh::operator=(Mesh&& other) noexcept {
  if (this == &other) return *this;
  name = std::move(other.name);
  lods = std::move(other.lods);
  positions_ = std::move(other.positions_);
  normals_ = std::move(other.normals_);
  colours_ = std::move(other.colours_);
  uvs_ = std::move(other.uvs_);
  indices_ = std::move(other.indices_);
  blendShapes_ = std::move(other.blendShapes_);
  blendedPositions_ = std::move(other.blendedPositions_);
  blendedNormals_ = std::move(other.blendedNormals_);
  blended_ = other.blended_;
  bounds_ = other.bounds_;
  // Our id stays (our GPU copy is simply re-uploaded); the version moves past both.
  version_ = std::max(version_, other.version_) + 1;
  other.clear();
  return *this;
}

void Mesh::changed() { ++version_; }

const Mesh& Mesh::forScreenRadius(float radiusPixels) const {
  for (const MeshLod& lod : lods)
    if (lod.mesh && radiusPixels < lod.belowPixels) return *lod.mesh;
  return *this;
}

void Mesh::setPositions(std::span<const glm::vec3> positions) {
  assign(positions_, positions);
  applyBlendShapes();
  recalculateBounds();
  changed();
}

void Mesh::setNormals(std::span<const glm::vec3> normals) {
  assign(normals_, normals);
  applyBlendShapes();
  changed();
}

void Mesh::setColours(std::span<const glm::vec4> colours) {
  assign(colours_, colours);
  changed();
}

void Mesh::setUvs(std::span<const glm::vec2> uvs) {
  assign(uvs_, uvs);
  changed();
}

void Mesh::setIndices(std::span<const std::uint32_t> indices) {
  assign(indices_, indices);
  changed();
}

void Mesh::clear() {
  lods.clear();
  positions_.clear();
  normals_.clear();
  colours_.clear();
  uvs_.clear();
  indices_.clear();
  blendShapes_.clear();
  blendedPositions_.clear();
  blendedNormals_.clear();
  blended_ = false;
  bounds_ = {};
  changed();
}

const std::vector<glm::vec3>& Mesh::positions() const {
  return blended_ ? blendedPositions_ : positions_;
}

const std::vector<glm::vec3>& Mesh::normals() const {
  return blended_ ? blendedNormals_ : normals_;
}

void Mesh::recalculateNormals() {
  normals_.assign(positions_.size(), glm::vec3(0.0f));
  const std::size_t n = positions_.size();
  for (std::size_t t = 0; t + 2 < indices_.size(); t += 3) {
    const std::uint32_t a = indices_[t], b = indices_[t + 1], c = indices_[t + 2];
    if (a >= n || b >= n || c >= n) continue;
    // The cross product's length is twice the area: big faces weigh more.
    const glm::vec3 face = glm::cross(positions_[b] - positions_[a], positions_[c] - positions_[a]);
    normals_[a] += face;
    normals_[b] += face;
    normals_[c] += face;
  }
  for (glm::vec3& normal : normals_) {
    const float length = glm::length(normal);
    normal = length > 0.0f ? normal / length : glm::vec3(0.0f, 1.0f, 0.0f);
  }
  applyBlendShapes();
  changed();
}

void Mesh::recalculateBounds() {
  const std::vector<glm::vec3>& points = positions();
  if (points.empty()) {
    bounds_ = {};
    return;
  }
  bounds_.min = bounds_.max = points.front();
  for (const glm::vec3& p : points) {
    bounds_.min = glm::min(bounds_.min, p);
    bounds_.max = glm::max(bounds_.max, p);
  }
}

std::string Mesh::problem() const {
  const std::size_t n = positions_.size();
  auto sizeProblem = [n](const char* what, std::size_t count) {
    return count == 0 || count == n ? std::string()
                                    : fmt::format("{} {} for {} positions", count, what, n);
  };
  for (std::string p : {sizeProblem("normals", normals_.size()), sizeProblem("colours", colours_.size()),
                        sizeProblem("uvs", uvs_.size())}) {
    if (!p.empty()) return p;
  }
  if (indices_.size() % 3 != 0) return fmt::format("{} indices is not a whole number of triangles", indices_.size());
  for (std::uint32_t index : indices_) {
    if (index >= n) return fmt::format("index {} out of range of {} positions", index, n);
  }
  return {};
}

int Mesh::addBlendShape(std::string shapeName, std::span<const glm::vec3> positionDeltas,
                        std::span<const glm::vec3> normalDeltas) {
  BlendShape shape;
  shape.name = std::move(shapeName);
  assign(shape.positionDeltas, positionDeltas);
  assign(shape.normalDeltas, normalDeltas);
  blendShapes_.push_back(std::move(shape));
  return blendShapeCount() - 1;
}

int Mesh::blendShapeIndex(std::string_view shapeName) const {
  for (int i = 0; i < blendShapeCount(); ++i) {
    if (blendShapes_[i].name == shapeName) return i;
  }
  return -1;
}

bool Mesh::setBlendShapeWeight(int index, float weight) {
  if (index < 0 || index >= blendShapeCount()) {
    if (!warnedIndex_) log::warnf("mesh '{}': no blend shape {} (it has {})", name, index, blendShapeCount());
    warnedIndex_ = true;
    return false;
  }
  weight = std::clamp(weight, 0.0f, 100.0f);
  if (blendShapes_[index].weight == weight) return true;
  blendShapes_[index].weight = weight;
  applyBlendShapes();
  changed();
  return true;
}

float Mesh::blendShapeWeight(int index) const {
  return index >= 0 && index < blendShapeCount() ? blendShapes_[index].weight : 0.0f;
}

bool Mesh::anyWeight() const {
  return std::any_of(blendShapes_.begin(), blendShapes_.end(),
                     [](const BlendShape& s) { return s.weight != 0.0f; });
}

// Writes base + sum(delta * weight / 100) into the blended arrays. Shapes whose
// delta count does not match the vertex count are left out rather than read past.
void Mesh::applyBlendShapes() {
  blended_ = anyWeight();
  if (!blended_) return;
  blendedPositions_.assign(positions_.begin(), positions_.end());
  blendedNormals_.assign(normals_.begin(), normals_.end());
  bool normalsMoved = false;
  for (const BlendShape& shape : blendShapes_) {
    if (shape.weight == 0.0f || shape.positionDeltas.size() != positions_.size()) continue;
    const float w = shape.weight / 100.0f;
    for (std::size_t i = 0; i < positions_.size(); ++i) blendedPositions_[i] += shape.positionDeltas[i] * w;
    if (shape.normalDeltas.size() != normals_.size() || normals_.size() != positions_.size()) continue;
    for (std::size_t i = 0; i < normals_.size(); ++i) blendedNormals_[i] += shape.normalDeltas[i] * w;
    normalsMoved = true;
  }
  if (!normalsMoved) return;
  for (glm::vec3& normal : blendedNormals_) {
    const float length = glm::length(normal);
    if (length > 0.0f) normal /= length;
  }
}

}  // namespace cf
