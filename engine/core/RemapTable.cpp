#include "engine/core/RemapTable.h"

#include <algorithm>

namespace cf {

void RemapTable::clear() {
  for (uint32_t i : taken_) slots_[i] = value_type{};
  taken_.clear();
  others_.clear();
}

ObjectId& RemapTable::add(ObjectId from) {
  if (from.index >= slots_.size()) slots_.resize(std::max<size_t>(size_t(from.index) + 1, 2 * slots_.size()));
  value_type& e = slots_[from.index];
  if (e.first == from) return e.second;
  if (e.first.index == 0) {
    e.first = from;
    taken_.push_back(from.index);
    return e.second;
  }
  for (auto& o : others_)
    if (o.first == from) return o.second;
  others_.push_back({from, ObjectId{}});
  return others_.back().second;
}

const RemapTable::value_type* RemapTable::findOther(ObjectId from) const {
  for (const auto& o : others_)
    if (o.first == from) return &o;
  return nullptr;
}

}  // namespace cf
