#pragma once
// The one scene: root objects in order, templates kept aside, destroys,
// look-ups that skip objects marked for destruction.
#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/RemapTable.h"
#include "engine/math/Math.h"

namespace cf {

class GameObject;

class Scene {
 public:
  Scene();
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  /// A new object at the root, or under `parent`.
  GameObject& createObject(std::string name, GameObject* parent = nullptr);
  /// A new object kept outside the scene as a template; never stepped or found.
  GameObject& createPrototype(std::string name);
  /// Templates kept so far, oldest first.
  size_t prototypeCount() const { return prototypes_.size(); }
  /// Frees the templates [first, last) (a data reload replaces a whole set).
  void dropPrototypes(size_t first, size_t last);
  /// Frees a prototype tree made by createPrototype; handles to it read as empty.
  void freePrototype(GameObject& root);
  /// Copies a tree (a template or a live object). References into the tree are
  /// remapped to the copy; references outside stay. Copies keep their local pose.
  GameObject& instantiate(const GameObject& original, GameObject* parent = nullptr);
  GameObject& instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                          GameObject* parent = nullptr);

  /// Marks now, removes at the end of the frame.
  void destroy(GameObject& object);
  /// Removes after `seconds` of game time (marked only when due).
  void destroy(GameObject& object, double seconds);
  /// Marks the component now, removes it at the end of the frame.
  void destroy(Component& component);
  /// A scene load: destroys every root object not marked keepAcrossLoads.
  void unload();

  const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
  /// First component of type T (derived types count) on an object active in the
  /// hierarchy, in scene order; objects and components marked by a destroy are skipped.
  template <class T> T* findFirst() const;
  /// As findFirst, the first one for which `pred(const T&)` holds.
  template <class T, class P> T* findFirst(P&& pred) const;
  /// Appends every such component to `out`; with includeInactive also those on inactive objects.
  template <class T> void findAll(std::vector<T*>& out, bool includeInactive = false) const;
  /// Root object by name (unmarked), or nullptr.
  GameObject* findRoot(std::string_view name) const;

  /// Every live component in scene order (reuses `out`'s storage); with `slots`,
  /// each one's typeSlot() at the same index, so that filters by type need not
  /// read the components themselves.
  void collectComponents(std::vector<Component*>& out, std::vector<uint32_t>* slots = nullptr) const;
  /// Changes with anything collectComponents would see differently: objects and
  /// components added, moved, activated, deactivated, marked or freed.
  uint64_t structureVersion() const { return structureVersion_; }
  /// Changes when an object changes parent or joins or leaves the roots.
  uint64_t hierarchyVersion() const { return hierarchyVersion_; }
  void touch(bool hierarchy) {
    ++structureVersion_;
    if (hierarchy) ++hierarchyVersion_;
  }
  /// Awoken components not yet started (and maybe never: disabled ones wait here);
  /// entries may be stale. The runtime prunes it.
  std::vector<ObjectId>& awaitingStart() { return awaitingStart_; }

  uint64_t frame() const { return frame_; }
  void setFrame(uint64_t f) { frame_ = f; }
  double gameTime() const { return gameTime_; }
  void setGameTime(double t) { gameTime_ = t; }

  /// Called for every object about to be freed (after its components' onDestroy).
  void addDestroyListener(std::function<void(GameObject&)> fn) { objectListeners_.push_back(std::move(fn)); }
  void addComponentDestroyListener(std::function<void(Component&)> fn) { componentListeners_.push_back(std::move(fn)); }
  /// Called for a component whose object became inactive in the hierarchy.
  void addDisableListener(std::function<void(Component&)> fn) { disableListeners_.push_back(std::move(fn)); }

  /// Frees everything marked, and delayed destroys that are due.
  void sweep();
  /// Runs awake on a component (used by GameObject).
  void awakeComponent(Component& c);
  void disableComponent(Component& c);

 private:
  friend class GameObject;
  // Per component type, what findFirst visits, in scene order, gathered again
  // when the structure changed: a look-up is a short scan instead of a scene walk.
  // Marked components stay in (marking one does not change the structure); findFirst skips them.
  struct TypeList {
    uint64_t version = UINT64_MAX;
    std::vector<std::pair<Component*, void*>> items;  // the component and it as the type
  };
  static size_t newTypeList();
  template <class T> static size_t typeListIndex() {
    static const size_t index = newTypeList();
    return index;
  }
  template <class T> const std::vector<std::pair<Component*, void*>>& typeList() const;
  // Every live component in scene order, and its type slot, walked once per
  // change of the structure: the look-ups' lists and collectComponents copy it.
  const std::vector<Component*>& liveList() const;
  void walkLive() const;
  template <class T> static void findAllIn(const GameObject& g, std::vector<T*>& out, bool includeInactive);
  std::unique_ptr<GameObject> detachRoot(GameObject& g);
  void attachRoot(std::unique_ptr<GameObject> g);
  static void mark(GameObject& g);
  void freeObject(GameObject& g);
  void freeComponent(Component& c);
  void notifyDestroy(GameObject& g);
  void awakeTree(GameObject& g);
  std::unique_ptr<GameObject> copyTree(const GameObject& original);
  // Each copied component with its type, whose fields remap once the whole tree is copied.
  using CopiedList = std::vector<std::pair<Component*, const ComponentType*>>;
  // What one copy keeps: the handle table, the copied components, and the
  // registered type of each type slot met so far (nullptr: not looked up yet).
  struct CopyState {
    RemapTable table;
    CopiedList comps;
    std::array<const ComponentType*, detail::kTypeSlots> types{};
  };
  static std::unique_ptr<GameObject> cloneTree(const GameObject& src, CopyState& state);
  GameObject& place(std::unique_ptr<GameObject> copy, GameObject* parent, const Vec3* position, const Quat* rotation);

  std::vector<std::unique_ptr<GameObject>> roots_;
  std::vector<std::unique_ptr<GameObject>> prototypes_;
  std::vector<Ref<GameObject>> destroyQueue_;
  std::vector<Ref<Component>> componentDestroyQueue_;
  std::vector<Ref<GameObject>> objectSweep_;
  std::vector<Ref<Component>> componentSweep_;
  struct Delayed {
    Ref<GameObject> object;
    double due;
  };
  std::vector<Delayed> delayed_;
  std::vector<std::function<void(GameObject&)>> objectListeners_;
  std::vector<std::function<void(Component&)>> componentListeners_;
  std::vector<std::function<void(Component&)>> disableListeners_;
  uint64_t frame_ = 0;
  double gameTime_ = 0;
  uint64_t structureVersion_ = 0, hierarchyVersion_ = 0;
  std::vector<ObjectId> awaitingStart_;
  mutable std::vector<const GameObject*> scratch_;
  mutable std::deque<TypeList> typeLists_;  // a deque: a look-up inside another's predicate keeps its list in place
  mutable std::vector<Component*> live_;
  mutable std::vector<uint32_t> liveSlots_;  // live_[i]->typeSlot()
  mutable uint64_t liveVersion_ = UINT64_MAX;
  // Kept from copy to copy (a copy runs no game code, so copies never nest).
  CopyState copy_;
};

template <class T>
void Scene::findAllIn(const GameObject& g, std::vector<T*>& out, bool includeInactive) {
  if (detail::isMarkedOf(g) || (!includeInactive && !detail::activeSelfOf(g))) return;
  for (const auto& c : detail::componentsOf(g))
    if (T* t = detail::componentCast<T>(c.get()); t && !c->isMarked()) out.push_back(t);
  for (const auto& ch : detail::childrenOf(g)) findAllIn<T>(*ch, out, includeInactive);
}

template <class T>
T* Scene::findFirst() const {
  return findFirst<T>([](const T&) { return true; });
}

template <class T>
const std::vector<std::pair<Component*, void*>>& Scene::typeList() const {
  const size_t index = typeListIndex<T>();
  if (typeLists_.size() <= index) typeLists_.resize(index + 1);
  TypeList& list = typeLists_[index];
  if (list.version != structureVersion_) {
    list.items.clear();
    const std::vector<Component*>& live = liveList();
    // Filtered by the slots: only a type's first instance and the matches are read.
    using U = std::remove_cv_t<T>;
    const auto& offsets = detail::CastTable<U>::offsets();
    for (size_t i = 0; i < live.size(); ++i) {
      if (offsets[liveSlots_[i]] == detail::CastTable<U>::kNotA) continue;
      if (T* t = detail::componentCast<T>(live[i])) list.items.emplace_back(live[i], const_cast<U*>(t));
    }
    list.version = structureVersion_;
  }
  return list.items;
}

template <class T, class P>
T* Scene::findFirst(P&& pred) const {
  for (const auto& [c, p] : typeList<T>()) {
    T* t = static_cast<std::remove_cv_t<T>*>(p);
    if (!c->isMarked() && pred(std::as_const(*t))) return t;
  }
  return nullptr;
}

template <class T>
void Scene::findAll(std::vector<T*>& out, bool includeInactive) const {
  for (const auto& r : roots_) findAllIn<T>(*r, out, includeInactive);
}

}  // namespace cf
