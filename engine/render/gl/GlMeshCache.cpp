#include "engine/render/gl/GlMeshCache.h"

#include <algorithm>
#include <cmath>

#include "engine/io/Log.h"
#include "engine/render/gl/Shaders.h"

namespace cf {

namespace {

// Indexes GpuMesh::buffers, so the number of values must match the 6 passed when buffers are
// generated and deleted.
enum Buffer { Positions, Normals, Colours, Uvs, Smooth, Indices };

// Works on the bound vertex array, so the caller binds one first. T must be exactly `components`
// packed floats, since the stride is 0.
template <class T>
void attribute(GLuint buffer, int location, int components, const std::vector<T>& data) {
  if (data.empty()) {
    glDisableVertexAttribArray(static_cast<GLuint>(location));  // the constant default is used
    return;
  }
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(T)), data.data(), GL_DYNAMIC_DRAW);
  glEnableVertexAttribArray(static_cast<GLuint>(location));
  glVertexAttribPointer(static_cast<GLuint>(location), components, GL_FLOAT, GL_FALSE, 0, nullptr);
}

void release(const GpuMesh& gpu) {
  glDeleteBuffers(6, gpu.buffers);
  glDeleteVertexArrays(1, &gpu.vao);
  if (gpu.outlineVao != 0) glDeleteVertexArrays(1, &gpu.outlineVao);
}

}  // namespace

// GlDevice declares its context before this cache, so members are destroyed in an order that still
// has the context here.
GlMeshCache::~GlMeshCache() {
  for (auto& [id, gpu] : entries_) release(gpu);
  if (fill_[0] != 0) glDeleteBuffers(3, fill_);
}

// Points `location` of the bound vertex array at a shared buffer holding at least `vertices`
// default values.
void GlMeshCache::fillIn(int location, std::size_t vertices) {
  if (fill_[0] == 0) glGenBuffers(3, fill_);
  if (vertices > fillVertices_) {
    // Grown in place: meshes already pointing here see the longer store.
    fillVertices_ = std::max(vertices, fillVertices_ * 2);
    const std::vector<glm::vec3> up(fillVertices_, glm::vec3(0.0f, 1.0f, 0.0f));
    const std::vector<glm::vec4> white(fillVertices_, glm::vec4(1.0f));
    const std::vector<glm::vec2> zero(fillVertices_, glm::vec2(0.0f));
    glBindBuffer(GL_ARRAY_BUFFER, fill_[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(up.size() * sizeof(up[0])), up.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, fill_[1]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(white.size() * sizeof(white[0])), white.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, fill_[2]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(zero.size() * sizeof(zero[0])), zero.data(), GL_STATIC_DRAW);
  }
  // The same values as the constant defaults the device sets (GlDevice's constructor).
  const int slot = location == shaders::kNormal ? 0 : location == shaders::kColour ? 1 : 2;
  const int components = slot == 0 ? 3 : slot == 1 ? 4 : 2;
  glBindBuffer(GL_ARRAY_BUFFER, fill_[slot]);
  glEnableVertexAttribArray(static_cast<GLuint>(location));
  glVertexAttribPointer(static_cast<GLuint>(location), components, GL_FLOAT, GL_FALSE, 0, nullptr);
}

// Returns null for a mesh that can't be drawn. The entry is kept even then, so the same version is
// neither checked nor uploaded again.
const GpuMesh* GlMeshCache::get(const Mesh& mesh, std::uint64_t frame) {
  GpuMesh& gpu = entries_[mesh.id()];
  gpu.lastFrame = frame;
  if (gpu.version == mesh.version()) return gpu.drawable ? &gpu : nullptr;
  // Recorded before the checks below, so a faulty mesh logs its warning once per version and not
  // every frame.
  gpu.version = mesh.version();
  gpu.smoothVersion = 0;
  gpu.drawable = false;
  if (mesh.indices().empty() || mesh.positions().empty()) return nullptr;
  if (const std::string problem = mesh.problem(); !problem.empty()) {
    log::warnf("mesh '{}' not drawn: {}", mesh.name, problem);
    return nullptr;
  }
  upload(gpu, mesh);
  gpu.drawable = true;
  return &gpu;
}

const GpuMesh* GlMeshCache::getWithSmoothNormals(const Mesh& mesh, std::uint64_t frame) {
  const GpuMesh* found = get(mesh, frame);
  if (found == nullptr) return nullptr;
  // Looked up again because get returns a const pointer; the entry exists by now, so nothing is
  // inserted.
  GpuMesh& gpu = entries_[mesh.id()];
  if (gpu.smoothVersion != gpu.version) uploadSmoothNormals(gpu, mesh);
  return &gpu;
}

void GlMeshCache::upload(GpuMesh& gpu, const Mesh& mesh) {
  if (gpu.vao == 0) {
    glGenVertexArrays(1, &gpu.vao);
    glGenBuffers(6, gpu.buffers);
  }
  glBindVertexArray(gpu.vao);
  attribute(gpu.buffers[Positions], shaders::kPosition, 3, mesh.positions());
  attribute(gpu.buffers[Normals], shaders::kNormal, 3, mesh.normals());
  attribute(gpu.buffers[Colours], shaders::kColour, 4, mesh.colours());
  attribute(gpu.buffers[Uvs], shaders::kUv, 2, mesh.uvs());
  const std::size_t vertices = mesh.positions().size();
  if (mesh.normals().empty()) fillIn(shaders::kNormal, vertices);
  if (mesh.colours().empty()) fillIn(shaders::kColour, vertices);
  if (mesh.uvs().empty()) fillIn(shaders::kUv, vertices);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.buffers[Indices]);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices().size() * sizeof(std::uint32_t)),
               mesh.indices().data(), GL_DYNAMIC_DRAW);
  gpu.indexCount = static_cast<GLsizei>(mesh.indices().size());
  glBindVertexArray(0);
}

// Averages the normals of vertices that share a position, so a hull pushed out
// along them stays closed at hard edges (a box's split corners).
void GlMeshCache::uploadSmoothNormals(GpuMesh& gpu, const Mesh& mesh) {
  const std::vector<glm::vec3>& positions = mesh.positions();
  const std::vector<glm::vec3>& normals = mesh.normals();
  const std::size_t n = positions.size();
  keys_.resize(n);
  order_.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    keys_[i] = glm::ivec3(glm::round(positions[i] * 1.0e4f));
    order_[i] = static_cast<std::uint32_t>(i);
  }
  auto less = [this](std::uint32_t a, std::uint32_t b) {
    const glm::ivec3 &ka = keys_[a], &kb = keys_[b];
    return ka.x != kb.x ? ka.x < kb.x : ka.y != kb.y ? ka.y < kb.y : ka.z < kb.z;
  };
  std::sort(order_.begin(), order_.end(), less);
  smooth_.assign(n, glm::vec3(0.0f));
  for (std::size_t start = 0; start < n;) {
    std::size_t end = start;
    glm::vec3 sum(0.0f);
    while (end < n && keys_[order_[end]] == keys_[order_[start]]) {
      sum += normals.empty() ? glm::vec3(0.0f) : normals[order_[end]];
      ++end;
    }
    const float length = glm::length(sum);
    const glm::vec3 normal = length > 1e-6f ? sum / length : glm::vec3(0.0f);
    for (std::size_t k = start; k < end; ++k) smooth_[order_[k]] = normal;
    start = end;
  }
  glBindBuffer(GL_ARRAY_BUFFER, gpu.buffers[Smooth]);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(n * sizeof(glm::vec3)), smooth_.data(), GL_DYNAMIC_DRAW);
  if (gpu.outlineVao == 0) glGenVertexArrays(1, &gpu.outlineVao);
  glBindVertexArray(gpu.outlineVao);
  bindOrFill(gpu.buffers[Positions], true, shaders::kPosition, 3, n);
  bindOrFill(gpu.buffers[Smooth], true, shaders::kNormal, 3, n);
  bindOrFill(gpu.buffers[Colours], !mesh.colours().empty(), shaders::kColour, 4, n);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.buffers[Indices]);
  glBindVertexArray(0);
  gpu.smoothVersion = gpu.version;
}

void GlMeshCache::bindOrFill(GLuint buffer, bool has, int location, int components, std::size_t vertices) {
  if (!has) {
    fillIn(location, vertices);
    return;
  }
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glEnableVertexAttribArray(static_cast<GLuint>(location));
  glVertexAttribPointer(static_cast<GLuint>(location), components, GL_FLOAT, GL_FALSE, 0, nullptr);
}

// An entry last used in frame 10 with idleFrames 5 survives through frame 15 and goes in 16.
// Adding to lastFrame, rather than subtracting from frame, keeps the unsigned values from wrapping
// in the first frames. Pointers from get to a removed entry are invalid afterwards.
void GlMeshCache::sweep(std::uint64_t frame, std::uint64_t idleFrames) {
  std::erase_if(entries_, [&](auto& item) {
    if (item.second.lastFrame + idleFrames >= frame) return false;
    release(item.second);
    return true;
  });
}

}  // namespace cf
