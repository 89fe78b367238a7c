#pragma once
// Named layers of objects ("Default", "Texture", ...), up to 32.
#include <string>
#include <string_view>

namespace cf::layers {

/// Index of a named layer, adding it when new; -1 when the table is full.
int index(std::string_view name);
/// Index of a known layer, or -1.
int find(std::string_view name);
std::string name(int index);
/// Bit mask of the named layers.
unsigned mask(std::initializer_list<std::string_view> names);

}  // namespace cf::layers
