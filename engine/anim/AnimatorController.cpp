#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <initializer_list>
#include <nlohmann/json.hpp>

#include "engine/anim/StateBehaviourRegistry.h"
#include "engine/core/Reflect.h"

namespace cf {

// Linear search that gives the first exact match, or -1. Default states and transitions store this
// position, so reordering or erasing states after they are parsed would make them point at the
// wrong state.
int AnimatorLayer::findState(std::string_view stateName) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == stateName) return int(i);
  return -1;
}

// Looks in the map built by index(), not in the list itself, so a parameter added since the last
// index() is not found. The result is a position in `parameters`, or -1.
int AnimatorController::findParameter(std::string_view n) const {
  auto it = parameterIndex_.find(n);
  return it == parameterIndex_.end() ? -1 : it->second;
}

// Depends on index() in the same way as findParameter; a clip that failed to parse is in neither
// the list nor the map and gives -1.
int AnimatorController::findClip(std::string_view n) const {
  auto it = clipIndex_.find(n);
  return it == clipIndex_.end() ? -1 : it->second;
}

// Call again after changing either list. Both maps are cleared first, so repeated calls are fine
// and no entry survives with an outdated position.
void AnimatorController::index() {
  parameterIndex_.clear();
  clipIndex_.clear();
  for (size_t i = 0; i < parameters.size(); ++i) parameterIndex_.emplace(parameters[i].name, int(i));
  for (size_t i = 0; i < clips.size(); ++i) clipIndex_.emplace(clips[i].name, int(i));
}

namespace {

using Json = nlohmann::json;

std::string kindOf(const Json& j) { return detail::jsonTypeName(j); }
std::string inQuotes(std::string_view s) { return "\"" + std::string(s) + "\""; }
// Builds the paths used in reports: "events" and 2 give "events[2]". Indices count from 0.
std::string indexed(const std::string& base, size_t i) { return base + "[" + std::to_string(i) + "]"; }

// Reads a controller file into `out`, reporting every problem; parts in error
// are left out so that what remains still runs.
class ControllerParser {
 public:
  // Both arguments are held by reference, so the controller and the report callback must outlive
  // the parser.
  ControllerParser(AnimatorController& out, const AssetReport& report) : c_(out), report_(report) {}

  void parse(const Json& data) {
    // error() returns void, so `return error(...)` reports and leaves in one statement. The
    // functions that return bool use `return error(...), false` for the same purpose.
    if (!data.is_object()) return error("", "", "expects an animator controller object, got " + kindOf(data));
    unknownFields(data, {"parameters", "layers", "clips"}, "");
    if (data.contains("parameters")) parseParameters(data["parameters"]);
    c_.index();
    if (data.contains("clips")) parseClips(data["clips"]);
    // Must come after the clips and before the layers: states look clips up through the map, and
    // without this rebuild each clip name in a state would be reported as unknown.
    c_.index();
    // Leaves early with an empty layer list; parameters and clips read so far stay in the
    // controller.
    if (!data.contains("layers")) return error("", "layers", "missing: a controller needs at least one layer");
    parseLayers(data["layers"]);
  }

 private:
  void error(const std::string& object, const std::string& field, const std::string& message) {
    // An empty callback is allowed; problems are then dropped silently and parsing behaves the
    // same.
    if (report_) report_(object, field, message);
  }

  // Reports unexpected keys without rejecting the object, so a misspelt optional field shows up as
  // an error while its default applies. `obj` must be a JSON object, since key() throws on other
  // kinds; callers check that first.
  void unknownFields(const Json& obj, std::initializer_list<std::string_view> known, const std::string& object) {
    for (auto it = obj.begin(); it != obj.end(); ++it)
      if (std::find(known.begin(), known.end(), it.key()) == known.end()) error(object, it.key(), "unknown field");
  }

  // ---- parameters ----

  void parseParameters(const Json& j) {
    if (!j.is_object()) return error("", "parameters", "expects an object of parameters, got " + kindOf(j));
    // nlohmann::json keeps object keys sorted, so parameter indices follow name order, not file
    // order: "speed" written before "jump" still gives jump 0 and speed 1.
    for (auto it = j.begin(); it != j.end(); ++it) parseParameter(it.key(), it.value());
  }

  // The parameter is added on the last line, so an early return drops it. Conditions that name it
  // are then reported as unknown and their transitions are dropped too.
  void parseParameter(const std::string& name, const Json& j) {
    const std::string object = "parameters." + name;
    if (!j.is_object()) return error(object, "", "expects {\"type\": ...}, got " + kindOf(j));
    unknownFields(j, {"type", "default"}, object);
    AnimatorParameter p;
    p.name = name;
    const Json type = j.value("type", Json());
    if (!type.is_string()) return error(object, "type", "expects \"bool\", \"float\", \"int\" or \"trigger\", got " + kindOf(type));
    const std::string t = type.get<std::string>();
    // A missing default and an explicit null look the same here, and both mean false or 0.
    const Json def = j.value("default", Json());
    if (t == "bool") {
      p.type = ParameterType::Bool;
      if (!def.is_null() && !def.is_boolean()) return error(object, "default", "expects a bool, got " + kindOf(def));
      // The type test comes first because get<bool>() throws on null.
      p.defaultBool = def.is_boolean() && def.get<bool>();
    } else if (t == "float") {
      p.type = ParameterType::Float;
      if (!def.is_null() && !def.is_number()) return error(object, "default", "expects a number, got " + kindOf(def));
      p.defaultFloat = def.is_number() ? def.get<float>() : 0.0f;
    } else if (t == "int") {
      p.type = ParameterType::Int;
      // Goes by how the number is written: 3 is accepted, 3.0 is a floating-point value and is
      // refused. Float parameters accept both.
      if (!def.is_null() && !def.is_number_integer()) return error(object, "default", "expects an integer, got " + kindOf(def));
      p.defaultInt = def.is_number_integer() ? def.get<int>() : 0;
    } else if (t == "trigger") {
      p.type = ParameterType::Trigger;
      // A default on a trigger, even false, drops the parameter.
      if (!def.is_null()) return error(object, "default", "a trigger has no default");
    } else {
      return error(object, "type", "unknown parameter type " + inQuotes(t) + " (known: bool, float, int, trigger)");
    }
    c_.parameters.push_back(std::move(p));
  }

  // ---- clips ----

  void parseClips(const Json& j) {
    if (!j.is_object()) return error("", "clips", "expects an object of clips, got " + kindOf(j));
    for (auto it = j.begin(); it != j.end(); ++it) {
      AnimationClip clip;
      clip.name = it.key();
      if (parseClip(it.value(), "clips." + it.key(), clip)) c_.clips.push_back(std::move(clip));
    }
  }

  // False means the clip is dropped, which happens for a non-object or an unusable length. Bad
  // loop, event or track entries are reported but the clip stays, so states that use it still
  // resolve.
  bool parseClip(const Json& j, const std::string& object, AnimationClip& clip) {
    if (!j.is_object()) return error(object, "", "expects a clip object, got " + kindOf(j)), false;
    unknownFields(j, {"length", "loop", "events", "tracks"}, object);
    const Json length = j.value("length", Json());
    if (!length.is_number()) return error(object, "length", "expects a number of seconds, got " + kindOf(length)), false;
    clip.length = length.get<float>();
    // Written as a negated test so that NaN fails as well. Normalized time divides by the length,
    // so zero must not get through.
    if (!(clip.length > 0)) return error(object, "length", "must be greater than 0"), false;
    const Json loop = j.value("loop", Json(false));
    if (!loop.is_boolean()) error(object, "loop", "expects a bool, got " + kindOf(loop));
    else clip.loop = loop.get<bool>();
    // Events and tracks are checked against clip.length, so it has to be set before these calls.
    if (j.contains("events")) parseEvents(j["events"], object, clip);
    if (j.contains("tracks")) parseTracks(j["tracks"], object, clip);
    return true;
  }

  // A bad event is skipped on its own; the others in the list are kept.
  void parseEvents(const Json& j, const std::string& object, AnimationClip& clip) {
    if (!j.is_array()) return error(object, "events", "expects a list, got " + kindOf(j));
    for (size_t i = 0; i < j.size(); ++i) {
      const std::string field = indexed("events", i);
      const Json& e = j[i];
      if (!e.is_object()) {
        error(object, field, "expects {\"time\": seconds, \"function\": name}, got " + kindOf(e));
        continue;
      }
      unknownFields(e, {"time", "function", "sound"}, object + "." + field);
      const Json time = e.value("time", Json());
      const Json fn = e.value("function", Json());
      const Json sound = e.value("sound", Json());
      // Tests for presence, not for a usable value, so "sound": null counts as given and is
      // refused below.
      const bool hasSound = e.contains("sound");
      const std::string prefix = "sound:";
      // The chain stops at an event's first problem. Both clip ends are allowed: with length 1.5,
      // times 0 and 1.5 pass and 1.6 fails. An event needs a function, a sound or both; a function
      // may be left out if a sound is given, and is then stored as "". The sound must start with
      // the prefix and have text after it: "sound:Step" is stored as "Step", while a bare "sound:"
      // is refused.
      if (!time.is_number()) error(object, field + ".time", "expects a number, got " + kindOf(time));
      else if (time.get<float>() < 0 || time.get<float>() > clip.length) error(object, field + ".time", "must lie within the clip (0 to its length)");
      else if ((e.contains("function") || !hasSound) && (!fn.is_string() || fn.get<std::string>().empty()))
        error(object, field + ".function", "expects a function name, got " + kindOf(fn));
      else if (hasSound && (!sound.is_string() || sound.get<std::string>().rfind(prefix, 0) != 0 || sound.get<std::string>().size() == prefix.size()))
        error(object, field + ".sound", "expects \"sound:Name\", got " + (sound.is_string() ? inQuotes(sound.get<std::string>()) : kindOf(sound)));
      else
        clip.events.push_back({time.get<float>(), fn.is_string() ? fn.get<std::string>() : std::string(),
                               hasSound ? sound.get<std::string>().substr(prefix.size()) : std::string()});
    }
    // Events may be listed in any order. The sort is stable, so events sharing a time keep their
    // file order: times 0.5, 0.2, 0.5 become 0.2, then the two 0.5 events as written.
    std::stable_sort(clip.events.begin(), clip.events.end(), [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
  }

  void parseTracks(const Json& j, const std::string& object, AnimationClip& clip) {
    if (!j.is_array()) return error(object, "tracks", "expects a list, got " + kindOf(j));
    for (size_t i = 0; i < j.size(); ++i) {
      PartTrack track;
      if (parseTrack(j[i], object, indexed("tracks", i), clip.length, track)) clip.tracks.push_back(std::move(track));
    }
  }

  // One bad channel drops the whole track, so a part is not animated with half its data. A channel
  // that is absent simply leaves its key list empty.
  bool parseTrack(const Json& j, const std::string& object, const std::string& field, float length, PartTrack& track) {
    if (!j.is_object()) return error(object, field, "expects a track object, got " + kindOf(j)), false;
    unknownFields(j, {"path", "position", "rotation", "scale"}, object + "." + field);
    const Json path = j.value("path", Json());
    if (!path.is_string()) return error(object, field + ".path", "expects a child path such as \"Body/ArmL\", got " + kindOf(path)), false;
    track.path = path.get<std::string>();
    bool ok = true;
    // `&=` does not short-circuit, so all given channels are read and problems in several of them
    // are reported in one load.
    if (j.contains("position")) ok &= parseKeys(j["position"], object, field + ".position", length, track.position);
    if (j.contains("rotation")) ok &= parseKeys(j["rotation"], object, field + ".rotation", length, track.rotation);
    if (j.contains("scale")) ok &= parseKeys(j["scale"], object, field + ".scale", length, track.scale);
    return ok;
  }

  // Appends to `out`, which must start empty, and stops at the first bad key. Keys read before it
  // remain in `out`, which is harmless because the caller then discards the track. An empty list
  // is accepted.
  bool parseKeys(const Json& j, const std::string& object, const std::string& field, float length, std::vector<Vec3Key>& out) {
    if (!j.is_array()) return error(object, field, "expects a list of [time, [x, y, z]] keys, got " + kindOf(j)), false;
    for (size_t i = 0; i < j.size(); ++i) {
      const Json& k = j[i];
      const std::string at = indexed(field, i);
      // The size tests must come before the element access, as indexing a const array out of range
      // is unchecked.
      if (!k.is_array() || k.size() != 2 || !k[0].is_number() || !k[1].is_array() || k[1].size() != 3 ||
          !std::all_of(k[1].begin(), k[1].end(), [](const Json& v) { return v.is_number(); }))
        return error(object, at, "expects [time, [x, y, z]], got " + k.dump()), false;
      Vec3Key key{k[0].get<float>(), Vec3(k[1][0].get<float>(), k[1][1].get<float>(), k[1][2].get<float>())};
      if (key.time < 0 || key.time > length) return error(object, at, "key time must lie within the clip (0 to its length)"), false;
      // Unlike events, keys are not sorted, so the file must list them in order. Equal times are
      // allowed: 0, 0.5, 0.5, 1 passes, while 0, 0.5, 0.4 is refused.
      if (!out.empty() && key.time < out.back().time) return error(object, at, "key times must not go backwards"), false;
      out.push_back(key);
    }
    return true;
  }

  // ---- layers ----

  void parseLayers(const Json& j) {
    if (!j.is_array() || j.empty()) return error("", "layers", "expects a non-empty list of layers, got " + kindOf(j));
    for (size_t i = 0; i < j.size(); ++i) parseLayer(j[i], i);
  }

  // States come before the default and the transitions, because both resolve names with
  // layer.findState(). Each path ends in keep(), even for a non-object.
  void parseLayer(const Json& j, size_t i) {
    const std::string object = indexed("layers", i);
    AnimatorLayer layer;
    // Also serves as the fallback when "name" is missing or not a string; the second layer becomes
    // "Layer 1".
    layer.name = "Layer " + std::to_string(i);
    if (!j.is_object()) {
      error(object, "", "expects a layer object, got " + kindOf(j));
      return keep(std::move(layer));
    }
    unknownFields(j, {"name", "weight", "default", "states", "transitions"}, object);
    const Json name = j.value("name", Json(layer.name));
    if (!name.is_string()) error(object, "name", "expects a string, got " + kindOf(name));
    else layer.name = name.get<std::string>();
    parseWeight(j, object, i, layer);
    parseStates(j.value("states", Json()), object, layer);
    parseDefault(j.value("default", Json()), object, layer);
    if (j.contains("transitions")) parseTransitions(j["transitions"], object, layer);
    keep(std::move(layer));
  }

  // Layers keep their indices even when broken, so code that sets layer 1's
  // weight still reaches layer 1.
  void keep(AnimatorLayer layer) { c_.layers.push_back(std::move(layer)); }

  // Layer 0 ends at 1 for any number given: 0.4 there becomes 1 without a report. On other layers
  // an out-of-range number is reported and clamped, so 1.7 becomes 1. A non-number leaves the
  // layer's initial weight.
  void parseWeight(const Json& j, const std::string& object, size_t i, AnimatorLayer& layer) {
    const Json w = j.value("weight", Json(i == 0 ? 1.0 : 0.0));
    if (!w.is_number()) return error(object, "weight", "expects a number from 0 to 1, got " + kindOf(w));
    const float v = w.get<float>();
    if (v < 0 || v > 1) error(object, "weight", "must be from 0 to 1");
    layer.weight = i == 0 ? 1.0f : std::clamp(v, 0.0f, 1.0f);
  }

  void parseStates(const Json& j, const std::string& object, AnimatorLayer& layer) {
    if (!j.is_object() || j.empty()) return error(object, "states", "expects a non-empty object of states, got " + kindOf(j));
    // Keys arrive sorted, so state indices follow name order. A refused state takes no index, and
    // a default or transition naming it is then reported as an unknown state.
    for (auto it = j.begin(); it != j.end(); ++it) {
      AnimatorState s;
      s.name = it.key();
      if (parseState(it.value(), object + ".states." + it.key(), s)) layer.states.push_back(std::move(s));
    }
  }

  // Only an unusable name or a non-object drops the state. Problems in its fields are reported and
  // the state stays, so transitions to it still resolve.
  bool parseState(const Json& j, const std::string& object, AnimatorState& s) {
    // "any" is the wildcard for a transition's "from", and "" is what Animator::currentState
    // returns when there is no state, so neither can name a real one.
    if (s.name == "any" || s.name.empty()) return error(object, "", "\"any\" and \"\" are not usable state names"), false;
    if (!j.is_object()) return error(object, "", "expects a state object, got " + kindOf(j)), false;
    unknownFields(j, {"clip", "speed", "behaviours"}, object);
    const Json clip = j.value("clip", Json());
    // A state without a clip is valid. An unknown name is reported and leaves s.clip at -1, the
    // failed lookup's result.
    if (!clip.is_null()) {
      if (!clip.is_string()) error(object, "clip", "expects a clip name, got " + kindOf(clip));
      else if ((s.clip = c_.findClip(clip.get<std::string>())) < 0) error(object, "clip", "unknown clip " + inQuotes(clip.get<std::string>()));
    }
    const Json speed = j.value("speed", Json(1.0));
    // Speed 0 is allowed. A refused speed leaves the state's initial value in place.
    if (!speed.is_number() || speed.get<float>() < 0) error(object, "speed", "expects a number of at least 0, got " + speed.dump());
    else s.speed = speed.get<float>();
    if (j.contains("behaviours")) parseBehaviours(j["behaviours"], object, s);
    return true;
  }

  // Names are checked against the registry at load time, so a behaviour class must be registered
  // before a controller that uses it is loaded. Accepted names keep their file order.
  void parseBehaviours(const Json& j, const std::string& object, AnimatorState& s) {
    if (!j.is_array()) return error(object, "behaviours", "expects a list of behaviour names, got " + kindOf(j));
    for (size_t i = 0; i < j.size(); ++i) {
      const std::string field = indexed("behaviours", i);
      if (!j[i].is_string()) error(object, field, "expects a behaviour name, got " + kindOf(j[i]));
      else if (!isStateBehaviour(j[i].get<std::string>())) error(object, field, "unknown state behaviour " + inQuotes(j[i].get<std::string>()));
      else s.behaviours.push_back(j[i].get<std::string>());
    }
  }

  void parseDefault(const Json& j, const std::string& object, AnimatorLayer& layer) {
    // Silent because parseStates has already reported why no state is left; a second error would
    // only repeat the cause.
    if (layer.states.empty()) return;
    // The default is required: a missing one arrives as null and is reported. On failure the layer
    // keeps its initial defaultState.
    if (!j.is_string()) return error(object, "default", "expects the name of the starting state, got " + kindOf(j));
    const int s = layer.findState(j.get<std::string>());
    if (s < 0) return error(object, "default", "unknown state " + inQuotes(j.get<std::string>()));
    layer.defaultState = s;
  }

  // ---- transitions ----

  void parseTransitions(const Json& j, const std::string& object, AnimatorLayer& layer) {
    if (!j.is_array()) return error(object, "transitions", "expects a list, got " + kindOf(j));
    // Kept transitions stay in file order. Reports use the file's index, which differs from the
    // stored position once an earlier transition was dropped.
    for (size_t i = 0; i < j.size(); ++i) {
      AnimatorTransition t;
      if (parseTransition(j[i], indexed(object + ".transitions", i), layer, t)) layer.transitions.push_back(std::move(t));
    }
  }

  // Collects failures in `ok` instead of leaving at once, so one load reports several problems. A
  // faulty state, exit time or condition drops the whole transition, since without that part it
  // would follow different rules from those written.
  bool parseTransition(const Json& j, const std::string& object, const AnimatorLayer& layer, AnimatorTransition& t) {
    if (!j.is_object()) return error(object, "", "expects a transition object, got " + kindOf(j)), false;
    unknownFields(j, {"from", "to", "conditions", "exitTime", "canTransitionToSelf"}, object);
    // "any" is accepted for the source but not for the target, which must be a real state.
    bool ok = stateRef(j.value("from", Json()), object, "from", layer, true, t.from);
    ok &= stateRef(j.value("to", Json()), object, "to", layer, false, t.to);
    const Json exit = j.value("exitTime", Json());
    // Missing and null both mean no exit time. Values above 1 are valid because normalized time
    // counts loops: 2.5 is halfway through the third play.
    if (!exit.is_null() && (!exit.is_number() || exit.get<float>() < 0)) {
      ok = false;
      error(object, "exitTime", "expects a normalized time of at least 0 (1 is the clip's end) or null, got " + exit.dump());
    } else if (exit.is_number()) {
      t.hasExitTime = true;
      t.exitTime = exit.get<float>();
    }
    const Json self = j.value("canTransitionToSelf", Json(false));
    // A wrong type here does not clear `ok`; the transition is kept with its initial setting.
    if (!self.is_boolean()) error(object, "canTransitionToSelf", "expects a bool, got " + kindOf(self));
    else t.canTransitionToSelf = self.get<bool>();
    const Json conds = j.value("conditions", Json::array());
    if (!conds.is_array()) return error(object, "conditions", "expects a list of conditions, got " + kindOf(conds)), false;
    for (size_t i = 0; i < conds.size(); ++i) {
      TransitionCondition c;
      if (parseCondition(conds[i], object, indexed("conditions", i), c)) t.conditions.push_back(c);
      else ok = false;
    }
    // With neither conditions nor an exit time nothing would govern when the transition fires.
    // Testing `ok` first avoids this extra message when, say, a bad exitTime was already reported.
    if (ok && conds.empty() && !t.hasExitTime) return error(object, "conditions", "a transition needs conditions or an exitTime"), false;
    return ok;
  }

  // Writes a state index or kAnyState to `out`. The wildcard cannot clash with a real state,
  // because parseState refuses that name. Where it is not allowed, "any" goes through the normal
  // lookup and is reported as unknown.
  bool stateRef(const Json& j, const std::string& object, const char* field, const AnimatorLayer& layer, bool anyAllowed, int& out) {
    if (!j.is_string()) return error(object, field, "expects a state name, got " + kindOf(j)), false;
    const std::string s = j.get<std::string>();
    if (anyAllowed && s == "any") return out = AnimatorTransition::kAnyState, true;
    out = layer.findState(s);
    if (out < 0) return error(object, field, "unknown state " + inQuotes(s)), false;
    return true;
  }

  bool parseCondition(const Json& j, const std::string& object, const std::string& field, TransitionCondition& c) {
    // Checks the general shape, one to three elements with a name first; the parameter's type then
    // decides which lengths are valid.
    if (!j.is_array() || j.empty() || j.size() > 3 || !j[0].is_string())
      return error(object, field, "expects [\"Name\"], [\"Name\", true|false] or [\"Name\", \">\", value], got " + j.dump()), false;
    const std::string name = j[0].get<std::string>();
    c.parameter = c_.findParameter(name);
    if (c.parameter < 0) return error(object, field, "unknown parameter " + inQuotes(name)), false;
    // The reference stays valid because no parameters are added while layers are being parsed.
    const AnimatorParameter& p = c_.parameters[size_t(c.parameter)];
    switch (p.type) {
      case ParameterType::Trigger:
        if (j.size() != 1) return error(object, field, "trigger " + inQuotes(name) + " takes no value: [\"" + name + "\"]"), false;
        c.op = ConditionOp::IsTrue;
        return true;
      case ParameterType::Bool:
        // ["Grounded"] is short for ["Grounded", true]; ["Grounded", false] gives IsFalse.
        if (j.size() == 1) return c.op = ConditionOp::IsTrue, true;
        if (j.size() != 2 || !j[1].is_boolean()) return error(object, field, "bool " + inQuotes(name) + " expects [\"" + name + "\", true|false]"), false;
        c.op = j[1].get<bool>() ? ConditionOp::IsTrue : ConditionOp::IsFalse;
        return true;
      case ParameterType::Float:
      case ParameterType::Int: return comparison(j, object, field, p, c);
    }
    return false;
  }

  // Floats allow just > and <, while ints also allow == and !=. All mistakes give the same usage
  // text, so the message shows the full accepted form.
  bool comparison(const Json& j, const std::string& object, const std::string& field, const AnimatorParameter& p, TransitionCondition& c) {
    const bool isInt = p.type == ParameterType::Int;
    const std::string usage = std::string(isInt ? "int" : "float") + " " + inQuotes(p.name) + " expects [\"" + p.name + "\", " +
                              (isInt ? "\">\"|\"<\"|\"==\"|\"!=\", integer]" : "\">\"|\"<\", number]");
    if (j.size() != 3 || !j[1].is_string()) return error(object, field, usage), false;
    const std::string op = j[1].get<std::string>();
    if (op == ">") c.op = ConditionOp::Greater;
    else if (op == "<") c.op = ConditionOp::Less;
    else if (isInt && op == "==") c.op = ConditionOp::Equals;
    else if (isInt && op == "!=") c.op = ConditionOp::NotEqual;
    else return error(object, field, usage), false;
    // An int parameter needs an integer literal: 3 passes, 3.0 does not. A float parameter takes
    // either.
    if (isInt ? !j[2].is_number_integer() : !j[2].is_number()) return error(object, field, usage), false;
    // Integers are read as float too, which is exact up to 16777216.
    c.threshold = j[2].get<float>();
    return true;
  }

  AnimatorController& c_;
  const AssetReport& report_;
};

// Assets/animators/<name>.json is the controller <name>.
[[maybe_unused]] const bool controllerKindRegistered = registerAssetKind({
    "animator",
    "animators",
    [](const nlohmann::json& data, const std::string& name, const AssetReport& report) -> std::shared_ptr<void> {
      // Converting to shared_ptr<void> keeps the original deleter, so the controller is still
      // destroyed correctly.
      return AnimatorController::fromJson(data, name, report);
    },
});

}  // namespace

// Does not return null for bad data: at worst the controller has its name and empty lists. Callers
// learn of problems through `report`, not from the result.
std::shared_ptr<AnimatorController> AnimatorController::fromJson(const nlohmann::json& data, const std::string& name,
                                                                 const AssetReport& report) {
  auto c = std::make_shared<AnimatorController>();
  c->name = name;
  ControllerParser(*c, report).parse(data);
  // parse() leaves before its own index() calls when the data is not an object; indexing here
  // makes the maps match the lists on each path.
  c->index();
  return c;
}

}  // namespace cf
