// Preloaded into bench_startup's children: keeps every thread that Mesa pins
// on the cores the run is pinned to. On AMD processors Mesa learns which cores
// share an L3 cache by moving the thread that opens the first context onto
// each core of the machine in turn, which on a shared machine waits for every
// busy core (up to tens of milliseconds a child, with nothing to do with the
// program timed); and some of its worker threads widen themselves to every
// core. A request for cores the run may not use fails as it would for an
// offline core (Mesa then skips that core); any other is narrowed to them.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <pthread.h>
#include <sched.h>

static cpu_set_t allowed;
static int pinned;

__attribute__((constructor)) static void rememberCores(void) {
  pinned = sched_getaffinity(0, sizeof allowed, &allowed) == 0;
}

int pthread_setaffinity_np(pthread_t thread, size_t size, const cpu_set_t* cores) {
  typedef int (*Set)(pthread_t, size_t, const cpu_set_t*);
  static Set real;
  if (!real) real = (Set)dlsym(RTLD_NEXT, "pthread_setaffinity_np");
  if (!pinned || size > sizeof(cpu_set_t)) return real(thread, size, cores);
  cpu_set_t both;
  CPU_ZERO(&both);
  CPU_AND_S(size, &both, cores, &allowed);
  if (CPU_COUNT_S(size, &both) == 0) return EINVAL;
  return real(thread, size, &both);
}
