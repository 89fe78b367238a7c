#pragma once
// How work meant for a worker thread is launched: on a thread where the
// platform has them; in the browser build, which has none (a thread would never
// start), deferred until its result is first asked for.
#include <future>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace cf {

#ifdef __EMSCRIPTEN__
inline constexpr std::launch kBackgroundLaunch = std::launch::deferred;
#else
inline constexpr std::launch kBackgroundLaunch = std::launch::async;
#endif

/// Called first on a worker launched with kBackgroundLaunch: where the main
/// thread has work of its own meanwhile (opening the window) and the cores are
/// few, it gets them first. Nothing where the work runs on the main thread.
inline void yieldToMainThread() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
#endif
}

}  // namespace cf
