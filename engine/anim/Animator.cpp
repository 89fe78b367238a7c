#include "engine/anim/Animator.h"

#include <algorithm>
#include <set>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/anim/StateBehaviourRegistry.h"
#include "engine/audio/Audio.h"
#include "engine/audio/SoundPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/core/Runtime.h"
#include "engine/io/Log.h"
#include "engine/time/Clock.h"

namespace cf {

CF_COMPONENT(Animator) { t.field("controller", &Animator::controller); }

namespace {

// Bits, so one binding can collect the channels of several tracks: position and scale keys give 1
// | 4 = 5.
enum Channel : uint8_t { kPosition = 1, kRotation = 2, kScale = 4 };

const char* typeWord(ParameterType t) {
  switch (t) {
    case ParameterType::Bool: return "bool";
    case ParameterType::Float: return "float";
    case ParameterType::Int: return "int";
    case ParameterType::Trigger: return "trigger";
  }
  return "?";
}

}  // namespace

// One slot per controller parameter, at the same index; the parameter's type decides which field
// counts.
struct Animator::ParamValue {
  float f = 0;
  int i = 0;
  bool b = false;  // bools and triggers
};

// One child posed by part tracks, with the pose it had before any clip touched it.
struct Animator::Binding {
  std::string path;
  uint8_t channels = 0;
  Ref<GameObject> target;
  GameObject* now = nullptr;  // target as resetBinding found it, for the rest of that pose
  // `resolved` stays set once the child was found, so a child lost later is not searched for
  // again; `live` is worked out afresh for each pose.
  bool resolved = false, missingLogged = false, live = false;
  Vec3 restPosition{0}, restScale{1};
  Quat restRotation{1, 0, 0, 0};
  // Working pose: starts at rest each frame, takes the layers' blends in turn and is then copied
  // to the target.
  Vec3 position{0}, scale{1};
  Quat rotation{1, 0, 0, 0};
};

struct Animator::Impl {
  using Value = ParamValue;
  using Binding = Animator::Binding;

  struct LayerRun {
    // -1 marks a layer without states, which is neither stepped nor posed.
    int state = -1;
    bool entered = false;  // the state's enter steps have run
    double clipTime = 0;   // clip seconds played in the state (speed applied), counting loops
    // Time in the state without its speed: after 2 s at speed 0.5 this is 2 and clipTime is 1.
    double seconds = 0;
    float weight = 1;
    std::vector<std::vector<std::unique_ptr<StateMachineBehaviour>>> behaviours;  // per state
  };

  std::shared_ptr<AnimatorController> ctrl;  // what the state below was built for
  // Goes up with each rebuild, so a pass notices a controller that was swapped out and back,
  // although the pointer matches again.
  uint64_t generation = 0;
  std::vector<Value> params;
  std::vector<LayerRun> layers;
  std::vector<Binding> bindings;
  std::vector<std::vector<int>> trackBinding;  // [clip][track] -> binding
  std::set<std::string, std::less<>> warned;     // parameter and layer names warned about
  std::set<std::string, std::less<>> unhandled;  // events nobody handles, logged once

  void rebuild(const std::shared_ptr<AnimatorController>& c);
  void bindTracks();
  int bindingFor(const std::string& path);
};

// Drops all run state, parameter values included, and puts each layer at its default state. The
// enter steps wait for the next stepLayer, so a getter that causes a rebuild does not run state
// behaviours. A null controller leaves the lists empty.
void Animator::Impl::rebuild(const std::shared_ptr<AnimatorController>& c) {
  ++generation;
  ctrl = c;
  params.clear();
  layers.clear();
  bindings.clear();
  trackBinding.clear();
  if (!ctrl) return;
  for (const AnimatorParameter& p : ctrl->parameters) params.push_back({p.defaultFloat, p.defaultInt, p.defaultBool});
  for (size_t i = 0; i < ctrl->layers.size(); ++i) {
    const AnimatorLayer& def = ctrl->layers[i];
    LayerRun run;
    run.state = def.states.empty() ? -1 : def.defaultState;
    run.weight = i == 0 ? 1.0f : def.weight;
    // One list per state, even if empty, because callBehaviours indexes by state.
    run.behaviours.resize(def.states.size());
    for (size_t s = 0; s < def.states.size(); ++s)
      for (const std::string& name : def.states[s].behaviours)
        if (auto b = makeStateBehaviour(name)) run.behaviours[s].push_back(std::move(b));
    layers.push_back(std::move(run));
  }
  bindTracks();
}

void Animator::Impl::bindTracks() {
  trackBinding.resize(ctrl->clips.size());
  for (size_t c = 0; c < ctrl->clips.size(); ++c) {
    for (const PartTrack& track : ctrl->clips[c].tracks) {
      // Kept as an index, not a pointer, because bindingFor may grow the vector and move its
      // elements.
      const int b = bindingFor(track.path);
      bindings[size_t(b)].channels |= (track.position.empty() ? 0 : kPosition) | (track.rotation.empty() ? 0 : kRotation) |
                                      (track.scale.empty() ? 0 : kScale);
      // Pushed in track order, so blendClip can use the track's own index to look up the binding.
      trackBinding[c].push_back(b);
    }
  }
}

// Tracks with the same path share a binding, in whatever clip they are; that is what lets layers
// blend on one child.
int Animator::Impl::bindingFor(const std::string& path) {
  for (size_t i = 0; i < bindings.size(); ++i)
    if (bindings[i].path == path) return int(i);
  Binding b;
  b.path = path;
  bindings.push_back(std::move(b));
  return int(bindings.size() - 1);
}

Animator::Animator() = default;
Animator::~Animator() = default;

// Public calls reach the run state through here, which builds it on first use and again after
// `controller` is assigned another pointer. The step functions read impl_ directly, since a
// rebuild in the middle of a pass would invalidate the layer references they hold.
Animator::Impl& Animator::state() const {
  if (!impl_) impl_ = std::make_unique<Impl>();
  if (impl_->ctrl != controller) impl_->rebuild(controller);
  return *impl_;
}

void Animator::awake() {
  if (Runtime::hasCurrent()) Runtime::current().service<AnimatorSystem>().add(*this);
  state();
}

// ---- parameters ----------------------------------------------------------------

void Animator::warnOnce(std::string_view key, const std::string& message) const {
  // Keyed by name alone: a name already reported as unknown is not reported again for a wrong
  // type.
  Impl& s = state();
  if (s.warned.find(key) != s.warned.end()) return;
  s.warned.emplace(key);
  log::warnf("Animator on {}: {}", gameObject().path(), message);
}

// The pointer is into the run state's list and holds only until the next rebuild. On null the
// warning has been given, so setters do nothing and getters return false or 0.
Animator::ParamValue* Animator::parameter(std::string_view name, ParameterType wanted) const {
  Impl& s = state();
  const int i = s.ctrl ? s.ctrl->findParameter(name) : -1;
  if (i < 0) {
    warnOnce(name, "unknown parameter \"" + std::string(name) + "\"");
    return nullptr;
  }
  const ParameterType type = s.ctrl->parameters[size_t(i)].type;
  // A trigger passes as a bool, so setBool and getBool work on it; setTrigger on a plain bool is
  // refused.
  const bool fits = type == wanted || (wanted == ParameterType::Bool && type == ParameterType::Trigger);
  if (!fits) {
    warnOnce(name, "parameter \"" + std::string(name) + "\" is a " + typeWord(type) + ", not a " + typeWord(wanted));
    return nullptr;
  }
  return &s.params[size_t(i)];
}

void Animator::setBool(std::string_view name, bool value) {
  if (auto* v = parameter(name, ParameterType::Bool)) v->b = value;
}
void Animator::setFloat(std::string_view name, float value) {
  if (auto* v = parameter(name, ParameterType::Float)) v->f = value;
}
void Animator::setInteger(std::string_view name, int value) {
  if (auto* v = parameter(name, ParameterType::Int)) v->i = value;
}
// The flag outlasts the frame: it waits until a transition that tests it is taken, or until it is
// reset.
void Animator::setTrigger(std::string_view name) {
  if (auto* v = parameter(name, ParameterType::Trigger)) v->b = true;
}
void Animator::resetTrigger(std::string_view name) {
  if (auto* v = parameter(name, ParameterType::Trigger)) v->b = false;
}
bool Animator::getBool(std::string_view name) const {
  const auto* v = parameter(name, ParameterType::Bool);
  return v && v->b;
}
float Animator::getFloat(std::string_view name) const {
  const auto* v = parameter(name, ParameterType::Float);
  return v ? v->f : 0.0f;
}
int Animator::getInteger(std::string_view name) const {
  const auto* v = parameter(name, ParameterType::Int);
  return v ? v->i : 0;
}
// Asks without a warning and whatever the type, unlike the getters.
bool Animator::hasParameter(std::string_view name) const {
  const Impl& s = state();
  return s.ctrl && s.ctrl->findParameter(name) >= 0;
}

// ---- layers and states -----------------------------------------------------------

void Animator::setLayerWeight(int layer, float weight) {
  Impl& s = state();
  if (layer < 0 || layer >= int(s.layers.size())) {
    warnOnce("layer " + std::to_string(layer), "no layer " + std::to_string(layer));
    return;
  }
  // The base layer stays at full weight, so a call for layer 0 changes nothing; on other layers
  // 1.7 becomes 1.
  if (layer > 0) s.layers[size_t(layer)].weight = std::clamp(weight, 0.0f, 1.0f);
}

float Animator::getLayerWeight(int layer) const {
  const Impl& s = state();
  if (layer < 0 || layer >= int(s.layers.size())) return 0;
  return layer == 0 ? 1.0f : s.layers[size_t(layer)].weight;
}

int Animator::layerCount() const { return int(state().layers.size()); }

std::string Animator::currentState(int layer) const {
  const Impl& s = state();
  if (layer < 0 || layer >= int(s.layers.size()) || s.layers[size_t(layer)].state < 0) return "";
  return s.ctrl->layers[size_t(layer)].states[size_t(s.layers[size_t(layer)].state)].name;
}

float Animator::stateTime(int layer) const {
  const Impl& s = state();
  if (layer < 0 || layer >= int(s.layers.size())) return 0;
  return float(s.layers[size_t(layer)].seconds);
}

float Animator::normalizedTime(int layer) const {
  const Impl& s = state();
  if (layer < 0 || layer >= int(s.layers.size())) return 0;
  return float(normalized(size_t(layer)));
}

// A state without a clip counts as a still clip of one second.
double Animator::normalized(size_t layer) const {
  const Impl& s = *impl_;
  const Impl::LayerRun& run = s.layers[layer];
  if (run.state < 0) return 0;
  const int clip = s.ctrl->layers[layer].states[size_t(run.state)].clip;
  // Must be above 0, as it divides the clip time. Whole loops stay in the result: 3 s of a 2 s
  // clip gives 1.5.
  const double length = clip < 0 ? 1.0 : double(s.ctrl->clips[size_t(clip)].length);
  return run.clipTime / length;
}

// ---- the frame -------------------------------------------------------------------

// Handlers may destroy or disable this animator, deactivate its object or swap
// its controller; every step after a call into game code checks this first.
bool Animator::stillRunning(const Pass& pass) const {
  // The reference comes first, because the other checks read members of an animator that may be
  // gone. The generation catches a swap that state() has already rebuilt for, the pointer
  // comparison one that it has not.
  return pass.self.get() != nullptr && !isMarked() && isActiveAndEnabled() && impl_->generation == pass.generation &&
         impl_->ctrl == controller;
}

void Animator::advance(float dt) {
  if (!isActiveAndEnabled() || isMarked()) return;
  Impl& s = state();
  if (!s.ctrl) return;
  const std::shared_ptr<AnimatorController> keep = s.ctrl;  // clips outlive a swap made by a handler
  // Taken after state(), so it carries the generation this frame runs on.
  const Pass pass{Ref<Animator>(this), s.generation};
  // After a false result the layer list may have been rebuilt or destroyed, so nothing of it is
  // touched again.
  for (size_t i = 0; i < s.layers.size(); ++i)
    if (!stepLayer(i, double(dt), pass)) return;
  applyPose();
}

// Runs the enter steps if they are due, plays dt, then takes at most one transition. Time left
// over is not carried on: a state left 0.01 s past its exit time still starts the next one at 0.
bool Animator::stepLayer(size_t layer, double dt, const Pass& pass) {
  if (impl_->layers[layer].state < 0) return true;
  if (!impl_->layers[layer].entered && !enterState(layer, impl_->layers[layer].state, pass)) return false;
  if (!playClip(layer, dt, pass)) return false;
  const int t = pickTransition(layer);
  if (t < 0) return true;
  const AnimatorTransition& tr = impl_->ctrl->layers[layer].transitions[size_t(t)];
  // Cleared before the exit and enter calls, so a trigger that a behaviour sets there survives for
  // a later transition.
  consumeTriggers(tr);
  // Exit comes first because its behaviours are looked up by the old state, which enterState
  // overwrites. `tr` stays valid across the calls because advance holds the controller.
  return exitState(layer, pass) && enterState(layer, tr.to, pass);
}

// Events fire on every layer whatever its weight: a layer held at weight 0 (the
// coconut action before its weight is raised) still runs its clips' events, so
// the game's timing never hangs on when a weight changes.
bool Animator::playClip(size_t layer, double dt, const Pass& pass) {
  Impl::LayerRun& run = impl_->layers[layer];
  const AnimatorState& st = impl_->ctrl->layers[layer].states[size_t(run.state)];
  const double from = run.clipTime;
  // Both clocks move before the events fire, so a handler that asks for the state time gets the
  // end of this step.
  run.seconds += dt;
  run.clipTime += dt * double(st.speed);
  if (st.clip < 0) return true;
  const AnimationClip& clip = impl_->ctrl->clips[size_t(st.clip)];
  // Shifting both ends by the slack makes successive windows meet without overlap. An event at 0.5
  // fires when the clip reaches 0.499995, since 0.500005 is past it, and the next window opens at
  // 0.500005, so it does not fire twice. A speed of 0 or less gives an empty window.
  return clip.forEachEventIn(from + kTimeSlack, run.clipTime + kTimeSlack,
                             [&](const ClipEvent& e) { return fireClipEvent(e, pass); });
}

bool Animator::enterState(size_t layer, int stateIndex, const Pass& pass) {
  Impl::LayerRun& run = impl_->layers[layer];
  // Set before the behaviours run, so they already see the new state at time 0.
  run.state = stateIndex;
  run.entered = true;
  run.clipTime = 0;
  run.seconds = 0;
  if (!callBehaviours(layer, &StateMachineBehaviour::onStateEnter, pass)) return false;
  const AnimatorState& st = impl_->ctrl->layers[layer].states[size_t(stateIndex)];
  if (st.clip < 0) return true;
  for (const ClipEvent& e : impl_->ctrl->clips[size_t(st.clip)].events) {
    // Events at the very start fire here because playClip's first window opens just after the
    // slack. The list is sorted by time, so the first later event ends the search.
    if (e.time > kTimeSlack) break;
    if (!fireClipEvent(e, pass)) return false;
  }
  return true;
}

bool Animator::fireClipEvent(const ClipEvent& e, const Pass& pass) {
  if (!e.sound.empty()) {
    VoiceParams p;
    p.priority = 10;
    Audio::get().play(e.sound, p);
  }
  // An event with only a sound calls no handler, so the pass simply goes on.
  return e.function.empty() || fireEvent(e.function, pass);
}

bool Animator::exitState(size_t layer, const Pass& pass) { return callBehaviours(layer, &StateMachineBehaviour::onStateExit, pass); }

bool Animator::callBehaviours(size_t layer, BehaviourCall call, const Pass& pass) {
  const Impl::LayerRun& run = impl_->layers[layer];
  const auto& list = run.behaviours[size_t(run.state)];
  if (list.empty()) return true;
  // Built once before the loop, so each behaviour of the state is told the same time.
  const AnimatorStateInfo info{impl_->ctrl->layers[layer].states[size_t(run.state)].name, float(normalized(layer))};
  for (size_t i = 0; i < list.size(); ++i) {
    StateMachineBehaviour* b = list[i].get();
    guarded("state behaviour", this, [&] { (b->*call)(*this, info, int(layer)); });
    // Checked before `list` is used again, as a rebuild during the call would have destroyed it.
    if (!stillRunning(pass)) return false;
  }
  return true;
}

// Every component of this object that handles `function` gets it, in order.
bool Animator::fireEvent(const std::string& function, const Pass& pass) {
  bool handled = false;
  const auto& comps = gameObject().components();
  // By index, with the size read each round, so components added by a handler do not upset the
  // loop.
  for (size_t i = 0; i < comps.size(); ++i) {
    Component* c = comps[i].get();
    const ComponentType* type = c->isMarked() ? nullptr : c->type();
    if (!type) continue;
    // A sound player that listens for this event plays and is done; its type's handler table is
    // not consulted as well.
    if (auto* sound = dynamic_cast<SoundPlayer*>(c); sound && sound->listensTo(function)) {
      handled = true;
      sound->Play();
      continue;
    }
    auto it = type->events.find(function);
    if (it == type->events.end()) continue;
    handled = true;
    const auto& handler = it->second;
    guarded("animation event", c, [&] { handler(*c); });
    if (!stillRunning(pass)) return false;
  }
  if (!handled && impl_->unhandled.insert(function).second)
    log::debugf("Animator on {}: no component handles animation event \"{}\"", gameObject().path(), function);
  return true;
}

// Any-state transitions are tried before those of the current state, and list order decides within
// each group. An any-state one at index 5 thus beats one from the current state at index 0.
int Animator::pickTransition(size_t layer) const {
  const Impl& s = *impl_;
  const AnimatorLayer& def = s.ctrl->layers[layer];
  const int current = s.layers[layer].state;
  for (size_t i = 0; i < def.transitions.size(); ++i) {
    const AnimatorTransition& t = def.transitions[i];
    // Without canTransitionToSelf the state already playing is no target; otherwise a condition
    // that stays true would restart it every frame.
    if (t.from == AnimatorTransition::kAnyState && (t.canTransitionToSelf || t.to != current) && transitionHolds(layer, t)) return int(i);
  }
  for (size_t i = 0; i < def.transitions.size(); ++i) {
    const AnimatorTransition& t = def.transitions[i];
    if (t.from == current && transitionHolds(layer, t)) return int(i);
  }
  return -1;
}

bool Animator::transitionHolds(size_t layer, const AnimatorTransition& t) const {
  // Exit time counts in clip lengths: 0.75 of a 2 s clip is met from 1.5 s on. The time is not
  // wrapped, so on a loop it stays met in later rounds.
  if (t.hasExitTime && normalized(layer) + kTimeSlack < double(t.exitTime)) return false;
  // All conditions must hold; with none, the exit time alone decides.
  for (const TransitionCondition& c : t.conditions) {
    const Impl::Value& v = impl_->params[size_t(c.parameter)];
    const bool isInt = impl_->ctrl->parameters[size_t(c.parameter)].type == ParameterType::Int;
    const float n = isInt ? float(v.i) : v.f;
    bool ok = false;
    switch (c.op) {
      case ConditionOp::IsTrue: ok = v.b; break;
      case ConditionOp::IsFalse: ok = !v.b; break;
      case ConditionOp::Greater: ok = n > c.threshold; break;
      case ConditionOp::Less: ok = n < c.threshold; break;
      case ConditionOp::Equals: ok = v.i == int(c.threshold); break;
      case ConditionOp::NotEqual: ok = v.i != int(c.threshold); break;
    }
    if (!ok) return false;
  }
  return true;
}

// Clears only the triggers this transition tests; others stay pending, and plain bools keep their
// value.
void Animator::consumeTriggers(const AnimatorTransition& t) {
  for (const TransitionCondition& c : t.conditions)
    if (impl_->ctrl->parameters[size_t(c.parameter)].type == ParameterType::Trigger) impl_->params[size_t(c.parameter)].b = false;
}

// ---- part tracks ------------------------------------------------------------------

void Animator::applyPose() {
  Impl& s = *impl_;
  for (Impl::Binding& b : s.bindings) resetBinding(b);
  for (size_t i = 0; i < s.layers.size(); ++i) {
    const Impl::LayerRun& run = s.layers[i];
    const float weight = i == 0 ? 1.0f : run.weight;
    if (weight <= 0 || run.state < 0) continue;
    const int clip = s.ctrl->layers[i].states[size_t(run.state)].clip;
    if (clip >= 0) blendClip(size_t(clip), run.clipTime, weight);
  }
  for (Impl::Binding& b : s.bindings) {
    if (!b.live) continue;
    Transform& tr = b.now->transform();
    if (b.channels & kPosition) tr.localPosition = b.position;
    if (b.channels & kRotation) tr.localRotation = b.rotation;
    if (b.channels & kScale) tr.localScale = b.scale;
  }
}

// Finds the child (once; warns once if it is missing) and starts it from its rest pose.
void Animator::resetBinding(Binding& b) {
  GameObject* g = b.target.get();
  if (!g && !b.resolved) {
    g = b.path.empty() ? &gameObject() : gameObject().find(b.path);
    if (g) {
      b.target = Ref<GameObject>(g);
      b.resolved = true;
      b.restPosition = g->transform().localPosition;
      b.restRotation = g->transform().localRotation;
      b.restScale = g->transform().localScale;
    } else if (!b.missingLogged) {
      b.missingLogged = true;
      log::warnf("Animator on {}: no child \"{}\" for the clips' part tracks", gameObject().path(), b.path);
    }
  }
  b.live = g != nullptr && !g->isMarked();
  b.now = g;
  b.position = b.restPosition;
  b.rotation = b.restRotation;
  b.scale = b.restScale;
}

void Animator::blendClip(size_t clipIndex, double clipTime, float weight) {
  Impl& s = *impl_;
  const AnimationClip& clip = s.ctrl->clips[clipIndex];
  const float t = clip.localTime(clipTime);
  for (size_t k = 0; k < clip.tracks.size(); ++k) {
    const PartTrack& track = clip.tracks[k];
    Impl::Binding& b = s.bindings[size_t(s.trackBinding[clipIndex][k])];
    if (!b.live) continue;
    // Blends over what lower layers left: from 2 towards a key value of 4 at weight 0.25 gives
    // 2.5.
    if (!track.position.empty()) b.position = glm::mix(b.position, sampleKeys(track.position, t), weight);
    if (!track.scale.empty()) b.scale = glm::mix(b.scale, sampleKeys(track.scale, t), weight);
    if (!track.rotation.empty()) {
      // Interpolated as angles and only then made a quaternion, so keys from 0 to 360 degrees give
      // a full turn.
      const Quat q = quatFromEuler(sampleKeys(track.rotation, t));
      // At full weight the lower layers' rotation is simply replaced, which is the case for the
      // base layer.
      b.rotation = weight >= 1 ? q : glm::slerp(b.rotation, q, weight);
    }
  }
}

}  // namespace cf
