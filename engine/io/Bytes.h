#pragma once
// Plain values as their bytes, in this machine's order: for comparisons and
// caches that never leave the machine.
#include <cstdint>
#include <type_traits>
#include <vector>

namespace cf {

template <class T>
void appendBytes(std::vector<std::uint8_t>& out, const T& value) {
  static_assert(std::is_trivially_copyable_v<T>);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&value);
  out.insert(out.end(), bytes, bytes + sizeof(T));
}

}  // namespace cf
