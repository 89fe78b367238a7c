#pragma once
// Maps the handles of an original tree to those of its copy. Every copy of a
// template fills one, so it is a flat open-addressing table that the scene
// keeps and clears between copies: no allocation once it has grown to the
// largest copy, and a clear costs the entries used, not the capacity.
#include <cstddef>
#include <utility>
#include <vector>

#include "engine/core/Object.h"

namespace cf {

class RemapTable {
 public:
  using value_type = std::pair<ObjectId, ObjectId>;

  /// The copy's handle for `from`, made empty (and added) when it has none yet.
  ObjectId& operator[](ObjectId from);
  /// The entry for `from`, or end().
  const value_type* find(ObjectId from) const;
  const value_type* end() const { return nullptr; }
  size_t size() const { return used_; }
  /// Room for `count` entries without growing.
  void reserve(size_t count);
  /// Empties the table, keeping its storage.
  void clear();

 private:
  size_t slotOf(ObjectId id) const;
  void grow(size_t capacity);
  std::vector<value_type> slots_;  // a slot whose key has index 0 is free (0 is never a live object)
  std::vector<size_t> taken_;      // the slots in use, so that clear() visits only those
  size_t used_ = 0;
};

}  // namespace cf
