#include "engine/physics/Collider.h"

#include <limits>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/io/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Renderer.h"

namespace cf {

CF_COMPONENT(Collider) { t.field("center", &Collider::center); }
CF_COMPONENT(BoxCollider) { t.base<Collider>().field("size", &BoxCollider::size); }
CF_COMPONENT(SphereCollider) { t.base<Collider>().field("radius", &SphereCollider::radius); }
CF_COMPONENT(RigidBody) {
  t.field("mass", &RigidBody::mass).field("useGravity", &RigidBody::useGravity).field("isKinematic", &RigidBody::isKinematic);
}

namespace {
Physics* worldOf(void* handle) { return handle ? static_cast<ColliderEntry*>(handle)->physics : nullptr; }
Physics* worldOfBody(void* handle) { return handle ? static_cast<BodyEntry*>(handle)->physics : nullptr; }
btRigidBody* bodyOf(void* handle) { return handle ? static_cast<BodyEntry*>(handle)->body.get() : nullptr; }

/// Grows lo/hi by a mesh bounds seen through `toLocal`.
void addBounds(const Bounds& b, const Mat4& toLocal, Vec3& lo, Vec3& hi) {
  for (int i = 0; i < 8; ++i) {
    const Vec3 corner{i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y, i & 4 ? b.max.z : b.min.z};
    const Vec3 p = Vec3(toLocal * Vec4(corner, 1));
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
}

const Mesh* meshOf(const GameObject& go) {
  if (auto* f = go.getComponent<MeshFilter>(); f && f->mesh) return f->mesh.get();
  if (auto* r = go.getComponent<Renderer>()) return r->drawMesh();
  return nullptr;
}
}  // namespace

// ---- colliders ------------------------------------------------------------------

Collider::~Collider() {
  if (Physics* p = worldOf(handle_)) p->removeCollider(*this);
}

void Collider::awake() {
  if (gameObject().isPrototype()) return;  // templates never touch the world
  Physics::get().addCollider(*this);
}

void Collider::onDestroy() {
  if (Physics* p = worldOf(handle_)) p->removeCollider(*this);
}

void Collider::onDisable() {
  // Leave the world at once, so a ray cast later this frame misses it.
  if (Physics* p = worldOf(handle_)) p->impl().removeProxy(*static_cast<ColliderEntry*>(handle_));
}

void Collider::refresh() {
  if (handle_) static_cast<ColliderEntry*>(handle_)->dirty = true;
}

void BoxCollider::fitToMesh() {
  const GameObject& go = gameObject();
  if (const Mesh* m = meshOf(go)) {
    size = m->bounds().size();
    center = m->bounds().centre();
    return refresh();
  }
  Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
  bool any = false;
  const Mat4 toLocal = glm::inverse(transform().worldMatrix());
  std::vector<Renderer*> renderers;
  go.getComponentsInChildren(renderers);
  for (Renderer* r : renderers) {
    const Mesh* m = r->drawMesh();
    if (!m) continue;
    addBounds(m->bounds(), toLocal * r->transform().worldMatrix(), lo, hi);
    any = true;
  }
  if (!any) {
    log::warnf("BoxCollider on {}: no mesh to fit, keeping size ({}, {}, {})", go.path(), size.x, size.y, size.z);
    return;
  }
  size = hi - lo;
  center = (hi + lo) * 0.5f;
  refresh();
}

BoxCollider& BoxCollider::addFitted(GameObject& go) {
  auto& box = go.addComponent<BoxCollider>();
  box.fitToMesh();
  return box;
}

// ---- rigid bodies ------------------------------------------------------------------

RigidBody::~RigidBody() {
  if (Physics* p = worldOfBody(handle_)) p->removeBody(*this);
}

void RigidBody::awake() {
  if (gameObject().isPrototype()) return;
  Physics::get().addBody(*this);
}

void RigidBody::onDestroy() {
  if (Physics* p = worldOfBody(handle_)) p->removeBody(*this);
}

void RigidBody::setUseGravity(bool on) {
  useGravity = on;
  if (auto* b = static_cast<BodyEntry*>(handle_)) b->physics->impl().applyGravity(*b);
}

void RigidBody::addImpulse(const Vec3& impulse) {
  Physics* p = worldOfBody(handle_);
  if (!p) return;
  p->sync();  // a collider added this frame gives the body its shape first
  btRigidBody* b = bodyOf(handle_);
  b->applyCentralImpulse(toBt(impulse));
  b->activate(true);
}

Vec3 RigidBody::velocity() const {
  const btRigidBody* b = bodyOf(handle_);
  return b ? fromBt(b->getLinearVelocity()) : Vec3(0);
}

void RigidBody::setVelocity(const Vec3& v) {
  if (btRigidBody* b = bodyOf(handle_)) {
    b->setLinearVelocity(toBt(v));
    b->activate(true);
  }
}

}  // namespace cf
