#include "engine/core/Scene.h"

#include <algorithm>
#include <atomic>

#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/core/Reflect.h"
#include "engine/io/Log.h"
#include "engine/time/Clock.h"

namespace cf {

size_t Scene::newTypeList() {
  static std::atomic<size_t> next{0};
  return next++;
}

Scene::Scene() {
  awaitingStart_.reserve(256);
  live_.reserve(1024);
  liveSlots_.reserve(1024);
}

Scene::~Scene() {
  roots_.clear();
  prototypes_.clear();
}

GameObject& Scene::createObject(std::string name, GameObject* parent) {
  auto g = std::make_unique<GameObject>(std::move(name));
  GameObject& ref = *g;
  if (parent) {
    parent->attachChild(std::move(g), parent->children().size());
  } else {
    ref.scene_ = this;
    roots_.push_back(std::move(g));
    touch(true);
  }
  return ref;
}

GameObject& Scene::createPrototype(std::string name) {
  auto g = std::make_unique<GameObject>(std::move(name));
  g->scene_ = this;
  g->prototype_ = true;
  GameObject& ref = *g;
  prototypes_.push_back(std::move(g));
  return ref;
}

void Scene::dropPrototypes(size_t first, size_t last) {
  last = std::min(last, prototypes_.size());
  if (first >= last) return;
  prototypes_.erase(prototypes_.begin() + std::ptrdiff_t(first), prototypes_.begin() + std::ptrdiff_t(last));
}

void Scene::freePrototype(GameObject& root) {
  auto it = std::find_if(prototypes_.begin(), prototypes_.end(), [&](const auto& p) { return p.get() == &root; });
  if (it != prototypes_.end()) prototypes_.erase(it);
}

std::unique_ptr<GameObject> Scene::detachRoot(GameObject& g) {
  for (auto list : {&roots_, &prototypes_}) {
    auto it = std::find_if(list->begin(), list->end(), [&](const auto& p) { return p.get() == &g; });
    if (it != list->end()) {
      auto out = std::move(*it);
      list->erase(it);
      touch(true);
      return out;
    }
  }
  return nullptr;
}

void Scene::attachRoot(std::unique_ptr<GameObject> g) {
  std::vector<GameObject*> stack{g.get()};
  while (!stack.empty()) {
    GameObject* x = stack.back();
    stack.pop_back();
    x->scene_ = this;
    x->prototype_ = false;
    for (auto& c : x->children_) stack.push_back(c.get());
  }
  g->parent_ = nullptr;
  g->refreshActive();
  roots_.push_back(std::move(g));
  touch(true);
}

std::unique_ptr<GameObject> Scene::cloneTree(const GameObject& src, CopyState& state) {
  RemapTable& table = state.table;
  auto dst = std::make_unique<GameObject>(src.name);
  dst->layer = src.layer;
  dst->keepAcrossLoads = src.keepAcrossLoads;
  dst->setActive(src.activeSelf());
  const Transform& st = src.transform();
  dst->transform().localPosition = st.localPosition;
  dst->transform().localRotation = st.localRotation;
  dst->transform().localScale = st.localScale;
  table[src.id()] = dst->id();
  table[src.transform().id()] = dst->transform().id();
  dst->components_.reserve(src.components().size());
  for (const auto& c : src.components()) {
    const ComponentType*& known = state.types[c->typeSlot()];
    if (!known) known = c->type();
    const ComponentType* type = known;
    if (!type || !type->create) {
      log::errorf("cannot copy component {} on {}: its type is not registered", c->typeName(), src.path());
      continue;
    }
    std::unique_ptr<Component> copy = type->create();
    for (const auto& f : type->fields) f.copy(c.get(), copy.get());
    copy->enabled = c->enabled;
    table[c->id()] = copy->id();
    state.comps.emplace_back(copy.get(), type);
    dst->addComponent(std::move(copy));  // not yet in a scene: no awake
  }
  // The copy is in no scene yet, so there is no scene to set on each subtree
  // as attachChild would (place() sets it once on the whole copy).
  dst->children_.reserve(src.children().size());
  for (const auto& ch : src.children()) {
    std::unique_ptr<GameObject> cc = cloneTree(*ch, state);
    cc->parent_ = dst.get();
    GameObject& added = *cc;
    dst->children_.push_back(std::move(cc));
    added.refreshActive();
  }
  return dst;
}

GameObject& Scene::instantiate(const GameObject& original, GameObject* parent) {
  return place(copyTree(original), parent, nullptr, nullptr);
}

GameObject& Scene::instantiate(const GameObject& original, const Vec3& position, const Quat& rotation, GameObject* parent) {
  return place(copyTree(original), parent, &position, &rotation);
}

std::unique_ptr<GameObject> Scene::copyTree(const GameObject& original) {
  copy_.table.clear();
  copy_.comps.clear();
  copy_.types.fill(nullptr);  // a registration between copies may replace a type
  std::unique_ptr<GameObject> copy = cloneTree(original, copy_);
  for (auto& [dst, type] : copy_.comps)
    for (const auto& f : type->fields)
      if (f.mayRefer()) f.remap(dst, copy_.table);
  return copy;
}

GameObject& Scene::place(std::unique_ptr<GameObject> copy, GameObject* parent, const Vec3* position, const Quat* rotation) {
  GameObject& ref = *copy;
  if (parent) {
    parent->attachChild(std::move(copy), parent->children().size());
  } else {
    attachRoot(std::move(copy));
  }
  if (position) ref.transform().setPosition(*position);
  if (rotation) ref.transform().setRotation(*rotation);
  if (ref.activeInHierarchy()) awakeTree(ref);
  return ref;
}

void Scene::awakeTree(GameObject& g) {
  if (g.isPrototype()) return;
  // An awake may deactivate its own object: the rest then wait for its activation.
  for (size_t i = 0; i < g.components().size() && g.activeInHierarchy(); ++i) {
    Component* c = g.components()[i].get();
    if (!c->awoken_) awakeComponent(*c);
  }
  for (size_t i = 0; i < g.children().size() && g.activeInHierarchy(); ++i)
    if (g.children()[i]->activeSelf()) awakeTree(*g.children()[i]);
}

void Scene::awakeComponent(Component& c) {
  c.awoken_ = true;
  c.createdFrame_ = frame_;
  awaitingStart_.push_back(c.id());
  guarded("awake", &c, [&] { c.awake(); });
}

void Scene::disableComponent(Component& c) {
  for (auto& fn : disableListeners_) fn(c);
  guarded("onDisable", &c, [&] { c.onDisable(); });
}

void Scene::mark(GameObject& g) {
  g.marked_ = true;
  for (auto& c : g.children_) mark(*c);
}

void Scene::destroy(GameObject& object) {
  if (object.marked_) return;
  mark(object);
  touch(false);
  destroyQueue_.emplace_back(object);
}

void Scene::destroy(GameObject& object, double seconds) {
  if (seconds <= 0) return destroy(object);
  delayed_.push_back({Ref<GameObject>(object), gameTime_ + seconds});
}

void Scene::destroy(Component& component) {
  if (component.marked_) return;
  component.marked_ = true;
  componentDestroyQueue_.emplace_back(component);
}

void Scene::unload() {
  for (size_t i = 0; i < roots_.size(); ++i)
    if (!roots_[i]->keepAcrossLoads) destroy(*roots_[i]);
}

GameObject* Scene::findRoot(std::string_view name) const {
  for (const auto& r : roots_)
    if (!r->isMarked() && r->name == name) return r.get();
  return nullptr;
}

void Scene::collectComponents(std::vector<Component*>& out, std::vector<uint32_t>* slots) const {
  const std::vector<Component*>& live = liveList();
  out.assign(live.begin(), live.end());
  if (slots) slots->assign(liveSlots_.begin(), liveSlots_.end());
}

void Scene::walkLive() const {
  live_.clear();
  liveSlots_.clear();
  std::vector<const GameObject*>& stack = scratch_;
  stack.clear();
  for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(it->get());
  while (!stack.empty()) {
    const GameObject* g = stack.back();
    stack.pop_back();
    if (g->isMarked() || !g->activeSelf()) continue;
    for (const auto& c : g->components()) {
      live_.push_back(c.get());
      liveSlots_.push_back(c->typeSlot());
    }
    for (auto it = g->children().rbegin(); it != g->children().rend(); ++it) stack.push_back(it->get());
  }
}

const std::vector<Component*>& Scene::liveList() const {
  if (liveVersion_ != structureVersion_) {
    walkLive();
    liveVersion_ = structureVersion_;
  }
  return live_;
}

void Scene::notifyDestroy(GameObject& g) {
  for (size_t i = 0; i < g.children().size(); ++i) notifyDestroy(*g.children()[i]);
  for (const auto& c : g.components()) {
    if (c->awoken_) guarded("onDestroy", c.get(), [&] { c->onDestroy(); });
    for (auto& fn : componentListeners_) fn(*c);
  }
  for (auto& fn : objectListeners_) fn(g);
}

void Scene::freeObject(GameObject& g) {
  notifyDestroy(g);
  if (g.parent_) {
    g.parent_->detachChild(g);  // unique_ptr dropped here
  } else {
    detachRoot(g);
  }
}

void Scene::sweep() {
  for (size_t i = 0; i < delayed_.size();) {
    if (!delayed_[i].object) {
      delayed_.erase(delayed_.begin() + std::ptrdiff_t(i));
    } else if (delayed_[i].due <= gameTime_ + kTimeSlack) {
      destroy(*delayed_[i].object);
      delayed_.erase(delayed_.begin() + std::ptrdiff_t(i));
    } else {
      ++i;
    }
  }
  // The queues swap with kept lists, so a frame that destroys does not allocate;
  // onDestroy calls may queue more, which the loops pick up.
  while (!componentDestroyQueue_.empty()) {
    componentSweep_.swap(componentDestroyQueue_);
    for (auto& r : componentSweep_) {
      Component* c = r.get();
      if (c) freeComponent(*c);
    }
    componentSweep_.clear();
  }
  while (!destroyQueue_.empty()) {
    objectSweep_.swap(destroyQueue_);
    for (auto& r : objectSweep_)
      if (GameObject* g = r.get()) freeObject(*g);
    objectSweep_.clear();
  }
}

void Scene::freeComponent(Component& c) {
  GameObject& owner = c.gameObject();
  if (c.awoken_) guarded("onDestroy", &c, [&] { c.onDestroy(); });
  for (auto& fn : componentListeners_) fn(c);
  auto& list = owner.components_;
  list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; }), list.end());
  touch(false);
}

}  // namespace cf
