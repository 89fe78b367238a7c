#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"

namespace cf {

Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform(); }

bool Component::isActiveAndEnabled() const { return enabled && owner_ && owner_->activeInHierarchy(); }

const ComponentType* Component::type() const { return TypeRegistry::instance().find(typeid(*this)); }

std::string Component::typeName() const {
  const ComponentType* t = type();
  return t ? t->name : demangle(typeid(*this).name());
}

}  // namespace cf
