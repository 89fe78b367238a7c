#pragma once
// The ordered level templates and the one live copy: load, reload, advance.
#include <vector>

#include "engine/assets/TemplateRef.h"
#include "engine/core/Ref.h"
#include "game/flow/Level.h"
#include "game/flow/MonoSingleton.h"

class LevelManager : public MonoSingleton<LevelManager> {
 public:
  /// Level templates (their root Level) in play order, each built when it is loaded.
  std::vector<cf::TemplateRef<Level>> levelList;

  /// The live copy; empty before the first load.
  cf::Ref<Level> CurrentLevel() const { return currentLevel_; }
  /// Index in levelList of the live copy.
  int CurrentLevelIndex() const { return currentLevelIndex_; }

  /// Loads the template after the current one, wrapping to 0 after the last; a
  /// template refused for bad data is passed over for the one after it.
  void LoadNextLevel();
  /// The index LoadNextLevel loads: the next one, after the last the first.
  int NextLevelIndex() const;
  /// Loads CurrentLevelIndex afresh.
  void ReloadLevel();
  /// Replaces the live level with a fresh copy of levelList[index]; the template is
  /// built now if it is not yet (the store keeps a few built). To read a level's
  /// file again, release its template first (levelList[i].release()). A template
  /// that cannot be built or has problems is refused: its problems are logged,
  /// the live level stays and the result is false.
  bool LoadLevel(int index);

  /// Every launch begins at level index 0.
  void start() override;
  /// Builds the next level's template a while after a load, on the start
  /// screen rather than in the frame that switches to it.
  void update() override;
  /// Frames after a load before the next level is built: past the coin flight.
  static constexpr int kPrebuildAfterFrames = 90;
  /// Developer reloads: the first frame loads `index` instead (0 when out of range).
  void resumeAt(int index) { resumeIndex_ = index; }

 private:
  void RemoveCurrentLevel();
  bool HasLevel(int index) const;

  cf::Ref<Level> currentLevel_;
  int currentLevelIndex_ = 0;
  int resumeIndex_ = 0;
  int prebuildIn_ = 0;  // frames until the next level is built; 0 when nothing waits
};
