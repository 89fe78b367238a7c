#pragma once
// Counts heap allocations of the whole program, for tests and benches that
// check the frame loop allocates nothing in steady state.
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
/// Whether the counter sees allocations in this program.
bool allocationCounterActive();

/// Allocations made while it lives.
class AllocScope {
 public:
  AllocScope() : start_(allocationCount()) {}
  uint64_t count() const { return allocationCount() - start_; }
  void restart() { start_ = allocationCount(); }

 private:
  uint64_t start_;
};

}  // namespace cf::test
