#pragma once
// Free lists of memory blocks by size, for what is made and freed by the
// thousand: scene objects and components, with every copy of a level. A freed
// block waits on its size's list for the next one of that size, so neither
// goes through the general heap. Chunks are never given back (a block may
// outlive the thread that cut it: it then joins the freeing thread's lists).
#include <cstddef>

namespace cf {

class BlockPool {
 public:
  static constexpr std::size_t kGrain = 16;        ///< block sizes step, and their alignment
  static constexpr std::size_t kMaxBlock = 1024;   ///< larger requests are not pooled
  static constexpr std::size_t kChunk = 64 * 1024;  ///< bytes taken from the heap at a time

  BlockPool() = default;
  BlockPool(const BlockPool&) = delete;
  BlockPool& operator=(const BlockPool&) = delete;

  /// A block of at least `size` bytes, 1 to kMaxBlock.
  void* take(std::size_t size) {
    const std::size_t cls = sizeClass(size);
    if (FreeBlock* b = free_[cls]) {
      free_[cls] = b->next;
      return b;
    }
    return cut((cls + 1) * kGrain);
  }
  /// Returns a block that take(size) gave, with the same size.
  void give(void* block, std::size_t size) noexcept {
    const std::size_t cls = sizeClass(size);
    auto* b = static_cast<FreeBlock*>(block);
    b->next = free_[cls];
    free_[cls] = b;
  }
  /// The calling thread's pool.
  static BlockPool& local() {
    thread_local BlockPool pool;
    return pool;
  }

 private:
  struct FreeBlock {
    FreeBlock* next;
  };
  static std::size_t sizeClass(std::size_t size) { return (size + kGrain - 1) / kGrain - 1; }
  void* cut(std::size_t bytes);  // a new block from the chunk, taking a new chunk when it is used up
  FreeBlock* free_[kMaxBlock / kGrain] = {};
  char* at_ = nullptr;  // the current chunk's unused rest
  char* end_ = nullptr;
};

}  // namespace cf
