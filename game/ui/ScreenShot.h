#pragma once
// Developer tool: P freezes the game for the frame of the shot and saves a
// screenshot into a folder per screen size beside the data folder; play goes
// on once the shot is written.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Component.h"

class ScreenShot : public cf::Component {
 public:
  /// Asks the engine to write a PNG of the screen at the end of the frame.
  /// The app installs it; by default nothing is written.
  static inline std::function<void(const std::filesystem::path& file)> captureHook;

  void update() override;

  /// "1080x1920".
  static std::string SizeText(int width, int height);
  /// The screenshot folder for a data path and a size text.
  static std::filesystem::path FolderFor(const std::string& dataPath, const std::string& size);
  /// Takes one shot now (the P handler): freeze, folder, count, capture, log line.
  static void Capture();

 private:
  // The time scale to restore in the frame after a shot (the capture is written at its end).
  std::optional<double> resumeScale_;
};
