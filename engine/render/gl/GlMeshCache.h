#pragma once
// GPU copies of Meshes, keyed by Mesh::id() and re-uploaded when version() moves.
// Smoothed normals for outlines are built only for meshes that get outlined.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <GLES3/gl3.h>
#include <glm/glm.hpp>

#include "engine/render/Mesh.h"

namespace cf {

struct GpuMesh {
  GLuint vao = 0;
  /// The outline's: the positions and colours with the smoothed normals where
  /// the normals are, in the same layout, so that the lit program draws the
  /// outline with the variants it compiled for the mesh. 0 until outlined.
  GLuint outlineVao = 0;
  GLuint buffers[6] = {};  // positions, normals, colours, uvs, smooth normals, indices
  GLsizei indexCount = 0;
  std::uint32_t version = 0;
  std::uint32_t smoothVersion = 0;
  std::uint64_t lastFrame = 0;
  bool drawable = false;
};

class GlMeshCache {
 public:
  GlMeshCache() = default;
  ~GlMeshCache();
  GlMeshCache(const GlMeshCache&) = delete;
  GlMeshCache& operator=(const GlMeshCache&) = delete;

  /// Up-to-date GPU mesh, or null when there is nothing to draw (empty or broken:
  /// a broken mesh is reported once per version).
  const GpuMesh* get(const Mesh& mesh, std::uint64_t frame);
  /// As get(), with smoothed normals uploaded for the outline (outlineVao).
  const GpuMesh* getWithSmoothNormals(const Mesh& mesh, std::uint64_t frame);
  /// Frees meshes unused for `idleFrames` frames.
  void sweep(std::uint64_t frame, std::uint64_t idleFrames);
  std::size_t size() const { return entries_.size(); }

 private:
  void upload(GpuMesh& gpu, const Mesh& mesh);
  void uploadSmoothNormals(GpuMesh& gpu, const Mesh& mesh);
  /// Points an attribute a mesh lacks at shared default values, one per vertex.
  void fillIn(int location, std::size_t vertices);
  /// Binds `buffer` (or, when the mesh has no such values, the shared default) at `location`.
  void bindOrFill(GLuint buffer, bool has, int location, int components, std::size_t vertices);

  std::unordered_map<std::uint64_t, GpuMesh> entries_;
  // Normals, colours and uvs for meshes without their own: every mesh then has
  // the same vertex layout, which a software rasteriser compiles once rather
  // than once per combination of attributes.
  GLuint fill_[3] = {};
  std::size_t fillVertices_ = 0;
  // Scratch for smoothing, kept between uploads.
  std::vector<std::uint32_t> order_;
  std::vector<glm::ivec3> keys_;
  std::vector<glm::vec3> smooth_;
};

}  // namespace cf
