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

bool GameSession::boot(std::string& error) { return loadData(error) && startScene(error); }

bool GameSession::loadData(std::string& error) {
  cf::Runtime& rt = *runtime_;
  folder_ = cf::Paths::resolveDataFolder(options_.assets);
  if (folder_.empty() || !std::filesystem::is_directory(folder_)) {
    error = "no data folder found (looked for --assets, ./Assets and " + cf::Paths::builtInDataFolder().string() + ")";
    return false;
  }
  cf::Paths::setDataPath(folder_);

  cf::Audio& audio = rt.service<cf::Audio>();
  audio.useAssets(assets_.get());
  if (!options_.audioOut.empty() && !audio.captureTo(options_.audioOut, error)) return false;

  assets_->load(folder_);
  // Start-up does not grow with the number of levels: only the levels this run
  // starts on are checked now, the others when they load (`check` and
  // `simulate --all` check them all at once).
  assets_->checkNamedTemplatesOnLoad(options_.all);
  // The data is judged before the settings file is opened, so a refused start touches nothing on disk.
  const GameObject* proto = assets_->loadTemplate("scene.json");
  if (proto) checkStartingLevels(*proto);
  if (proto) cf::runDataChecks(*assets_);
  dataOk_ = proto && assets_->problemList().empty();
  return !(dataOk_ && checkBeforeSettings && !checkBeforeSettings(*proto, error));
}

bool GameSession::startScene(std::string& error) {
  cf::Runtime& rt = *runtime_;
  rt.screen() = {options_.width, options_.height};
  // Here rather than with the data: the random engine is the calling thread's.
  cf::Random::seed(options_.seed);
  if (dataOk_ && (persistent_ || !options_.dataDir.empty()))
    cf::Settings::get().use(cf::SettingsStore::open(cf::Paths::settingsFile(options_.dataDir)));

  if (!cf::loadSceneFile(*assets_, "scene.json", false)) {
    error = "the game data in " + folder_.string() + " has problems:";
    for (const auto& p : assets_->problems()) error += "\n  " + p;
    return false;
  }
  addSessionObjects();
  return true;
}

void GameSession::checkStartingLevels(const GameObject& sceneTemplate) {
  const auto* levels = sceneTemplate.getComponentInChildren<LevelManager>();
  if (!levels) return;  // the game data check reports it
  for (int index : startingLevels_) {
    if (index < 0 || size_t(index) >= levels->levelList.size() || !levels->levelList[size_t(index)]) continue;
    const auto& level = levels->levelList[size_t(index)];
    if (level.get()) continue;
    // Problems found in the build are the store's already; a root without a Level is not.
    if (assets_->templateProblems(level.path()).empty() && assets_->isTemplateBuilt(level.path()))
      assets_->report({"scene.json", levels->gameObject().path(), "components[LevelManager].levelList[" + std::to_string(index) + "]",
                       "no Level on the root of " + level.path()});
  }
}

void GameSession::addSessionObjects() {
  if (options_.dev) runtime_->scene().createObject("ScreenShot").addComponent<ScreenShot>();
}

void GameSession::requireLevel(int level) {
  startingLevels_.push_back(level - 1);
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
