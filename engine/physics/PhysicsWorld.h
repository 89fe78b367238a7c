#pragma once
// Inside of the physics service: the Bullet world and one entry per collider
// and per body. Only the physics sources include this.
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

namespace cf {

struct BodyEntry;

/// A collider's shape, and the stand-in object that carries it when no body does.
struct ColliderEntry {
  Physics* physics = nullptr;
  Collider* collider = nullptr;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> proxy;
  bool proxyInWorld = false;
  bool dirty = true;        // the shape must be rebuilt
  Vec3 shapeParams{0};      // box size, or (radius, 0, 0)
  Vec3 shapeScale{0};       // world scale the shape was built for
  int layer = -1;           // layer the proxy was added with
  bool noContact = false;   // the proxy only answers ray casts (a body owns the object)
  Vec3 posePosition{0};
  Quat poseRotation{1, 0, 0, 0};
  BodyEntry* body = nullptr;  // the body that wears this shape, if any
};

struct BodyEntry {
  Physics* physics = nullptr;
  RigidBody* rigidBody = nullptr;
  std::unique_ptr<btRigidBody> body;
  ColliderEntry* source = nullptr;  // whose shape the body wears (none: empty shape)
  bool inWorld = false;
  bool built = false;
  float mass = 0;
  bool kinematic = false;
  int layer = -1;
  bool placed = false;  // lastPosition/lastRotation are valid
  Vec3 lastPosition{0};  // the transform's pose when the body last set or saw it
  Quat lastRotation{1, 0, 0, 0};
};

/// Pairs of two non-dynamic objects never need contacts.
struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
};

/// Bullet's pools for contacts and pair algorithms. Its default of 4096 each is megabytes that
/// Debian's Bullet clears at the start: about a thousand fresh pages touched in the first
/// level's first step, on the page and on the desktop (the game never has that many pairs;
/// past a pool, Bullet allocates from the heap).
inline btDefaultCollisionConstructionInfo collisionPools() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 256;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
  return info;
}

struct Physics::Impl {
  btDefaultCollisionConfiguration config{collisionPools()};
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  PairFilter pairFilter;
  btEmptyShape emptyShape;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  Vec3 gravity{0};
  std::vector<std::unique_ptr<ColliderEntry>> colliders;
  std::vector<std::unique_ptr<BodyEntry>> bodies;
  Ref<Collider> pressed;  // collider under the pointer's press, for taps
  std::vector<Ref<Component>> tapTargets;

  void updateShape(ColliderEntry& e);
  void syncProxy(ColliderEntry& e);
  void syncBody(BodyEntry& b);
  void detachBody(BodyEntry& b);
  void rebuildBody(BodyEntry& b, ColliderEntry* source);
  void applyGravity(BodyEntry& b);
  void placeBody(BodyEntry& b);
  void writeBack(BodyEntry& b);
  void removeProxy(ColliderEntry& e);
  ColliderEntry* sourceFor(const RigidBody& rb) const;
};

inline btVector3 toBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat fromBt(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

}  // namespace cf
