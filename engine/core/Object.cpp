#include "engine/core/Object.h"

#include <new>
#include <vector>

#include "engine/core/BlockPool.h"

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

// Sanitizer builds take objects from the heap, so that a use after free is still caught.
#if defined(__SANITIZE_ADDRESS__)
#define CF_OBJECT_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CF_OBJECT_POOL 0
#endif
#endif
#ifndef CF_OBJECT_POOL
#define CF_OBJECT_POOL 1
#endif

void* Object::operator new(std::size_t size) {
  if (!CF_OBJECT_POOL || size == 0 || size > BlockPool::kMaxBlock) return ::operator new(size);
  return BlockPool::local().take(size);
}

void Object::operator delete(void* p, std::size_t size) noexcept {
  if (!p) return;
  if (!CF_OBJECT_POOL || size == 0 || size > BlockPool::kMaxBlock) return ::operator delete(p);
  BlockPool::local().give(p, size);
}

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
