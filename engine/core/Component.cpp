#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Runtime.h"

namespace cf {

Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform(); }

bool Component::isActiveAndEnabled() const { return enabled && owner_ && owner_->activeInHierarchy(); }

const ComponentType* Component::type() const { return TypeRegistry::instance().find(typeid(*this)); }

bool Component::isMarked() const { return marked_ || (owner_ && owner_->isMarked()); }

RoutineHandle Component::startRoutine(Routine routine) { return Runtime::current().scheduler().start(std::move(routine), *this); }
void Component::stopRoutine(RoutineHandle handle) { Runtime::current().scheduler().stop(handle); }
void Component::stopAllRoutines() { Runtime::current().scheduler().stopOwner(id(), true); }

std::string Component::typeName() const {
  const ComponentType* t = type();
  return t ? t->name : demangle(typeid(*this).name());
}

}  // namespace cf
