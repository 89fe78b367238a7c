/*
 * Draws a silk line as a four-vertex band whose mesh is built once and then reshaped in place.
 * StartDraw creates the object and its mesh, UpdateDraw only replaces the positions, and EndDraw
 * removes the object. End one line before starting the next, since box refers to a single object.
 */
#include "game/challenges/LineMesh.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/io/Log.h"
#include "engine/render/Renderer.h"

CF_COMPONENT(LineMesh) {
  t.field("startTrs", &LineMesh::startTrs);
  t.field("endTrs", &LineMesh::endTrs);
  t.field("material", &LineMesh::material);
}

void LineMesh::StartDraw(cf::Transform& start, cf::Transform& end) {
  startTrs = start;
  endTrs = end;
  DrawMesh(GetVectial(start, end));
}

void LineMesh::UpdateDraw(cf::Transform& start, cf::Transform& end) {
  cf::log::info("Update");
  ModifyMeshVectial(GetVectial(start, end));
}

void LineMesh::EndDraw() {
  // Ending twice, or before any start, does nothing.
  if (cf::GameObject* line = box.get()) cf::destroy(*line);
}

// For the four points used here this gives (0,1,3), (1,2,2) and (2,3,1): the first and last cover
// the band, the middle one has no area. Writing i + 1 < count also keeps an empty list from
// underflowing.
std::vector<uint32_t> LineMesh::BandIndices(size_t count) {
  std::vector<uint32_t> indices;
  for (size_t i = 0; i + 1 < count; ++i) {
    indices.push_back(uint32_t(i));
    indices.push_back(uint32_t(i + 1));
    indices.push_back(uint32_t(count - 1 - i));
  }
  return indices;
}

std::vector<cf::Vec3> LineMesh::GetVectial(cf::Transform& start, cf::Transform& end) {
  cf::log::info("22");
  const cf::Vec3 d(0, weight, 0);
  const cf::Vec3 s = start.position();
  const cf::Vec3 e = end.position();
  // The order runs round the band's outline, which BandIndices relies on to pair opposite corners.
  return {s - d, s + d, e + d, e - d};
}

void LineMesh::DrawMesh(const std::vector<cf::Vec3>& points) {
  cf::log::info("22");
  // At the root with the identity pose, so vertex positions are world positions.
  cf::GameObject& line = cf::scene().createObject("Line");
  box = line;
  auto& filter = line.addComponent<cf::MeshFilter>();
  auto& renderer = line.addComponent<cf::MeshRenderer>();
  mesh = std::make_shared<cf::Mesh>();
  const std::vector<uint32_t> indices = BandIndices(points.size());
  mesh->setPositions(points);
  mesh->setIndices(indices);
  mesh->recalculateBounds();
  mesh->recalculateNormals();
  filter.mesh = mesh;
  renderer.material = material;
}

void LineMesh::ModifyMeshVectial(const std::vector<cf::Vec3>& points) {
  // Before any StartDraw there is no line to reshape.
  if (!mesh) return;
  // The indices stay as built, so the number of points must not change between start and update.
  mesh->setPositions(points);
  mesh->recalculateBounds();
  mesh->recalculateNormals();
}
