// Heap-allocation counter. Under AddressSanitizer the sanitizer's allocator
// reports every allocation through its hook, so its own malloc, new and delete
// (and their mismatch checks) stay in place. Otherwise malloc and its kin are
// replaced by counting ones over glibc's own, which every library in the
// process then calls too, and C++ new counts through them.
#include "tests/support/AllocCounter.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {
// Constant-initialised, so allocations made before the program's dynamic initialisers run are
// already counted and not reset later.
std::atomic<uint64_t> g_allocations{0};
// Initial-exec: reading it never allocates, even from inside malloc.
__attribute__((tls_model("initial-exec"))) thread_local uint64_t t_allocations = 0;
// Relaxed order is enough because the total only has to add up; it orders no other memory between
// threads.
void countOne() {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  ++t_allocations;
}
}  // namespace

namespace cf::test {
uint64_t allocationCount() { return g_allocations.load(std::memory_order_relaxed); }
uint64_t threadAllocationCount() { return t_allocations; }
// Makes one malloc and one operator new and expects the total to rise by at least 2. The volatile
// pointers keep the optimiser from dropping the unused pairs, and >= allows for other threads
// allocating in between.
bool allocationCounterActive() {
  const uint64_t before = allocationCount();
  void* volatile p = std::malloc(16);
  std::free(p);
  void* volatile q = ::operator new(16);
  ::operator delete(q);
  return allocationCount() >= before + 2;
}
}  // namespace cf::test

#if defined(__SANITIZE_ADDRESS__)

extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));
namespace {
void onMalloc(const volatile void*, size_t) { countOne(); }
// Frees are not counted, so the totals never go down when memory is released.
void onFree(const volatile void*) {}
// Hooks go in during dynamic initialisation; allocations made by initialisers that run earlier are
// not counted.
[[maybe_unused]] const int g_hooked = __sanitizer_install_malloc_and_free_hooks(&onMalloc, &onFree);
}  // namespace

#else

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);

// Counts the request before it is served, so a failed one counts too.
void* malloc(std::size_t n) {
  countOne();
  return __libc_malloc(n);
}
void* calloc(std::size_t count, std::size_t n) {
  countOne();
  return __libc_calloc(count, n);
}
// Each call counts once, even when the block shrinks or stays in place.
void* realloc(void* p, std::size_t n) {
  countOne();
  return __libc_realloc(p, n);
}
// The one counting point of the aligned forms: aligned_alloc, posix_memalign and allocateAligned
// all come through here, so none of them may count again.
void* memalign(std::size_t align, std::size_t n) {
  countOne();
  return __libc_memalign(align, n);
}
void* aligned_alloc(std::size_t align, std::size_t n) { return memalign(align, n); }
int posix_memalign(void** out, std::size_t align, std::size_t n) {
  // A power of two shares no bit with the number below it: 16 & 15 is 0 and passes, 24 & 23 is 16
  // and is refused. Zero would pass that test, but the size check stops it. On either error *out
  // is left untouched.
  if (align < sizeof(void*) || (align & (align - 1)) != 0) return 22;  // EINVAL
  void* p = memalign(align, n);
  if (p == nullptr) return 12;  // ENOMEM
  *out = p;
  return 0;
}
// Replaced along with the rest so that every block goes back to the glibc allocator it came from,
// aligned ones included.
void free(void* p) { __libc_free(p); }
}

namespace {
// Zero bytes become one, because malloc(0) may return null, which would be taken here for running
// out of memory.
void* allocate(std::size_t n) {
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* allocateAligned(std::size_t n, std::align_val_t a) {
  if (void* p = memalign(static_cast<std::size_t>(a), n ? n : 1)) return p;
  throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t n) { return allocate(n); }
void* operator new[](std::size_t n) { return allocate(n); }
// The nothrow forms hand malloc's null back to the caller instead of throwing.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return std::malloc(n ? n : 1); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return std::malloc(n ? n : 1); }
void* operator new(std::size_t n, std::align_val_t a) { return allocateAligned(n, a); }
void* operator new[](std::size_t n, std::align_val_t a) { return allocateAligned(n, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
// Aligned blocks come from memalign, which plain free accepts, so the alignment is not needed
// here.
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

#endif
