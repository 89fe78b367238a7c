#pragma once
// Fixed-size blocks for coroutine frames, so starting a sequence in steady
// state does not touch the heap.
#include <cstddef>

namespace cf::framepool {

void* allocate(std::size_t size);
void release(void* p, std::size_t size);
/// Free blocks kept for reuse (all size classes).
std::size_t pooledBlocks();

}  // namespace cf::framepool
