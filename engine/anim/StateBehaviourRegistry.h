#pragma once
// Named state behaviours (CF_STATE_BEHAVIOUR), made per animator from the
// names listed on a controller's states.
#include <memory>
#include <string_view>

#include "engine/anim/Animator.h"

namespace cf {

/// Whether a behaviour is registered under `name`.
bool isStateBehaviour(std::string_view name);
/// A new instance of the behaviour registered under `name`, or nullptr.
std::unique_ptr<StateMachineBehaviour> makeStateBehaviour(std::string_view name);

}  // namespace cf
