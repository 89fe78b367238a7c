#include "engine/async/FramePool.h"

#include <new>
#include <vector>

namespace cf::framepool {
namespace {

constexpr std::size_t kClasses[] = {128, 256, 512, 1024, 2048};
constexpr int kClassCount = 5;

struct Pool {
  std::vector<void*> free[kClassCount];
  ~Pool() {
    for (auto& list : free)
      for (void* p : list) ::operator delete(p);
  }
};

Pool& pool() {
  static Pool p;
  return p;
}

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
    return p;
  }
  list.reserve(64);
  return ::operator new(kClasses[c]);
}

void release(void* p, std::size_t size) {
  const int c = classOf(size);
  if (c < 0) return ::operator delete(p);
  pool().free[c].push_back(p);
}

}  // namespace cf::framepool
