// libFuzzer target: arbitrary bytes as the game's only level template. The game
// boots on it as it would at start-up (every loader rule and data check), and
// when it starts, the bot taps Start, picks from the row and merges while the
// runtime steps a few seconds of game time. Bad data must be refused, never
// crash, hang or allocate without bound.
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Bot.h"
#include "app/GameSession.h"
#include "engine/core/Scene.h"
#include "engine/io/Log.h"
#include "game/flow/Level.h"
#include "game/flow/LevelManager.h"
#include "game/fusion/FusionRecords.h"
#include "game/fusion/SelectProp.h"

#ifndef CF_FUZZ_DATA
#error "CF_FUZZ_DATA must name the shipped data folder"
#endif

namespace fs = std::filesystem;

namespace {

constexpr int kFrames = 4 * 60;  // game seconds per input, at the fixed step

fs::path dataFolder;  // a scratch copy of the data whose level list is the input alone

void setLevelList(nlohmann::json& object) {
  if (auto comps = object.find("components"); comps != object.end() && comps->is_array())
    for (auto& c : *comps)
      if (c.value("type", "") == "LevelManager") c["levelList"] = nlohmann::json::array({"template:levels/level01.json"});
  if (auto kids = object.find("children"); kids != object.end() && kids->is_array())
    for (auto& k : *kids) setLevelList(k);
}

void makeDataFolder() {
  dataFolder = fs::temp_directory_path() / ("cf-level-fuzz-" + std::to_string(getpid()));
  fs::remove_all(dataFolder);
  fs::copy(CF_FUZZ_DATA, dataFolder, fs::copy_options::recursive);
  std::ifstream in(dataFolder / "scene.json");
  nlohmann::json scene = nlohmann::json::parse(in, nullptr, true, true);
  setLevelList(scene);
  std::ofstream(dataFolder / "scene.json") << scene.dump(1);
  // libFuzzer ends a timed run through exit(): leave no copy behind in /tmp.
  std::atexit([] {
    std::error_code ignored;
    fs::remove_all(dataFolder, ignored);
  });
}

// One or two kinds from the row, chosen by the input so that runs differ.
std::vector<MaterialType> picksFor(app::GameSession& session, size_t salt) {
  auto* lm = session.runtime().scene().findFirst<LevelManager>();
  Level* level = lm && !lm->levelList.empty() ? lm->levelList[0].get() : nullptr;
  const SelectProp* sp = level ? level->selectProp.get() : nullptr;
  if (!sp || sp->selectMaterials.empty()) return {};
  const auto& row = sp->selectMaterials;
  std::vector<MaterialType> picks{row[salt % row.size()].materialType};
  if (picks[0] == MaterialType::Fire && row.size() > 1) picks.push_back(row[(salt / 7 + 1) % row.size()].materialType);
  return picks;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  makeDataFolder();
  cf::log::setConsole(cf::log::Console::Quiet);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::ofstream(dataFolder / "levels/level01.json", std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
  cf::log::Capture capture;  // the game's lines stay in memory
  app::Options options;
  options.assets = dataFolder;
  app::GameSession session(options, false);
  std::string error;
  if (!session.boot(error)) return 0;  // refused, as the game refuses to start
  size_t salt = size;
  for (size_t i = 0; i < size; i += 97) salt = salt * 31 + data[i];
  app::Bot bot(session.runtime(), 1, picksFor(session, salt), false);
  for (int frame = 0; frame < kFrames; ++frame) {
    if (!bot.finished()) bot.tick();
    session.step();
  }
  return 0;
}
