#include "game/flow/LevelManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Scene.h"
#include "engine/io/Settings.h"
#include "engine/tween/Tween.h"
#include "game/flow/ChangeSkyBox.h"
#include "game/flow/Data.h"
#include "game/ui/MainPanel.h"
#include "game/ui/UIManager.h"

CF_COMPONENT(LevelManager) { t.field("levelList", &LevelManager::levelList); }

void LevelManager::start() {
  currentLevelIndex_ = HasLevel(resumeIndex_) ? resumeIndex_ : 0;
  LoadLevel(currentLevelIndex_);
}

// Levels are checked when they load, so a bad one may turn up in play: the
// player goes on to the next good level rather than being left on a finished one.
void LevelManager::LoadNextLevel() {
  const int count = static_cast<int>(levelList.size());
  int next = NextLevelIndex();
  for (int tries = 1; !LoadLevel(next) && tries < count; ++tries) next = next + 1 >= count ? 0 : next + 1;
}

int LevelManager::NextLevelIndex() const {
  const int next = currentLevelIndex_ + 1;
  return next >= static_cast<int>(levelList.size()) ? 0 : next;
}

void LevelManager::ReloadLevel() { LoadLevel(currentLevelIndex_); }

bool LevelManager::HasLevel(int index) const {
  return index >= 0 && static_cast<size_t>(index) < levelList.size() && levelList[static_cast<size_t>(index)];
}

bool LevelManager::LoadLevel(int index) {
  // An empty list or an unset entry is a data error (see validateGameData): keep what is live.
  if (!HasLevel(index)) {
    cf::log::errorf("{}: LevelManager.levelList has no level template at index {} ({} entries)",
                    gameObject().path(), index, levelList.size());
    return false;
  }
  const cf::TemplateRef<Level>& ref = levelList[static_cast<size_t>(index)];
  const Level* level = ref.get();
  if (!level) {
    for (const std::string& problem : ref.problems()) cf::log::error(problem);
    cf::log::errorf("{}: level template {} has problems; it is not loaded", gameObject().path(), ref.path());
    return false;
  }
  RemoveCurrentLevel();
  cf::GameObject& copy = cf::scene().instantiate(level->gameObject());
  currentLevel_ = copy.getComponent<Level>();
  currentLevelIndex_ = index;
  // A UI without a main panel has been reported on creation; the load still completes.
  if (MainPanel* panel = UIManager::Instance().mainPanel().get()) panel->SetTitleText(index);
  cf::Settings::get().setInt(Data::CURRENTLEVEL, index);
  ChangeSkyBox::Instance().ChangeSky(index);
  // The next level's file is read meanwhile on a worker, and built in update().
  levelList[static_cast<size_t>(NextLevelIndex())].prefetch();
  prebuildIn_ = kPrebuildAfterFrames;
  return true;
}

// Counted in frames, not time, so that headless runs build at the same moment every time.
void LevelManager::update() {
  if (prebuildIn_ == 0 || --prebuildIn_ > 0) return;
  if (HasLevel(NextLevelIndex())) levelList[static_cast<size_t>(NextLevelIndex())].get();
}

void LevelManager::RemoveCurrentLevel() {
  Level* live = currentLevel_.get();
  if (!live) return;
  // A looping tween (the coconut's spin) may target something outside the level.
  if (cf::Transform* spun = live->t.get()) cf::tween::kill(*spun);
  cf::scene().destroy(live->gameObject());
  currentLevel_.reset();
}
