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

void LevelManager::LoadNextLevel() { LoadLevel(NextLevelIndex()); }

int LevelManager::NextLevelIndex() const {
  const int next = currentLevelIndex_ + 1;
  return next >= static_cast<int>(levelList.size()) ? 0 : next;
}

void LevelManager::ReloadLevel() { LoadLevel(currentLevelIndex_); }

bool LevelManager::HasLevel(int index) const {
  return index >= 0 && static_cast<size_t>(index) < levelList.size() && levelList[static_cast<size_t>(index)];
}

void LevelManager::LoadLevel(int index) {
  // An empty list or an unset entry is a data error (see validateGameData): keep what is live.
  if (!HasLevel(index)) {
    cf::log::errorf("{}: LevelManager.levelList has no level template at index {} ({} entries)",
                    gameObject().path(), index, levelList.size());
    return;
  }
  const Level* level = levelList[static_cast<size_t>(index)].get();
  if (!level) {
    cf::log::errorf("{}: level template {} cannot be built; the current level stays", gameObject().path(),
                    levelList[static_cast<size_t>(index)].path());
    return;
  }
  RemoveCurrentLevel();
  cf::GameObject& copy = cf::scene().instantiate(level->gameObject());
  currentLevel_ = copy.getComponent<Level>();
  currentLevelIndex_ = index;
  // A UI without a main panel has been reported on creation; the load still completes.
  if (MainPanel* panel = UIManager::Instance().mainPanel().get()) panel->SetTitleText(index);
  cf::Settings::get().setInt(Data::CURRENTLEVEL, index);
  ChangeSkyBox::Instance().ChangeSky(index);
}

void LevelManager::RemoveCurrentLevel() {
  Level* live = currentLevel_.get();
  if (!live) return;
  // A looping tween (the coconut's spin) may target something outside the level.
  if (cf::Transform* spun = live->t.get()) cf::tween::kill(*spun);
  cf::scene().destroy(live->gameObject());
  currentLevel_.reset();
}
