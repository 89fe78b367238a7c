/*
 * Registers the render components' fields for reflection and supplies the behaviour of the mesh
 * renderers. MeshRenderer looks up its mesh through MeshFilter on each call, while
 * SkinnedMeshRenderer draws its own.
 */
#include "engine/render/Renderer.h"

#include "engine/core/Reflect.h"

namespace cf {

CF_COMPONENT(MeshFilter) { t.field("mesh", &MeshFilter::mesh); }
CF_COMPONENT(Renderer) { t.field("material", &Renderer::material); }
CF_COMPONENT(MeshRenderer) { t.base<Renderer>(); }
CF_COMPONENT(SkinnedMeshRenderer) { t.base<Renderer>().field("mesh", &SkinnedMeshRenderer::mesh); }
CF_COMPONENT(Outline) { t.field("colour", &Outline::colour).field("width", &Outline::width); }

Mesh* MeshRenderer::drawMesh() const {
  auto* f = getComponent<MeshFilter>();
  return f ? f->mesh.get() : nullptr;
}

void SkinnedMeshRenderer::awake() {
  if (mesh) mesh = std::make_shared<Mesh>(*mesh);  // own copy: weights are per object
}

void SkinnedMeshRenderer::setBlendShapeWeight(int index, float weight) {
  // Out-of-range indices and a missing mesh are ignored here and read back as 0 below, so callers
  // need no check.
  if (mesh && index >= 0 && index < mesh->blendShapeCount()) mesh->setBlendShapeWeight(index, weight);
}

float SkinnedMeshRenderer::getBlendShapeWeight(int index) const {
  return mesh && index >= 0 && index < mesh->blendShapeCount() ? mesh->blendShapeWeight(index) : 0.0f;
}

}  // namespace cf
