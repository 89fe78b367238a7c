#include "engine/core/GameObject.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Guard.h"
#include "engine/core/Scene.h"

namespace cf {

GameObject::GameObject(std::string n) : Object(ObjectKind::GameObject), name(std::move(n)), transform_(*this) {}

GameObject::~GameObject() {
  // Children first, then components, so nothing sees a half-freed parent.
  children_.clear();
  components_.clear();
}

// Children follow only when this object's state flips, so a change costs the
// subtree it affects and nothing when an ancestor already hides it.
void GameObject::refreshActive() {
  const bool v = active_ && (!parent_ || parent_->activeInHierarchy_);
  if (v == activeInHierarchy_) return;
  activeInHierarchy_ = v;
  for (auto& c : children_) c->refreshActive();
}

void GameObject::touchScene(bool hierarchy) {
  if (scene_) scene_->touch(hierarchy);
}

void GameObject::setActive(bool active) {
  if (active_ == active) return;
  // The state is read before and after, because switching an object under an inactive parent
  // changes nothing in the hierarchy and must run no hooks.
  const bool wasActive = activeInHierarchy();
  active_ = active;
  refreshActive();
  touchScene(false);
  const bool isActive = activeInHierarchy();
  if (!wasActive && isActive) onBecameActive();
  if (wasActive && !isActive) onBecameInactive();
}

void GameObject::onBecameActive() {
  if (!active_ || !scene_ || prototype_) return;
  scene_->awakeTree(*this);
}

void GameObject::onBecameInactive() {
  if (!scene_ || prototype_) return;
  // Indexing with a fresh size each round stays valid if disabling a component adds another to
  // this vector. Components that never awoke are passed over.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->awoken_) scene_->disableComponent(*c);
  }
  // A child switched off itself was already inactive in the hierarchy, so its subtree is left out.
  for (size_t i = 0; i < children_.size(); ++i)
    if (children_[i]->active_) children_[i]->onBecameInactive();
}

void GameObject::setParent(GameObject* newParent, bool keepWorld) {
  if (newParent == parent_) return;
  for (GameObject* g = newParent; g; g = g->parent_)
    if (g == this) return;  // would make a cycle
  // World values are read while the old parent is still linked; after the detach they would be
  // computed without it.
  const Vec3 worldPos = transform_.position();
  const Quat worldRot = transform_.rotation();
  const Vec3 worldScale = transform_.lossyScale();
  // Detaching can briefly make the object active, as it then has no parent to hide it. Comparing
  // the state before the move with the state after it means that going from one inactive parent to
  // another wakes nothing.
  const bool wasActive = activeInHierarchy();

  std::unique_ptr<GameObject> self;
  if (parent_) {
    self = parent_->detachChild(*this);
  } else if (scene_) {
    self = scene_->detachRoot(*this);
  }
  if (!self) return;  // not owned by a hierarchy; nothing to move
  if (newParent) {
    newParent->attachChild(std::move(self), newParent->children_.size());
  } else {
    scene_->attachRoot(std::move(self));
  }
  if (keepWorld) {
    transform_.setPosition(worldPos);
    transform_.setRotation(worldRot);
    // Local scale is world scale over parent scale: a world scale of 2 under a parent of 4 gives
    // 0.5.
    const Vec3 ps = newParent ? newParent->transform_.lossyScale() : Vec3(1);
    for (int i = 0; i < 3; ++i)  // a flattened parent axis keeps the child's own scale
      if (std::abs(ps[i]) > 1e-6f) transform_.localScale[i] = worldScale[i] / ps[i];
  }
  const bool isActive = activeInHierarchy();
  if (!wasActive && isActive) onBecameActive();
  if (wasActive && !isActive) onBecameInactive();
}

void GameObject::attachChild(std::unique_ptr<GameObject> child, size_t index) {
  child->parent_ = this;
  Scene* s = scene_;
  bool proto = prototype_;
  // The whole subtree takes over the scene and prototype flag, since descendants consult their own
  // copies. An explicit stack avoids recursion on deep trees.
  std::vector<GameObject*> stack{child.get()};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    g->scene_ = s;
    g->prototype_ = proto;
    for (auto& c : g->children_) stack.push_back(c.get());
  }
  // The reference is taken before the move, which leaves child null.
  GameObject& added = *child;
  // An index past the end is clamped, so 9 among 3 children appends at 3.
  children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(std::min(index, children_.size())), std::move(child));
  added.refreshActive();
  touchScene(true);
}

// Hands ownership to the caller, or null when the object is not a direct child. Dropping the
// result destroys the subtree.
std::unique_ptr<GameObject> GameObject::detachChild(GameObject& child) {
  auto it = std::find_if(children_.begin(), children_.end(), [&](const auto& p) { return p.get() == &child; });
  if (it == children_.end()) return nullptr;
  std::unique_ptr<GameObject> out = std::move(*it);
  children_.erase(it);
  out->parent_ = nullptr;
  out->refreshActive();
  touchScene(true);
  return out;
}

// Follows one child name per path segment: "a/b" takes the first child named "a", then its first
// child named "b". Inactive children count too. A missing segment gives null, as does an empty
// path, which would otherwise return this object.
GameObject* GameObject::find(std::string_view path) const {
  const GameObject* cur = this;
  while (!path.empty() && cur) {
    const size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    const GameObject* next = nullptr;
    for (const auto& c : cur->children_)
      if (c->name == head) {
        next = c.get();
        break;
      }
    cur = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<GameObject*>(cur == this ? nullptr : cur);
}

std::string GameObject::path() const {
  return parent_ ? parent_->path() + "/" + name : name;
}

Component& GameObject::addComponent(std::unique_ptr<Component> c) {
  c->owner_ = this;
  // These point into this object, so the component reads the current flags without a call.
  c->ownerMarked_ = &marked_;
  c->ownerActive_ = &activeInHierarchy_;
  Component& ref = *c;
  components_.push_back(std::move(c));
  touchScene(false);
  // The owner links and creation frame are set before waking, because awake may use them. On an
  // inactive object awake waits for the first activation.
  if (scene_) {
    ref.createdFrame_ = scene_->frame();
    if (!prototype_ && activeInHierarchy()) scene_->awakeComponent(ref);
  }
  return ref;
}

namespace detail {
const std::vector<std::unique_ptr<Component>>& componentsOf(const GameObject& g) { return g.components(); }
const std::vector<std::unique_ptr<GameObject>>& childrenOf(const GameObject& g) { return g.children(); }
const GameObject* parentOf(const GameObject& g) { return g.parent(); }
bool activeInHierarchyOf(const GameObject& g) { return g.activeInHierarchy(); }
bool activeSelfOf(const GameObject& g) { return g.activeSelf(); }
bool isMarkedOf(const GameObject& g) { return g.isMarked(); }
std::string pathOf(const GameObject& g) { return g.path(); }
GameObject* asGameObject(Object* o) { return static_cast<GameObject*>(o); }
}  // namespace detail

}  // namespace cf
