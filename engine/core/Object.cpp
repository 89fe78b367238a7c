#include "engine/core/Object.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "engine/core/BlockPool.h"

namespace cf {
namespace {

// Grows a table kept for the whole run (see ObjectTable).
template <class T>
void grow(T*& data, uint32_t& capacity, uint32_t needed) {
  if (needed <= capacity) return;
  const uint32_t next = std::max<uint32_t>(needed, std::max<uint32_t>(1024, capacity * 2));
  T* more = static_cast<T*>(std::realloc(data, size_t(next) * sizeof(T)));
  if (!more) throw std::bad_alloc();
  data = more;
  capacity = next;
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
  detail::ObjectTable& t = detail::objectTable;
  uint32_t index;
  if (t.freeCount > 0) {
    index = t.freeList[--t.freeCount];
  } else {
    if (t.size == 0) {  // slot 0 stays empty: index 0 is no object
      grow(t.slots, t.capacity, 1);
      t.slots[0] = {nullptr, 1};
      t.size = 1;
    }
    grow(t.slots, t.capacity, t.size + 1);
    index = t.size++;
    t.slots[index] = {nullptr, 1};
  }
  t.slots[index].object = this;
  id_ = {index, t.slots[index].generation};
}

Object::~Object() {
  detail::ObjectTable& t = detail::objectTable;
  detail::ObjectSlot& s = t.slots[id_.index];
  s.object = nullptr;
  ++s.generation;
  grow(t.freeList, t.freeCapacity, t.freeCount + 1);
  t.freeList[t.freeCount++] = id_.index;
}

}  // namespace cf
