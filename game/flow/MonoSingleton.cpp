/*
 * The parts of MonoSingleton that do not depend on T; with them here, the header does without the
 * scene and object headers.
 */
#include "game/flow/MonoSingleton.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace monoSingleton {

void logFound(const cf::Component& instance) { cf::log::info(instance.gameObject().name); }

cf::Component* findFirst(bool (*is)(const cf::Component&)) { return cf::scene().findFirst<cf::Component>(is); }

void attach(const std::string& name, std::unique_ptr<cf::Component> component) {
  cf::GameObject& go = cf::scene().createObject(name);
  // Set before the component is added, because adding it runs awake.
  go.keepAcrossLoads = true;
  go.addComponent(std::move(component));
}

}  // namespace monoSingleton
