/*
 * Keeps ended coroutine frames in one free list per block size and hands them out again, going to
 * the heap when a list is empty or the size is over 2048 bytes. Both calls derive the list from
 * the size, so release needs the size that allocate was given. The lists are shared without a
 * lock, so calls must not overlap between threads.
 */
#include "engine/async/FramePool.h"

#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define CF_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define CF_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define CF_POISON(p, n) ((void)(p), (void)(n))
#define CF_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace cf::framepool {
namespace {

constexpr std::size_t kClasses[] = {128, 256, 512, 1024, 2048};
constexpr int kClassCount = 5;

// Free blocks stay poisoned under AddressSanitizer, so a frame used after it
// ended is still caught although its memory is kept.
struct Pool {
  std::vector<void*> free[kClassCount];
  ~Pool() {
    for (int c = 0; c < kClassCount; ++c)
      for (void* p : free[c]) {
        CF_UNPOISON(p, kClasses[c]);
        ::operator delete(p);
      }
  }
};

Pool& pool() {
  static Pool p;
  return p;
}

// The smallest class that fits: 300 bytes gives index 2 (512), 2049 gives -1.
int classOf(std::size_t size) {
  for (int i = 0; i < kClassCount; ++i)
    if (size <= kClasses[i]) return i;
  return -1;
}

}  // namespace

void* allocate(std::size_t size) {
  const int c = classOf(size);
  if (c < 0) return ::operator new(size);
  auto& list = pool().free[c];
  if (!list.empty()) {
    void* p = list.back();
    list.pop_back();
    CF_UNPOISON(p, kClasses[c]);
    return p;
  }
  // Makes room early, so that the first 64 blocks kept do not grow the list.
  list.reserve(64);
  return ::operator new(kClasses[c]);
}

void release(void* p, std::size_t size) {
  const int c = classOf(size);
  if (c < 0) return ::operator delete(p);
  pool().free[c].push_back(p);
  CF_POISON(p, kClasses[c]);
}

std::size_t pooledBlocks() {
  std::size_t n = 0;
  for (const auto& list : pool().free) n += list.size();
  return n;
}

}  // namespace cf::framepool
