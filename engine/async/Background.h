#pragma once
// How work meant for a worker thread is launched: on a thread where the
// platform has them; in the browser build, which has none (a thread would never
// start), deferred until its result is first asked for.
#include <future>

namespace cf {

#ifdef __EMSCRIPTEN__
inline constexpr std::launch kBackgroundLaunch = std::launch::deferred;
#else
inline constexpr std::launch kBackgroundLaunch = std::launch::async;
#endif

}  // namespace cf
