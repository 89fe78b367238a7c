#pragma once
// Animator component: runs a controller asset (parameters, layers, states,
// transitions, clips with events and part tracks) on its object.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"

namespace cf {

class AnimatorController;  // asset, see AnimatorController.h
struct AnimatorTransition;
enum class ParameterType;
class Animator;

/// What a state behaviour is told about the state.
struct AnimatorStateInfo {
  std::string name;
  float normalizedTime = 0;  ///< clip seconds played / clip length, counting loops
};

/// Attached to a state in the controller asset (by registered name).
class StateMachineBehaviour {
 public:
  virtual ~StateMachineBehaviour() = default;
  virtual void onStateEnter(Animator&, const AnimatorStateInfo&, int /*layerIndex*/) {}
  virtual void onStateExit(Animator&, const AnimatorStateInfo&, int /*layerIndex*/) {}
};

/// Registers a behaviour class under a name usable in controller assets.
void registerStateBehaviour(std::string name, std::unique_ptr<StateMachineBehaviour> (*make)());
#define CF_STATE_BEHAVIOUR(Type)                                                                     \
  [[maybe_unused]] static const bool cfBehaviour_##Type = (::cf::registerStateBehaviour(             \
      #Type, [] { return std::unique_ptr<::cf::StateMachineBehaviour>(new Type()); }), true)

/// Runs in the runtime's Phase::Animators (AnimatorSystem). Events fire on the
/// components of this object that register a handler of the event's name.
/// Setting `controller` to another asset restarts the animator with its defaults.
struct ClipEvent;

class Animator : public Component {
 public:
  std::shared_ptr<AnimatorController> controller;

  void awake() override;

  /// Parameters by name; an unknown name or the wrong type warns once and is ignored.
  void setBool(std::string_view name, bool value);
  void setFloat(std::string_view name, float value);
  void setInteger(std::string_view name, int value);
  void setTrigger(std::string_view name);
  void resetTrigger(std::string_view name);
  bool getBool(std::string_view name) const;
  float getFloat(std::string_view name) const;
  int getInteger(std::string_view name) const;
  bool hasParameter(std::string_view name) const;

  /// Clamped to 0..1; layer 0 always stays at 1.
  void setLayerWeight(int layer, float weight);
  float getLayerWeight(int layer) const;
  int layerCount() const;

  /// Name of the current state of a layer ("" if none).
  std::string currentState(int layer = 0) const;
  /// Seconds spent in the current state of a layer.
  float stateTime(int layer = 0) const;
  /// Clip seconds played in the current state / clip length, counting loops.
  float normalizedTime(int layer = 0) const;

  /// Advances by `dt` seconds of game time. Per layer: the state's clip time and
  /// the events it passes, then at most one transition (the new state starts at
  /// time 0 and fires its time-0 events); then the part tracks pose the children.
  /// Does nothing while disabled or on an inactive object.
  void advance(float dt);

  struct Impl;
  Animator();
  ~Animator() override;

 private:
  struct ParamValue;
  struct Binding;
  /// One advance: who runs it and which build of the state it started on.
  struct Pass {
    Ref<Animator> self;
    uint64_t generation;
  };
  using BehaviourCall = void (StateMachineBehaviour::*)(Animator&, const AnimatorStateInfo&, int);

  Impl& state() const;
  void warnOnce(std::string_view key, const std::string& message) const;
  ParamValue* parameter(std::string_view name, ParameterType wanted) const;
  double normalized(size_t layer) const;
  bool stillRunning(const Pass& pass) const;
  bool stepLayer(size_t layer, double dt, const Pass& pass);
  bool playClip(size_t layer, double dt, const Pass& pass);
  bool enterState(size_t layer, int stateIndex, const Pass& pass);
  bool exitState(size_t layer, const Pass& pass);
  bool callBehaviours(size_t layer, BehaviourCall call, const Pass& pass);
  bool fireEvent(const std::string& function, const Pass& pass);
  bool fireClipEvent(const ClipEvent& e, const Pass& pass);
  int pickTransition(size_t layer) const;
  bool transitionHolds(size_t layer, const AnimatorTransition& t) const;
  void consumeTriggers(const AnimatorTransition& t);
  void applyPose();
  void resetBinding(Binding& b);
  void blendClip(size_t clipIndex, double clipTime, float weight);

  mutable std::unique_ptr<Impl> impl_;
};

template <> struct AssetKind<AnimatorController> {
  static constexpr const char* kind = "animator";
};

}  // namespace cf
