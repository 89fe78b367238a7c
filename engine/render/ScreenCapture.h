#pragma once
// Screen capture to PNG files. A request is queued during the frame; the scene
// renderer writes it once that frame is drawn, so the file shows the frame in
// which it was asked for (UI included).
#include <filesystem>
#include <vector>

namespace cf {

class RenderDevice;

/// Queues a PNG capture of the current frame into `file` (parent folders are made).
void requestScreenCapture(std::filesystem::path file);
/// Requests not yet written.
std::size_t pendingScreenCaptures();
/// Moves the pending requests, oldest first, into `out` (cleared first).
void takeScreenCaptures(std::vector<std::filesystem::path>& out);
/// Writes what the device has drawn as a PNG. A device without pixels writes
/// nothing (debug line); a failure is one error line. True when written.
bool writeScreenCapture(RenderDevice& device, const std::filesystem::path& file);

}  // namespace cf
