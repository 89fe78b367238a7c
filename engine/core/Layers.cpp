/*
 * Maps layer names to indices in one process-wide table that only grows, so an index keeps its
 * meaning once handed out.
 */
#include "engine/core/Layers.h"

#include <vector>

namespace cf::layers {
namespace {
std::vector<std::string>& table() {
  static std::vector<std::string> t{"Default", "TransparentFX", "Ignore Raycast", "Water", "UI", "Texture"};
  return t;
}
}  // namespace

int find(std::string_view name) {
  auto& t = table();
  for (size_t i = 0; i < t.size(); ++i)
    if (t[i] == name) return int(i);
  return -1;
}

int index(std::string_view name) {
  const int i = find(name);
  if (i >= 0) return i;
  auto& t = table();
  // An index is also a bit position in mask(), hence the limit.
  if (t.size() >= 32) return -1;
  t.emplace_back(name);
  return int(t.size() - 1);
}

std::string name(int i) {
  auto& t = table();
  return i >= 0 && size_t(i) < t.size() ? t[size_t(i)] : std::string();
}

unsigned mask(std::initializer_list<std::string_view> names) {
  unsigned m = 0;
  for (auto n : names) {
    const int i = find(n);
    // Unknown names add no bit; "Water" alone gives 1u << 3 = 8.
    if (i >= 0) m |= 1u << unsigned(i);
  }
  return m;
}

}  // namespace cf::layers
