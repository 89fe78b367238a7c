#pragma once
// Counts heap allocations (malloc, calloc, realloc, aligned forms and C++ new,
// from our code and from the libraries alike) of the whole program and of each
// thread, for tests and benches that check the frame loop allocates nothing in
// steady state.
//
//   cf::test::AllocScope scope;
//   runtime.step(1.0 / 60);
//   EXPECT_EQ(scope.count(), 0u);
//
// Test programs get the counter from tests/support/AllocCounter.cpp; a bench
// (one source file per program) includes that file once itself.
#include <cstdint>

namespace cf::test {

/// Allocations since the program started; 0 forever when no counter is linked.
uint64_t allocationCount();
/// Allocations the calling thread made since it started.
uint64_t threadAllocationCount();
/// Whether the counter sees allocations in this program.
bool allocationCounterActive();

/// Allocations made while it lives: by every thread, and by the thread that made it.
class AllocScope {
 public:
  AllocScope() { restart(); }
  uint64_t count() const { return allocationCount() - start_; }
  /// Only the calling thread's (call it on the thread that made the scope).
  uint64_t threadCount() const { return threadAllocationCount() - threadStart_; }
  void restart() {
    start_ = allocationCount();
    threadStart_ = threadAllocationCount();
  }

 private:
  uint64_t start_ = 0, threadStart_ = 0;
};

}  // namespace cf::test
