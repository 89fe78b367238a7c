#pragma once
// The frame loop. One Runtime is current at a time; game code reaches the
// scene, the clocks and the services through it.
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/async/Scheduler.h"
#include "engine/input/Input.h"
#include "engine/time/Clock.h"
#include "engine/tween/Tween.h"

namespace cf {

class Component;
class GameObject;
class Scene;

struct Screen {
  int width = 540;
  int height = 960;
};

/// Steps of a frame that engine services hook into, in frame order.
enum class Phase { Clicks, Taps, Animators, Physics, EndOfFrame, Render, Count };

/// An engine service owned by the runtime (physics world, UI, animators, renderer).
class Service {
 public:
  virtual ~Service() = default;
};

class Runtime {
 public:
  Runtime();
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  static Runtime& current();
  static bool hasCurrent();

  Scene& scene() { return *scene_; }
  Clock& clock() { return clock_; }
  Input& input() { return input_; }
  Screen& screen() { return screen_; }
  TweenManager& tweens() { return tweens_; }
  Scheduler& scheduler() { return *scheduler_; }

  /// One frame: input, clicks, taps, start, update, tweens, routines, wall waits,
  /// animators, physics, end of frame (destroys), render.
  void step(double dt);
  /// Runs every live component's onApplicationQuit.
  void quit();
  /// Focus lost / sent to the background: every live component's onApplicationPause.
  void saveStep();

  /// The service of type T, made on first use with `T(Runtime&)`.
  template <class T> T& service();
  template <class T> T* findService() const;
  /// Registers a hook for a phase; hooks of a phase run in registration order.
  void onPhase(Phase phase, std::function<void()> fn);

  uint64_t frame() const { return clock_.frameCount(); }

 private:
  void runPhase(Phase p);
  bool startsDue();
  const std::vector<Component*>& liveComponents();
  const std::vector<Component*>& updateList();
  void runStarts();
  void runUpdates();
  void broadcast(void (Component::*fn)(), const char* what);

  Clock clock_;
  Input input_;
  Screen screen_;
  std::unique_ptr<Scene> scene_;
  TweenManager tweens_;
  std::unique_ptr<Scheduler> scheduler_;
  std::unordered_map<std::type_index, std::unique_ptr<Service>> services_;
  std::vector<std::type_index> serviceOrder_;
  std::vector<std::function<void()>> phases_[size_t(Phase::Count)];
  std::vector<Component*> scratch_;
  std::vector<uint32_t> scratchSlots_;  // scratch_[i]->typeSlot()
  uint64_t scratchVersion_ = 0;
  bool scratchValid_ = false;
  // The live components whose types may have an update (a subset of scratch_, same order).
  std::vector<Component*> updates_;
  uint64_t updatesVersion_ = 0, updatesLearnt_ = 0;
  bool updatesValid_ = false;
  Runtime* previous_ = nullptr;
};

template <class T>
T& Runtime::service() {
  auto it = services_.find(typeid(T));
  if (it != services_.end()) return static_cast<T&>(*it->second);
  auto s = std::make_unique<T>(*this);
  T& ref = *s;
  services_.emplace(typeid(T), std::move(s));
  serviceOrder_.push_back(typeid(T));
  return ref;
}

template <class T>
T* Runtime::findService() const {
  auto it = services_.find(typeid(T));
  return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
}

// ---- conveniences for game code ----
inline Scene& scene() { return Runtime::current().scene(); }
inline Clock& gameClock() { return Runtime::current().clock(); }
void destroy(GameObject& g);
void destroy(GameObject& g, double seconds);
inline RoutineHandle startRoutine(Routine r) { return Runtime::current().scheduler().start(std::move(r)); }
inline void stopRoutine(RoutineHandle h) { Runtime::current().scheduler().stop(h); }

}  // namespace cf
