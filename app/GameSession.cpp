#include "app/GameSession.h"

#include "engine/assets/DataCheck.h"
#include "engine/assets/SceneFile.h"
#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/io/Log.h"
#include "engine/io/Paths.h"
#include "engine/io/Random.h"
#include "engine/io/Settings.h"
#include "engine/io/SettingsStore.h"
#include "game/flow/LevelManager.h"
#include "game/ui/ScreenShot.h"

namespace app {

using cf::GameObject;

GameSession::GameSession(const Options& options, bool persistentSettings)
    : options_(options), persistent_(persistentSettings), runtime_(std::make_unique<cf::Runtime>()) {
  assets_ = std::make_unique<cf::AssetStore>(runtime_->scene());
}

GameSession::~GameSession() {
  // The live scene goes before the templates it was copied from.
  runtime_.reset();
  assets_.reset();
}

bool GameSession::boot(std::string& error) {
  cf::Runtime& rt = *runtime_;
  rt.screen() = {options_.width, options_.height};
  cf::Random::seed(options_.seed);

  const auto folder = cf::Paths::resolveDataFolder(options_.assets);
  if (folder.empty() || !std::filesystem::is_directory(folder)) {
    error = "no data folder found (looked for --assets, ./Assets and " + cf::Paths::builtInDataFolder().string() + ")";
    return false;
  }
  cf::Paths::setDataPath(folder);

  cf::Audio& audio = rt.service<cf::Audio>();
  audio.useAssets(assets_.get());
  if (!options_.audioOut.empty() && !audio.captureTo(options_.audioOut, error)) return false;

  assets_->load(folder);
  // The data is judged before the settings file is opened, so a refused start touches nothing on disk.
  const GameObject* proto = assets_->loadTemplate("scene.json");
  if (proto) cf::runDataChecks(*assets_);
  const bool dataOk = proto && assets_->problemList().empty();
  if (dataOk && checkBeforeSettings && !checkBeforeSettings(*proto, error)) return false;
  if (dataOk && (persistent_ || !options_.dataDir.empty()))
    cf::Settings::get().use(cf::SettingsStore::open(cf::Paths::settingsFile(options_.dataDir)));

  if (!cf::loadSceneFile(*assets_, "scene.json", false)) {
    error = "the game data in " + folder.string() + " has problems:";
    for (const auto& p : assets_->problems()) error += "\n  " + p;
    return false;
  }
  addSessionObjects();
  return true;
}

void GameSession::addSessionObjects() {
  if (options_.dev) runtime_->scene().createObject("ScreenShot").addComponent<ScreenShot>();
}

void GameSession::requireLevel(int level) {
  checkBeforeSettings = [level](const GameObject& scene, std::string& error) {
    const auto* levels = scene.getComponentInChildren<LevelManager>();
    const int count = levels ? int(levels->levelList.size()) : 0;
    if (level <= count) return true;
    error = "there is no level " + std::to_string(level) + " (the game has " + std::to_string(count) + ")";
    return false;
  };
}

void GameSession::restart() {
  cf::Runtime& rt = *runtime_;
  for (const auto& root : rt.scene().roots()) rt.scene().destroy(*root);
  rt.scene().sweep();
  if (auto* audio = rt.findService<cf::Audio>()) audio->stopAll();
  if (!persistent_ && options_.dataDir.empty()) cf::Settings::get().use(cf::SettingsStore::inMemory());
  cf::Random::seed(options_.seed);
  if (GameObject* proto = assets_->loadTemplate("scene.json")) rt.scene().instantiate(*proto);
}

}  // namespace app
