/*
 * Requests wait in one process-wide list behind a mutex. requestScreenCapture adds a path,
 * takeScreenCaptures hands the whole list to its caller, and writeScreenCapture then reads the
 * device's pixels and saves them without touching the list or its lock.
 */
#include "engine/render/ScreenCapture.h"

#include <cstdint>
#include <exception>
#include <mutex>
#include <system_error>

#include "engine/io/Log.h"
#include "engine/render/Image.h"
#include "engine/render/gl/RenderDevice.h"

namespace cf {

namespace {

// A tool pressed every frame with no renderer to drain the queue must not grow it forever.
constexpr std::size_t kMaxPending = 16;

struct Queue {
  std::mutex mutex;
  std::vector<std::filesystem::path> files;
};

Queue& queue() {
  static Queue q;
  return q;
}

}  // namespace

void requestScreenCapture(std::filesystem::path file) {
  Queue& q = queue();
  const std::lock_guard lock(q.mutex);
  // With 16 paths waiting, the 17th is dropped and the earlier ones keep their places.
  if (q.files.size() >= kMaxPending) {
    log::warnf("screen capture {} dropped: {} captures are already waiting for a frame", file.string(), kMaxPending);
    return;
  }
  q.files.push_back(std::move(file));
}

std::size_t pendingScreenCaptures() {
  Queue& q = queue();
  const std::lock_guard lock(q.mutex);
  return q.files.size();
}

void takeScreenCaptures(std::vector<std::filesystem::path>& out) {
  out.clear();
  Queue& q = queue();
  const std::lock_guard lock(q.mutex);
  // Swapping with the emptied vector keeps the lock short: no path is copied, and the queue is
  // left empty.
  out.swap(q.files);
}

bool writeScreenCapture(RenderDevice& device, const std::filesystem::path& file) {
  if (!device.drawsPixels()) {
    log::debugf("screen capture {} not written: the render device draws nothing", file.string());
    return false;
  }
  try {
    std::error_code ec;
    // The error_code overload reports a failed folder through ec instead of throwing, so the
    // capture is still attempted.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    std::vector<std::uint8_t> rgba;
    device.readPixels(rgba);
    const glm::ivec2 size = device.drawableSize();
    savePng(file.string(), Image::fromBottomUp(size.x, size.y, rgba));
    return true;
  } catch (const std::exception& e) {
    log::errorf("screen capture {} not written: {}", file.string(), e.what());
    return false;
  }
}

}  // namespace cf
