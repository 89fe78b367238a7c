#pragma once
// The big baby's flickering mouth, shared by the three event receivers: for up
// to 10 s of game time, blend shape 1 is set to (elapsed ms) mod 100 every 0.05 s.
#include "engine/async/Async.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Renderer.h"

namespace bigmouth {

/// How long one mouth routine runs, in seconds of game time.
inline constexpr double kDuration = 10.0;
/// Game time between two weight samples.
inline constexpr double kStep = 0.05;

/// The weight written at `elapsed` seconds: fmod(elapsed * 1000, 100).
float WeightAt(double elapsed);

/// The frame routine, owned by `owner`; writes blend shape 1 of `mouth`.
cf::Routine Flicker(cf::Component& owner, cf::Ref<cf::SkinnedMeshRenderer> mouth);

}  // namespace bigmouth
