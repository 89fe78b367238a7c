/*
 * Reloads edited data into a running game. tick() polls the watcher, and a change makes reload()
 * build and check a second store in the live scene. Problems discard that store; otherwise
 * swapScene() saves, clears the scene, changes stores and resumes the same level.
 */
#include "app/DataReload.h"

#include "engine/assets/DataCheck.h"
#include "engine/core/Scene.h"
#include "engine/io/Log.h"
#include "game/flow/LevelManager.h"

namespace app {

DataReload::DataReload(GameSession& session) : session_(session), watcher_(session.assets().folder()) {}

bool DataReload::tick(AssetWatcher::Clock::time_point now) {
  std::vector<std::string> changed = watcher_.poll(now);
  if (changed.empty()) return false;
  changed_ = std::move(changed);
  reload();
  return true;
}

bool DataReload::reload() {
  cf::Scene& scene = session_.runtime().scene();
  // Marks where new prototypes begin. With 40 old and 25 new, a failure drops 40 to 65 and a
  // success drops 0 to 40.
  const size_t oldPrototypes = scene.prototypeCount();
  // The new data is built beside the old: a problem anywhere leaves the game as it runs.
  auto fresh = std::make_unique<cf::AssetStore>(scene);
  fresh->load(session_.assets().folder());
  fresh->loadEverything();
  cf::GameObject* proto = fresh->problemList().empty() ? fresh->loadTemplate("scene.json") : nullptr;
  if (proto) cf::runDataChecks(*fresh);
  problems_ = fresh->problems();
  if (!proto || !problems_.empty()) {
    // An empty list means a clean reload to callers, so a failed load must leave a line here.
    if (problems_.empty()) problems_.push_back("scene.json: the scene could not be loaded");
    fresh.reset();
    scene.dropPrototypes(oldPrototypes, scene.prototypeCount());
    cf::log::warnf("data reload: {} problem(s); the running game is kept", problems_.size());
    for (const auto& p : problems_) cf::log::warn(p);
    return false;
  }
  swapScene(std::move(fresh), oldPrototypes);
  ++reloads_;
  cf::log::debugf("data reload {}: the scene and the current level are live again", reloads_);
  return true;
}

void DataReload::swapScene(std::unique_ptr<cf::AssetStore> fresh, size_t oldPrototypes) {
  cf::Runtime& rt = session_.runtime();
  cf::Scene& scene = rt.scene();
  auto* manager = scene.findFirst<LevelManager>();
  // Read now, as the manager is destroyed with the roots below.
  const int level = manager ? manager->CurrentLevelIndex() : 0;
  // The coins go through the settings store, as when the app is sent to the background.
  rt.saveStep();
  for (const auto& root : scene.roots()) scene.destroy(*root);
  // Live objects go before the prototypes they were copied from.
  scene.sweep();
  scene.dropPrototypes(0, oldPrototypes);
  session_.replaceAssets(std::move(fresh));
  scene.instantiate(*session_.assets().loadTemplate("scene.json"));
  if (auto* next = scene.findFirst<LevelManager>()) next->resumeAt(level);
  // These were destroyed along with the other roots.
  session_.addSessionObjects();
}

}  // namespace app
