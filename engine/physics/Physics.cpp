#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/io/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/Ui.h"

namespace cf {
namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr int kMaxSteps = 8;
constexpr float kMinExtent = 1e-4f;

bool live(const Component& c) { return c.isActiveAndEnabled() && !c.gameObject().isMarked(); }

int layerGroup(int layer) {
  if (layer < 0 || layer > 31) layer = 0;
  return int(1u << unsigned(layer));
}

Vec3 paramsOf(const Collider& c) {
  if (auto* box = dynamic_cast<const BoxCollider*>(&c)) return box->size;
  if (auto* sphere = dynamic_cast<const SphereCollider*>(&c)) return {sphere->radius, 0, 0};
  return Vec3(0);
}

std::unique_ptr<btCollisionShape> makeShape(const Collider& c, const Vec3& scale) {
  const Vec3 s = glm::abs(scale);
  if (auto* box = dynamic_cast<const BoxCollider*>(&c)) {
    const Vec3 half = glm::max(glm::abs(box->size) * s * 0.5f, Vec3(kMinExtent));
    return std::make_unique<btBoxShape>(toBt(half));
  }
  auto* sphere = dynamic_cast<const SphereCollider*>(&c);
  const float r = std::max(std::abs(sphere->radius) * std::max({s.x, s.y, s.z}), kMinExtent);
  return std::make_unique<btSphereShape>(r);
}

/// A live body on the object or one of its ancestors moves it: its colliders only answer rays.
bool movedByBody(const GameObject& go) {
  for (const GameObject* g = &go; g; g = g->parent())
    for (const auto& c : g->components())
      if (auto* rb = detail::componentCast<const RigidBody>(c.get()); rb && rb->handle_ && live(*rb)) return true;
  return false;
}

/// Closest hit that skips colliders gone inactive since the last sync.
struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
  using ClosestRayResultCallback::ClosestRayResultCallback;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!ClosestRayResultCallback::needsCollision(proxy)) return false;
    auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    auto* e = static_cast<const ColliderEntry*>(obj->getUserPointer());
    return e && e->collider && live(*e->collider);
  }
};

}  // namespace

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
  auto* oa = static_cast<const btCollisionObject*>(a->m_clientObject);
  auto* ob = static_cast<const btCollisionObject*>(b->m_clientObject);
  if (oa->isStaticOrKinematicObject() && ob->isStaticOrKinematicObject()) return false;
  return (a->m_collisionFilterGroup & b->m_collisionFilterMask) && (b->m_collisionFilterGroup & a->m_collisionFilterMask);
}

// ---- the service --------------------------------------------------------------

Physics::Physics(Runtime& rt) : impl_(std::make_unique<Impl>()), rt_(rt) {
  impl_->world.getPairCache()->setOverlapFilterCallback(&impl_->pairFilter);
  impl_->gravity = gravity;
  impl_->world.setGravity(toBt(gravity));
  rt.onPhase(Phase::Taps, [this] { deliverTaps(); });
  rt.onPhase(Phase::Physics, [this] { stepWorld(); });
}

Physics::~Physics() {
  Impl& w = *impl_;
  for (auto& b : w.bodies) {
    if (b->inWorld) w.world.removeRigidBody(b->body.get());
    b->rigidBody->handle_ = nullptr;
  }
  for (auto& e : w.colliders) {
    w.removeProxy(*e);
    e->collider->handle_ = nullptr;
  }
  w.bodies.clear();
  w.colliders.clear();
}

void Physics::addCollider(Collider& c) {
  if (c.handle_) return;
  if (!dynamic_cast<BoxCollider*>(&c) && !dynamic_cast<SphereCollider*>(&c)) {
    log::warnf("collider on {} has no shape (use BoxCollider or SphereCollider)", c.gameObject().path());
    return;
  }
  auto e = std::make_unique<ColliderEntry>();
  e->physics = this;
  e->collider = &c;
  e->proxy = std::make_unique<btCollisionObject>();
  e->proxy->setUserPointer(e.get());
  e->proxy->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
  c.handle_ = e.get();
  impl_->colliders.push_back(std::move(e));
}

void Physics::removeCollider(Collider& c) {
  auto* e = static_cast<ColliderEntry*>(c.handle_);
  if (!e) return;
  Impl& w = *impl_;
  w.removeProxy(*e);
  if (e->body) w.detachBody(*e->body);
  c.handle_ = nullptr;
  auto& list = w.colliders;
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == e; });
  if (it != list.end()) list.erase(it);
}

void Physics::addBody(RigidBody& rb) {
  if (rb.handle_) return;
  auto b = std::make_unique<BodyEntry>();
  b->physics = this;
  b->rigidBody = &rb;
  btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, &impl_->emptyShape);
  b->body = std::make_unique<btRigidBody>(info);
  b->body->setUserPointer(nullptr);
  rb.handle_ = b.get();
  impl_->bodies.push_back(std::move(b));
}

void Physics::removeBody(RigidBody& rb) {
  auto* b = static_cast<BodyEntry*>(rb.handle_);
  if (!b) return;
  Impl& w = *impl_;
  w.detachBody(*b);
  rb.handle_ = nullptr;
  auto& list = w.bodies;
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == b; });
  if (it != list.end()) list.erase(it);
}

void Physics::sync() {
  Impl& w = *impl_;
  if (w.gravity != gravity) {
    w.gravity = gravity;
    w.world.setGravity(toBt(gravity));
    for (auto& b : w.bodies) w.applyGravity(*b);
  }
  for (auto& e : w.colliders) w.updateShape(*e);
  for (auto& b : w.bodies) w.syncBody(*b);
  for (auto& e : w.colliders) w.syncProxy(*e);
}

std::optional<RaycastHit> Physics::raycast(const Ray& ray, float maxDistance, unsigned layerMask) {
  sync();
  const float len = std::min(maxDistance, 1e5f);  // floats lose the hit point on longer rays
  const float dirLen = glm::length(ray.direction);
  if (!(len > 0) || !(dirLen > 1e-8f) || layerMask == 0) return std::nullopt;
  const btVector3 from = toBt(ray.origin);
  const btVector3 to = toBt(ray.origin + ray.direction / dirLen * len);
  RayCallback cb(from, to);
  cb.m_collisionFilterGroup = -1;
  cb.m_collisionFilterMask = int(layerMask);
  impl_->world.rayTest(from, to, cb);
  if (!cb.hasHit()) return std::nullopt;
  auto* e = static_cast<ColliderEntry*>(cb.m_collisionObject->getUserPointer());
  RaycastHit hit;
  hit.collider = e->collider;
  hit.gameObject = &e->collider->gameObject();
  hit.point = fromBt(cb.m_hitPointWorld);
  const Vec3 n = fromBt(cb.m_hitNormalWorld);
  hit.normal = glm::length(n) > 0 ? glm::normalize(n) : n;
  hit.distance = cb.m_closestHitFraction * len;
  return hit;
}

// ---- taps -----------------------------------------------------------------------

std::optional<RaycastHit> Physics::pointerHit() {
  Camera* cam = Camera::main();
  if (!cam) return std::nullopt;
  return raycast(cam->screenPointToRay(rt_.input().pointerPosition()), tapDistance);
}

void Physics::deliverTaps() {
  Input& in = rt_.input();
  const UiSystem* ui = rt_.findService<UiSystem>();
  Impl& w = *impl_;
  if (in.pointerPressed()) {
    w.pressed.reset();
    if (!(ui && ui->pressTaken()))
      if (auto hit = pointerHit()) w.pressed = hit->collider;
  }
  if (!in.pointerReleased()) return;
  Ref<Collider> pressed = w.pressed;
  w.pressed.reset();
  if (!pressed || (ui && ui->releaseTaken())) return;
  auto hit = pointerHit();
  if (hit && hit->collider == pressed.get()) tap(*hit->collider);
}

void Physics::tap(Collider& c) {
  auto& targets = impl_->tapTargets;
  targets.clear();
  for (const auto& comp : c.gameObject().components()) targets.emplace_back(comp.get());
  for (size_t i = 0; i < targets.size(); ++i) {
    Component* comp = targets[i].get();
    if (!comp || !comp->enabled || !comp->hasAwoken()) continue;
    guarded("onTap", comp, [&] { comp->onTap(); });
  }
  targets.clear();
}

// ---- stepping ---------------------------------------------------------------------

void Physics::stepWorld() {
  Impl& w = *impl_;
  if (w.bodies.empty()) return;  // colliders alone are brought up to date by the ray casts
  sync();
  const float dt = float(rt_.clock().deltaTime());
  if (!(dt > 0)) return;
  // Steps of at most 1/60 s keep fast bodies stable after a long frame.
  const int steps = std::min(kMaxSteps, std::max(1, int(std::ceil(dt / kStep - 1e-4f))));
  for (int i = 0; i < steps; ++i) w.world.stepSimulation(dt / float(steps), 0);
  for (auto& b : w.bodies) w.writeBack(*b);
}

// ---- keeping the world in step with the scene ----------------------------------------

void Physics::Impl::removeProxy(ColliderEntry& e) {
  if (!e.proxyInWorld) return;
  world.removeCollisionObject(e.proxy.get());
  e.proxyInWorld = false;
}

void Physics::Impl::updateShape(ColliderEntry& e) {
  const Collider& c = *e.collider;
  if (!live(c)) return;
  const Vec3 params = paramsOf(c);
  const Vec3 scale = c.transform().lossyScale();
  if (!e.dirty && e.shape && params == e.shapeParams && scale == e.shapeScale) return;
  // Nothing may keep wearing the old shape.
  removeProxy(e);
  if (e.body) detachBody(*e.body);
  e.shape = makeShape(c, scale);
  e.proxy->setCollisionShape(e.shape.get());
  e.shapeParams = params;
  e.shapeScale = scale;
  e.dirty = false;
}

void Physics::Impl::syncProxy(ColliderEntry& e) {
  const Collider& c = *e.collider;
  if (!live(c) || e.body || !e.shape) return removeProxy(e);
  const GameObject& go = c.gameObject();
  const bool noContact = movedByBody(go);
  if (e.proxyInWorld && (go.layer != e.layer || noContact != e.noContact)) removeProxy(e);
  const Transform& t = c.transform();
  const Vec3 pos = t.transformPoint(c.center);
  const Quat rot = t.rotation();
  const bool moved = pos != e.posePosition || rot != e.poseRotation;
  if (moved || !e.proxyInWorld) {
    e.proxy->setWorldTransform(btTransform(toBt(rot), toBt(pos)));
    e.posePosition = pos;
    e.poseRotation = rot;
  }
  if (!e.proxyInWorld) {
    int flags = btCollisionObject::CF_KINEMATIC_OBJECT;
    if (noContact) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    e.proxy->setCollisionFlags(flags);
    world.addCollisionObject(e.proxy.get(), layerGroup(go.layer), -1);
    e.proxyInWorld = true;
    e.layer = go.layer;
    e.noContact = noContact;
  } else if (moved) {
    world.updateSingleAabb(e.proxy.get());
  }
}

ColliderEntry* Physics::Impl::sourceFor(const RigidBody& rb) const {
  for (const auto& c : rb.gameObject().components()) {
    auto* col = detail::componentCast<const Collider>(c.get());
    if (!col || !col->handle_ || !live(*col)) continue;
    auto* e = static_cast<ColliderEntry*>(col->handle_);
    if (e->shape) return e;
  }
  return nullptr;
}

void Physics::Impl::detachBody(BodyEntry& b) {
  if (b.inWorld) world.removeRigidBody(b.body.get());
  b.inWorld = false;
  b.body->setCollisionShape(&emptyShape);
  b.body->setUserPointer(nullptr);
  if (b.source) b.source->body = nullptr;
  b.source = nullptr;
  b.built = false;
}

void Physics::Impl::rebuildBody(BodyEntry& b, ColliderEntry* source) {
  const RigidBody& rb = *b.rigidBody;
  detachBody(b);
  b.source = source;
  if (source) source->body = &b;
  btCollisionShape* shape = source ? source->shape.get() : &emptyShape;
  btRigidBody& body = *b.body;
  body.setCollisionShape(shape);
  body.setUserPointer(source);
  const float mass = rb.isKinematic ? 0.0f : std::max(rb.mass, 1e-4f);
  btVector3 inertia(0, 0, 0);
  if (mass > 0 && source) shape->calculateLocalInertia(mass, inertia);
  body.setMassProps(mass, inertia);
  body.updateInertiaTensor();
  int flags = body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
  if (rb.isKinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  body.setCollisionFlags(flags);
  body.forceActivationState(rb.isKinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
  b.mass = rb.mass;
  b.kinematic = rb.isKinematic;
  b.layer = rb.gameObject().layer;
  b.placed = false;  // the centre of the shape may have moved
  b.built = true;
}

void Physics::Impl::applyGravity(BodyEntry& b) {
  btRigidBody& body = *b.body;
  const bool on = b.rigidBody->useGravity;
  const bool wasOn = !(body.getFlags() & BT_DISABLE_WORLD_GRAVITY);
  body.setFlags(on ? body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY : body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  body.setGravity(on ? toBt(gravity) : btVector3(0, 0, 0));
  if (on && !wasOn) body.activate(true);
}

void Physics::Impl::placeBody(BodyEntry& b) {
  const Transform& t = b.rigidBody->transform();
  const Vec3 pos = t.position();
  const Quat rot = t.rotation();
  const bool moved = b.placed && (pos != b.lastPosition || rot != b.lastRotation);
  if (!b.kinematic && b.placed && !moved) return;
  if (moved && !b.kinematic) b.body->activate(true);  // moved by code or by its parent: wake up
  const Vec3 origin = b.source ? t.transformPoint(b.source->collider->center) : pos;
  const btTransform pose(toBt(rot), toBt(origin));
  b.body->setWorldTransform(pose);
  b.body->setInterpolationWorldTransform(pose);
  b.lastPosition = pos;
  b.lastRotation = rot;
  b.placed = true;
  if (b.inWorld) world.updateSingleAabb(b.body.get());
}

void Physics::Impl::syncBody(BodyEntry& b) {
  const RigidBody& rb = *b.rigidBody;
  if (!live(rb)) {
    // While the body is off, its collider is a plain one again.
    if (b.inWorld || b.source) detachBody(b);
    return;
  }
  ColliderEntry* source = sourceFor(rb);
  if (!b.built || source != b.source || rb.mass != b.mass || rb.isKinematic != b.kinematic || rb.gameObject().layer != b.layer)
    rebuildBody(b, source);
  applyGravity(b);
  placeBody(b);
  if (!b.inWorld) {
    world.addRigidBody(b.body.get(), layerGroup(b.layer), -1);
    applyGravity(b);  // adding resets it to the world's
    b.inWorld = true;
  }
}

void Physics::Impl::writeBack(BodyEntry& b) {
  if (!b.inWorld || b.kinematic || !b.body->isActive()) return;
  Transform& t = b.rigidBody->transform();
  const btTransform& pose = b.body->getWorldTransform();
  const Quat rot = fromBt(pose.getRotation());
  const Vec3 offset = b.source ? rot * (b.source->collider->center * t.lossyScale()) : Vec3(0);
  t.setRotation(rot);
  t.setPosition(fromBt(pose.getOrigin()) - offset);
  b.lastPosition = t.position();
  b.lastRotation = t.rotation();
}

}  // namespace cf
