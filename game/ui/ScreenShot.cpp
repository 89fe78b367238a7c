/*
 * Takes a screenshot when the key is pressed, with game time stopped for that frame. update saves
 * the time scale and calls Capture, which sets it to 0, prepares the folder and passes the file
 * path to captureHook; the next update puts the scale back.
 */
#include "game/ui/ScreenShot.h"

#include "engine/core/Reflect.h"
#include "engine/core/Runtime.h"
#include "engine/io/Files.h"
#include "engine/io/Log.h"
#include "engine/io/Paths.h"
#include "engine/io/Random.h"

CF_COMPONENT(ScreenShot) {}

namespace {

constexpr int kShotKey = 'p';

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  // The search resumes after the inserted text, so a replacement that contains the searched text
  // cannot loop forever.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

}  // namespace

void ScreenShot::update() {
  cf::Runtime& runtime = cf::Runtime::current();
  // Restored before the key is read, so a shot in the very next frame saves the real scale and not
  // the 0 of the last one.
  if (resumeScale_) {
    runtime.clock().setTimeScale(*resumeScale_);
    resumeScale_.reset();
  }
  if (!runtime.input().keyPressed(kShotKey)) return;
  // Saved here and not in Capture, so play resumes even when Capture returns early on a folder
  // error.
  resumeScale_ = runtime.clock().timeScale();
  Capture();
}

std::string ScreenShot::SizeText(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

std::filesystem::path ScreenShot::FolderFor(const std::string& dataPath, const std::string& size) {
  const std::string folderName = std::string(cf::Paths::productName) + "_Screenshot";
  if (dataPath.find("/Assets") != std::string::npos) return replaceAll(dataPath, "/Assets", "/" + folderName + "/" + size);
  // Without "/Assets" the rule would give the data folder itself: keep the shots beside it.
  std::filesystem::path data = std::filesystem::path(dataPath).lexically_normal();
  // A trailing slash leaves an empty file name: "/game/data/" becomes "/game/data" here, so that
  // the parent taken below is "/game".
  if (!data.has_filename()) data = data.parent_path();
  return data.parent_path() / folderName / size;
}

void ScreenShot::Capture() {
  cf::Runtime& runtime = cf::Runtime::current();
  runtime.clock().setTimeScale(0);
  const std::string size = SizeText(runtime.screen().width, runtime.screen().height);
  const std::filesystem::path folder = FolderFor(cf::Paths::dataPath().string(), size);
  const std::string fileName = size + "_" + cf::Random::guid() + ".png";
  std::string why;
  if (!cf::Files::createFolders(folder, &why)) {
    cf::log::errorf("screenshot not taken: cannot make the folder {}: {}", folder.string(), why);
    return;
  }
  // Counted before the hook is called, hence the + 1 in the log line.
  const std::optional<int> count = cf::Files::countFiles(folder);
  if (!count) {
    cf::log::errorf("screenshot not taken: cannot read the folder {}", folder.string());
    return;
  }
  if (captureHook) captureHook(folder / fileName);
  cf::log::info("***截图成功:" + fileName + "  |***存放路径" + folder.string() + "  |***该尺寸数量" +
                std::to_string(*count + 1));
}
