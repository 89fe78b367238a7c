#include "engine/core/RemapTable.h"

namespace cf {

// Power-of-two capacity, kept at most half full.
size_t RemapTable::slotOf(ObjectId id) const {
  const size_t mask = slots_.size() - 1;
  size_t i = size_t((id.key() * 0x9E3779B97F4A7C15ull) >> 32) & mask;
  while (slots_[i].first.index != 0 && !(slots_[i].first == id)) i = (i + 1) & mask;
  return i;
}

void RemapTable::grow(size_t capacity) {
  std::vector<value_type> old;
  old.swap(slots_);
  slots_.assign(capacity, value_type{});
  taken_.clear();
  taken_.reserve(capacity / 2);
  for (const auto& e : old)
    if (e.first.index != 0) {
      const size_t i = slotOf(e.first);
      slots_[i] = e;
      taken_.push_back(i);
    }
}

void RemapTable::clear() {
  for (size_t i : taken_) slots_[i] = value_type{};
  taken_.clear();
  used_ = 0;
}

void RemapTable::reserve(size_t count) {
  size_t capacity = 16;
  while (capacity < 2 * count) capacity *= 2;
  if (capacity > slots_.size()) grow(capacity);
}

ObjectId& RemapTable::operator[](ObjectId from) {
  if (slots_.empty() || 2 * (used_ + 1) > slots_.size()) grow(slots_.empty() ? 64 : 2 * slots_.size());
  const size_t i = slotOf(from);
  value_type& e = slots_[i];
  if (e.first.index == 0) {
    e.first = from;
    taken_.push_back(i);
    ++used_;
  }
  return e.second;
}

const RemapTable::value_type* RemapTable::find(ObjectId from) const {
  if (slots_.empty() || from.index == 0) return nullptr;
  const value_type& e = slots_[slotOf(from)];
  return e.first.index == 0 ? nullptr : &e;
}

}  // namespace cf
