#pragma once
// A named node of the scene: active flag, parent, ordered children, components.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace cf {

class Component;
class Scene;

class GameObject : public Object {
 public:
  explicit GameObject(std::string name = "GameObject");
  ~GameObject() override;

  std::string name;
  /// Physics/ray-cast layer index (see Layers).
  int layer = 0;
  /// Survives level replacement; the game never loads another scene, so this is a marker.
  bool keepAcrossLoads = false;

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene* scene() const { return scene_; }

  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool active);
  /// Marked by a destroy; removed at the end of the frame.
  bool isMarked() const { return marked_; }
  /// Part of a loaded template, never stepped.
  bool isPrototype() const { return prototype_; }

  GameObject* parent() const { return parent_; }
  const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
  void setParent(GameObject* parent, bool keepWorld = true);
  /// Direct child by name, or by a path such as "Coin/Text"; inactive ones count.
  GameObject* find(std::string_view path) const;
  /// "Root/Child/Leaf", for messages.
  std::string path() const;

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  template <class T, class... A> T& addComponent(A&&... args);
  Component& addComponent(std::unique_ptr<Component> c);
  template <class T> T* getComponent() const;
  template <class T> T* getComponentInParent() const;
  template <class T> T* getComponentInChildren(bool includeInactive = true) const;
  template <class T> void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = true) const;

 private:
  friend class Scene;
  friend class Component;
  void attachChild(std::unique_ptr<GameObject> child, size_t index);
  std::unique_ptr<GameObject> detachChild(GameObject& child);
  void onBecameActive();
  void onBecameInactive();
  void refreshActive();
  void touchScene(bool hierarchy);

  Transform transform_;
  Scene* scene_ = nullptr;
  GameObject* parent_ = nullptr;
  bool active_ = true;
  bool activeInHierarchy_ = true;  // active_ here and on every ancestor, kept on each change
  bool marked_ = false;
  bool prototype_ = false;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace cf

#include "engine/core/Component.h"

namespace cf {

template <class T, class... A>
T& GameObject::addComponent(A&&... args) {
  return static_cast<T&>(addComponent(std::make_unique<T>(std::forward<A>(args)...)));
}

template <class T>
T* GameObject::getComponent() const {
  for (const auto& c : components_)
    if (T* t = detail::componentCast<T>(c.get())) return t;
  return nullptr;
}

template <class T>
T* GameObject::getComponentInParent() const {
  return detail::findComponentInParent<T>(*this);
}

template <class T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
  return detail::findComponentInChildren<T>(*this, includeInactive);
}

template <class T>
void GameObject::getComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  detail::findComponentsInChildren<T>(*this, out, includeInactive);
}

}  // namespace cf
