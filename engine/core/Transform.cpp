#include "engine/core/Transform.h"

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

Mat4 Transform::worldMatrix() const {
  const Transform* p = parent();
  return p ? p->worldMatrix() * localMatrix() : localMatrix();
}

Vec3 Transform::position() const {
  const Transform* p = parent();
  return p ? Vec3(p->worldMatrix() * Vec4(localPosition, 1)) : localPosition;
}

void Transform::setPosition(const Vec3& pos) {
  const Transform* p = parent();
  localPosition = p ? Vec3(glm::inverse(p->worldMatrix()) * Vec4(pos, 1)) : pos;
}

Quat Transform::rotation() const {
  const Transform* p = parent();
  return p ? glm::normalize(p->rotation() * localRotation) : localRotation;
}

void Transform::setRotation(const Quat& q) {
  const Transform* p = parent();
  localRotation = p ? glm::normalize(glm::inverse(p->rotation()) * q) : glm::normalize(q);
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
