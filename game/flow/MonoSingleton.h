#pragma once
// Base of the game's service components: T::Instance() finds the one active T
// in the scene or, failing that, makes an object named after the class with a
// fresh T on it. The result is cached until its component is destroyed.
#include <memory>
#include <mutex>
#include <string>
#include <typeinfo>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "engine/io/Log.h"

namespace monoSingleton {
/// Logs the name of the object that holds the instance.
void logFound(const cf::Component& instance);
/// The first component for which `is` holds, as findFirst finds it; nullptr if none.
cf::Component* findFirst(bool (*is)(const cf::Component&));
/// A new object named `name`, kept across loads, holding `component` (awoken now).
void attach(const std::string& name, std::unique_ptr<cf::Component> component);
}  // namespace monoSingleton

template <class T>
class MonoSingleton : public cf::Component {
 public:
  /// The one component of class T (found or made); callers use it unchecked.
  static T& Instance();

  /// The class name used for the made object and the creation log line.
  static std::string ClassName() { return cf::demangle(typeid(T).name()); }

 protected:
  static inline cf::Ref<T> mInstance;
  // Recursive: a made T's awake may itself ask for T::Instance().
  static inline std::recursive_mutex _lock;

 private:
  static T& FindOrMake();
};

template <class T>
T& MonoSingleton<T>::Instance() {
  if (T* cached = mInstance.get()) return *cached;
  T* result = nullptr;
  {
    std::lock_guard<std::recursive_mutex> guard(_lock);
    result = &FindOrMake();
  }
  monoSingleton::logFound(*result);
  return *result;
}

template <class T>
T& MonoSingleton<T>::FindOrMake() {
  auto isT = [](const cf::Component& c) { return cf::detail::componentCast<const T>(&c) != nullptr; };
  if (cf::Component* c = monoSingleton::findFirst(isT)) {
    T* found = cf::detail::componentCast<T>(c);
    mInstance = found;
    return *found;
  }
  const std::string name = ClassName();
  cf::log::info(name + "单例已创建");
  // Cache before awake runs, so a look-up from inside awake finds this one.
  auto component = std::make_unique<T>();
  T& made = *component;
  mInstance = &made;
  monoSingleton::attach(name, std::move(component));
  return made;
}
