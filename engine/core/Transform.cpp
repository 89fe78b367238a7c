#include "engine/core/Transform.h"

#include <atomic>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"

namespace cf {

Transform* Transform::parent() const {
  GameObject* p = owner_->parent();
  return p ? &p->transform() : nullptr;
}

void Transform::setParent(Transform* parent, bool keepWorld) {
  owner_->setParent(parent ? &parent->gameObject() : nullptr, keepWorld);
}

Mat4 Transform::localMatrix() const {
  Mat4 m = glm::translate(Mat4(1), localPosition);
  m *= glm::mat4_cast(localRotation);
  return glm::scale(m, localScale);
}

namespace {
// Stamps from one counter never repeat, so a new parent at an old one's address
// cannot pass for it.
std::atomic<uint64_t> g_stamp{0};
uint64_t newStamp() { return g_stamp.fetch_add(1, std::memory_order_relaxed) + 1; }
}  // namespace

bool Transform::sameLocal(const Local& l) const {
  return std::memcmp(&l.position, &localPosition, sizeof(Vec3)) == 0 &&
         std::memcmp(&l.rotation, &localRotation, sizeof(Quat)) == 0 && std::memcmp(&l.scale, &localScale, sizeof(Vec3)) == 0;
}

const Mat4& Transform::cachedWorld() const {
  const Transform* p = parent();
  const Mat4* parentWorld = p ? &p->cachedWorld() : nullptr;
  const uint64_t parentStamp = p ? p->worldStamp_ : 0;
  if (worldStamp_ == 0 || p != worldParent_ || parentStamp != worldParentStamp_ || !sameLocal(worldFrom_)) {
    world_ = parentWorld ? *parentWorld * localMatrix() : localMatrix();
    worldFrom_ = local();
    worldParent_ = p;
    worldParentStamp_ = parentStamp;
    worldStamp_ = newStamp();
  }
  return world_;
}

const Quat& Transform::cachedRotation() const {
  const Transform* p = parent();
  const Quat* parentRotation = p ? &p->cachedRotation() : nullptr;
  const uint64_t parentStamp = p ? p->rotationStamp_ : 0;
  if (rotationStamp_ == 0 || p != rotationParent_ || parentStamp != rotationParentStamp_ ||
      std::memcmp(&rotationFrom_, &localRotation, sizeof(Quat)) != 0) {
    rotation_ = parentRotation ? glm::normalize(*parentRotation * localRotation) : localRotation;
    rotationFrom_ = localRotation;
    rotationParent_ = p;
    rotationParentStamp_ = parentStamp;
    rotationStamp_ = newStamp();
  }
  return rotation_;
}

Mat4 Transform::worldMatrix() const { return cachedWorld(); }

Vec3 Transform::position() const {
  const Transform* p = parent();
  return p ? Vec3(p->cachedWorld() * Vec4(localPosition, 1)) : localPosition;
}

void Transform::setPosition(const Vec3& pos) {
  const Transform* p = parent();
  localPosition = p ? Vec3(glm::inverse(p->cachedWorld()) * Vec4(pos, 1)) : pos;
}

Quat Transform::rotation() const { return cachedRotation(); }

void Transform::setRotation(const Quat& q) {
  const Transform* p = parent();
  localRotation = p ? glm::normalize(glm::inverse(p->cachedRotation()) * q) : glm::normalize(q);
}

Vec3 Transform::lossyScale() const {
  const Transform* p = parent();
  return p ? p->lossyScale() * localScale : localScale;
}

void Transform::lookAt(const Vec3& target, const Vec3& worldUp) {
  const Vec3 dir = target - position();
  if (glm::length(dir) < 1e-6f) return;  // already there: no direction to face
  setRotation(lookRotation(dir, worldUp));
}

void Transform::rotateLocal(const Vec3& axis, float degrees) {
  localRotation = glm::normalize(localRotation * glm::angleAxis(glm::radians(degrees), glm::normalize(axis)));
}

Vec3 Transform::transformPoint(const Vec3& local) const { return Vec3(worldMatrix() * Vec4(local, 1)); }

Vec3 Transform::inverseTransformPoint(const Vec3& world) const {
  return Vec3(glm::inverse(worldMatrix()) * Vec4(world, 1));
}

size_t Transform::childCount() const { return owner_->children().size(); }
Transform& Transform::child(size_t i) const { return owner_->children()[i]->transform(); }

bool Transform::isChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent())
    if (t == &ancestor) return true;
  return false;
}

}  // namespace cf
