#include "engine/core/Component.h"

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Runtime.h"

namespace cf {

Component::~Component() = default;

void Component::update() {
  // Counting just the first call for a type keeps the count equal to the number of set flags.
  bool& none = detail::noUpdate[typeSlot()];
  if (!none) ++detail::noUpdateCount;
  none = true;
}

// Open addressing over a fixed table, keyed by the type_info's address: giving a
// type its slot, even in a steady frame, allocates nothing.
uint32_t Component::slotOf(const std::type_info& type) {
  // Twice as many entries as slots leaves at least half of them empty, so probing ends.
  constexpr size_t kSize = 2 * detail::kTypeSlots;
  static const std::type_info* keys[kSize];
  static uint32_t slots[kSize];
  static uint32_t used = 0;
  size_t i = (reinterpret_cast<uintptr_t>(&type) >> 4) * 0x9E3779B97F4A7C15ull % kSize;
  for (;; i = (i + 1) % kSize) {
    if (keys[i] == &type) return slots[i];
    if (!keys[i]) break;
  }
  // Slots run from 1 to 511; 0 stays free because typeSlot_ uses it for "not asked yet".
  if (used + 1 >= detail::kTypeSlots) throw std::length_error("more component types than type slots");
  keys[i] = &type;
  slots[i] = ++used;
  return used;
}

Transform& Component::transform() const { return owner_->transform(); }
std::string Component::objectPath() const { return owner_->path(); }
void Component::setObjectActive(bool active) { owner_->setActive(active); }


const ComponentType* Component::type() const { return TypeRegistry::instance().find(typeSlot(), typeid(*this)); }


RoutineHandle Component::startRoutine(Routine routine) { return Runtime::current().scheduler().start(std::move(routine), *this); }
void Component::stopRoutine(RoutineHandle handle) { Runtime::current().scheduler().stop(handle); }
void Component::stopAllRoutines() { Runtime::current().scheduler().stopOwner(id(), true); }

std::string Component::typeName() const {
  const ComponentType* t = type();
  return t ? t->name : demangle(typeid(*this).name());
}

}  // namespace cf
