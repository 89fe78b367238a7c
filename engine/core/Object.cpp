#include "engine/core/Object.h"

#include <new>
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

// Blocks in steps of 16 bytes up to 1 KiB, cut from 64 KiB chunks that are
// never given back: a freed block waits on its size's list for the next
// object of that size. A block freed on another thread than the one that cut it
// joins that thread's lists. Sanitizer builds use the heap, so that a use after
// free is still caught.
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

namespace {
constexpr std::size_t kGrain = 16, kMaxPooled = 1024, kChunk = 64 * 1024;
struct FreeBlock {
  FreeBlock* next;
};
struct BlockPool {
  FreeBlock* free[kMaxPooled / kGrain] = {};
  char* at = nullptr;
  char* end = nullptr;
};
thread_local BlockPool t_blocks;
}  // namespace

void* Object::operator new(std::size_t size) {
  if (!CF_OBJECT_POOL || size > kMaxPooled || size == 0) return ::operator new(size);
  const std::size_t cls = (size + kGrain - 1) / kGrain - 1;
  BlockPool& pool = t_blocks;
  if (FreeBlock* b = pool.free[cls]) {
    pool.free[cls] = b->next;
    return b;
  }
  const std::size_t bytes = (cls + 1) * kGrain;
  if (std::size_t(pool.end - pool.at) < bytes) {
    pool.at = static_cast<char*>(::operator new(kChunk));
    pool.end = pool.at + kChunk;
  }
  void* out = pool.at;
  pool.at += bytes;
  return out;
}

void Object::operator delete(void* p, std::size_t size) noexcept {
  if (!p) return;
  if (!CF_OBJECT_POOL || size > kMaxPooled || size == 0) return ::operator delete(p);
  const std::size_t cls = (size + kGrain - 1) / kGrain - 1;
  BlockPool& pool = t_blocks;
  auto* b = static_cast<FreeBlock*>(p);
  b->next = pool.free[cls];
  pool.free[cls] = b;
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
