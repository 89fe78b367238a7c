#pragma once
// Maps the handles of an original tree to those of its copy. Every copy of a
// template fills one, so the scene keeps it and clears it between copies: no
// allocation once it has grown to the largest copy, and a clear costs the
// entries used, not the capacity.
#include <cstddef>
#include <utility>
#include <vector>

#include "engine/core/Object.h"

namespace cf {

class RemapTable {
 public:
  using value_type = std::pair<ObjectId, ObjectId>;
  /// The copy's handle for `from`, made empty (and added) when it has none yet.
  ObjectId& operator[](ObjectId from) {
    if (from.index != 0 && from.index < slots_.size()) {  // a copy adds one entry per object: kept inline
      value_type& e = slots_[from.index];
      if (e.first.index == 0) {
        e.first = from;
        taken_.push_back(from.index);
        return e.second;
      }
      if (e.first == from) return e.second;
    }
    return add(from);
  }
  /// The entry for `from`, or end().
  const value_type* find(ObjectId from) const {
    if (from.index != 0 && from.index < slots_.size() && slots_[from.index].first == from) return &slots_[from.index];
    return others_.empty() ? nullptr : findOther(from);
  }
  const value_type* end() const { return nullptr; }
  size_t size() const { return taken_.size() + others_.size(); }
  /// Room for `count` entries without growing.
  void reserve(size_t count) { taken_.reserve(count); }
  /// Empties the table, keeping its storage.
  void clear();

 private:
  ObjectId& add(ObjectId from);
  const value_type* findOther(ObjectId from) const;
  // Keyed by the handle's index: the originals are live objects, so each index
  // stands for one of them and a look-up is one read. A key whose index is
  // already taken by another generation goes to others_.
  std::vector<value_type> slots_;  // a slot whose key has index 0 is free (0 is never a live object)
  std::vector<uint32_t> taken_;    // the slots in use, so that clear() visits only those
  std::vector<value_type> others_;
};

}  // namespace cf
