#include "engine/core/Component.h"

#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Runtime.h"

namespace cf {

Component::~Component() = default;

uint32_t Component::slotOf(const std::type_info& type) {
  static std::unordered_map<const std::type_info*, uint32_t> slots;
  // Look before inserting: emplace would allocate a node for every new component.
  if (auto it = slots.find(&type); it != slots.end()) return it->second;
  return slots.emplace(&type, uint32_t(slots.size() + 1)).first->second;
}

Transform& Component::transform() const { return owner_->transform(); }


const ComponentType* Component::type() const { return TypeRegistry::instance().find(typeSlot(), typeid(*this)); }


RoutineHandle Component::startRoutine(Routine routine) { return Runtime::current().scheduler().start(std::move(routine), *this); }
void Component::stopRoutine(RoutineHandle handle) { Runtime::current().scheduler().stop(handle); }
void Component::stopAllRoutines() { Runtime::current().scheduler().stopOwner(id(), true); }

std::string Component::typeName() const {
  const ComponentType* t = type();
  return t ? t->name : demangle(typeid(*this).name());
}

}  // namespace cf
