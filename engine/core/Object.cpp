/*
 * Gives each Object a registry slot on construction and takes it back on destruction; the slot
 * freed last is reused first.
 */
#include "engine/core/Object.h"

#include <vector>

namespace cf {
namespace {

struct Slot {
  Object* object = nullptr;
  uint32_t generation = 1;
};

struct Registry {
  std::vector<Slot> slots{1};  // slot 0 reserved
  std::vector<uint32_t> freeList;
};

Registry& registry() {
  static Registry r;
  return r;
}

}  // namespace

Object::Object(ObjectKind kind) : kind_(kind) {
  Registry& r = registry();
  uint32_t index;
  if (!r.freeList.empty()) {
    index = r.freeList.back();
    r.freeList.pop_back();
  } else {
    index = static_cast<uint32_t>(r.slots.size());
    r.slots.emplace_back();
  }
  r.slots[index].object = this;
  id_ = {index, r.slots[index].generation};
}

Object::~Object() {
  Registry& r = registry();
  Slot& s = r.slots[id_.index];
  s.object = nullptr;
  // Makes old handles fail the comparison in find(): after {5, 1} dies, the next object in slot 5
  // is {5, 2}, and {5, 1} finds nothing.
  ++s.generation;
  r.freeList.push_back(id_.index);
}

Object* Object::find(ObjectId id) {
  if (!id) return nullptr;
  Registry& r = registry();
  if (id.index >= r.slots.size()) return nullptr;
  const Slot& s = r.slots[id.index];
  return s.generation == id.generation ? s.object : nullptr;
}

}  // namespace cf
