#pragma once
// An animator controller asset: parameters, layers of states with transitions,
// and the clips the states play. Referenced from templates as "animator:<name>",
// loaded from Assets/animators/<name>.json:
//
// {
//   "parameters": {
//     "Speed":  {"type": "float", "default": 0},        // float: any number
//     "IsDead": {"type": "bool", "default": false},
//     "Stage":  {"type": "int", "default": 0},          // int: an integer
//     "Attack": {"type": "trigger"}                     // no default
//   },
//   "layers": [                 // "weight" 0..1: layer 0 is always 1, others default to 0
//     {"name": "Base", "weight": 1, "default": "Idle",
//      "states": {
//        "Idle":   {"clip": "idle"},                    // speed 1, no behaviours
//        "Walk":   {"clip": "walk", "speed": 1.5},
//        "Strike": {"clip": "strike", "behaviours": ["OnGetExit"]},
//        "Wait":   {}                                   // no clip: a still 1 s state
//      },
//      "transitions": [                                 // checked in this order
//        {"from": "Idle", "to": "Walk", "conditions": [["Speed", ">", 0.1]]},
//        {"from": "any", "to": "Strike", "conditions": [["Attack"]], "canTransitionToSelf": false},
//        {"from": "Strike", "to": "Idle", "exitTime": 1.0}
//      ]}
//   ],
//   "clips": {
//     "idle": {"length": 1, "loop": true,
//              "events": [{"time": 0.5, "function": "Attack"}],
//              "tracks": [{"path": "Body/ArmL",
//                          "rotation": [[0, [0, 0, 0]], [0.5, [-60, 0, 0]]],
//                          "position": [[0, [0, 1, 0]]],
//                          "scale":    [[0, [1, 1, 1]]]}]}
//   }
// }
//
// Conditions (all must hold):
//   ["Attack"]            trigger set (consumed when the transition fires); for a bool: true
//   ["IsDead", true]      bool is true / false
//   ["Speed", ">", 0.1]   float or int greater than; "<" less than
//   ["Stage", "==", 2]    int equals; "!=" differs (int only)
// "exitTime" (number, or null/absent for none): the transition also needs the
// state's normalized time (clip seconds played / clip length, counting loops)
// to have reached it; 1.0 is the end of the clip's first play. A transition
// needs conditions, an exitTime, or both. "from": "any" transitions are checked
// before those of the current state and, unless "canTransitionToSelf" is true,
// never fire into the state they would leave. "any" is not a valid state name.
// Track keys are [time, [x, y, z]] with times ascending within [0, length];
// rotation keys are Euler degrees. Every field is checked; problems are reported
// with the object path ("layers[0].states.Idle", "clips.idle") and the field.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/anim/AnimationClip.h"
#include "engine/assets/AssetKinds.h"

namespace cf {

enum class ParameterType { Bool, Float, Int, Trigger };

struct AnimatorParameter {
  std::string name;
  ParameterType type = ParameterType::Float;
  float defaultFloat = 0;
  int defaultInt = 0;
  bool defaultBool = false;
};

enum class ConditionOp { IsTrue, IsFalse, Greater, Less, Equals, NotEqual };

struct TransitionCondition {
  int parameter = 0;  ///< index into AnimatorController::parameters
  ConditionOp op = ConditionOp::IsTrue;
  float threshold = 0;
};

struct AnimatorTransition {
  static constexpr int kAnyState = -1;
  int from = kAnyState;  ///< state index in the layer, or kAnyState
  int to = 0;
  std::vector<TransitionCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 0;
  bool canTransitionToSelf = false;
};

struct AnimatorState {
  std::string name;
  int clip = -1;  ///< index into AnimatorController::clips, -1 for none
  float speed = 1;
  std::vector<std::string> behaviours;  ///< registered behaviour names
};

struct AnimatorLayer {
  std::string name;
  float weight = 1;
  int defaultState = 0;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;

  /// Index of a state by name, or -1.
  int findState(std::string_view stateName) const;
};

class AnimatorController {
 public:
  std::string name;
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorLayer> layers;
  std::vector<AnimationClip> clips;

  /// Index of a parameter / clip by name, or -1.
  int findParameter(std::string_view parameterName) const;
  int findClip(std::string_view clipName) const;

  /// Builds a controller from its file. Problems go to `report`; the parts in
  /// error are left out, so the result is always usable (maybe empty).
  static std::shared_ptr<AnimatorController> fromJson(const nlohmann::json& data, const std::string& name,
                                                      const AssetReport& report);

  /// Rebuilds the name look-ups after editing the lists by hand.
  void index();

 private:
  std::map<std::string, int, std::less<>> parameterIndex_;
  std::map<std::string, int, std::less<>> clipIndex_;
};

}  // namespace cf
