#include "engine/core/BlockPool.h"

#include <new>

namespace cf {

void* BlockPool::cut(std::size_t bytes) {
  if (std::size_t(end_ - at_) < bytes) {
    at_ = static_cast<char*>(::operator new(kChunk));
    end_ = at_ + kChunk;
  }
  void* out = at_;
  at_ += bytes;
  return out;
}

}  // namespace cf
