/*
 * Answers readPixels with zeroed bytes, four per pixel of size_, and stores the camera for its
 * accessors.
 */
#include "engine/render/gl/NullDevice.h"

namespace cf {

void NullDevice::readPixels(std::vector<std::uint8_t>& rgba) {
  rgba.assign(static_cast<std::size_t>(size_.x) * static_cast<std::size_t>(size_.y) * 4, 0);
}

void NullDevice::setCamera(const glm::mat4& view, const glm::mat4& projection) {
  view_ = view;
  projection_ = projection;
}

}  // namespace cf
