#pragma once
// Every scene object, transform and component is an Object with a handle:
// a slot index plus a generation, so stale handles read as empty.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace cf {

struct ObjectId {
  uint32_t index = 0;  // 0 is never a live object
  uint32_t generation = 0;
  bool operator==(const ObjectId&) const = default;
  explicit operator bool() const { return index != 0; }
  /// Both halves in one 64-bit word, the same on every platform (size_t may be 32 bits).
  constexpr uint64_t key() const { return (uint64_t(index) << 32) | generation; }
};

/// What an Object is, so handles resolve without a dynamic_cast.
enum class ObjectKind : uint8_t { Other, GameObject, Transform, Component };

class Object {
 public:
  Object() : Object(ObjectKind::Other) {}
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  ObjectId id() const { return id_; }
  ObjectKind kind() const { return kind_; }
  /// The live object behind a handle, or nullptr.
  static Object* find(ObjectId id);

  /// Objects and components come and go by the thousand with every level: they
  /// take their memory from free lists per size (per thread) instead of the heap.
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size) noexcept;

 protected:
  explicit Object(ObjectKind kind);

 private:
  ObjectId id_;
  ObjectKind kind_;
};

namespace detail {
// The handle table, in plain storage that is never freed: handles are resolved
// everywhere, many times a frame, so the look-up is inline and needs no guard
// for a first use, and the table outlives every object, static ones included.
struct ObjectSlot {
  Object* object;
  uint32_t generation;
};
struct ObjectTable {
  ObjectSlot* slots;  // [0, size); slot 0 is never used
  uint32_t size, capacity;
  uint32_t* freeList;  // [0, freeCount)
  uint32_t freeCount, freeCapacity;
};
inline constinit ObjectTable objectTable{};
}  // namespace detail

inline Object* Object::find(ObjectId id) {
  const detail::ObjectTable& t = detail::objectTable;
  if (!id || id.index >= t.size) return nullptr;
  const detail::ObjectSlot& s = t.slots[id.index];
  return s.generation == id.generation ? s.object : nullptr;
}

struct ObjectIdHash {
  size_t operator()(const ObjectId& id) const { return std::hash<uint64_t>{}(id.key()); }
};

}  // namespace cf
