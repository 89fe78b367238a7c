#pragma once
// Plays the game through real pointer input: taps Start, drags the row when an
// ingredient is off screen, taps the picks, the merge button and, on a win,
// Next. One tick a frame, before the frame is stepped, so the same driver
// serves simulate, shot and the window's autoplay.
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "game/fusion/FusionTypes.h"

namespace cf {
class Runtime;
}
class Level;
class SelectObj;

namespace app {

class Bot {
 public:
  enum class Stage { Boot, GoToLevel, Start, Pick, Merge, Challenge, Next, Coins, Reload, Done, Failed };

  /// `level` is 1-based; 0 plays whatever level is loaded. With `advance`, a won
  /// level's Next is tapped and the coins are waited for.
  Bot(cf::Runtime& rt, int level, std::vector<MaterialType> picks, bool advance = true);
  /// After a loss, tap Reload too (the window's autoplay).
  void retryOnLoss(bool on) { retry_ = on; }

  /// Queues this frame's input; call once before each step.
  void tick();
  Stage stage() const { return stage_; }
  bool finished() const { return stage_ == Stage::Done || stage_ == Stage::Failed; }
  const std::string& failure() const { return failure_; }

  /// "win", "lose" or "none" (no panel yet).
  std::string outcome() const { return outcome_; }
  double mergeAt() const { return mergeAt_; }
  double panelAt() const { return panelAt_; }
  /// The picks now on the two tables (none when empty).
  std::vector<std::string> tablePicks() const;
  bool mergeButtonClickable() const;
  /// The form GetMixPlayType gives for the picks now on the tables.
  PlayerType formFromPicks() const;
  Level* level() const;
  /// The tables and the merge button as they were when the picks were done.
  const std::vector<std::string>& picksAtMerge() const { return picksAtMerge_; }
  bool buttonAtMerge() const { return buttonAtMerge_; }

 private:
  bool tapPending();
  void tap(cf::Vec2 pixel);
  void drag(cf::Vec2 from, float dx);
  bool pickNext();
  SelectObj* rowModelFor(MaterialType kind);
  void finishPicks();
  bool bringOnScreen(const cf::Vec3& world, cf::Vec2& pixel);
  void fail(std::string why);
  bool panelShown(bool win) const;

  cf::Runtime& rt_;
  int level_;
  std::vector<MaterialType> picks_;
  bool advance_;
  bool retry_ = false;
  Stage stage_ = Stage::Boot;
  size_t nextPick_ = 0;
  int waitFrames_ = 0;
  int bootFrames_ = 0;
  int tries_ = 0;
  // queued pointer gestures, one step per frame
  struct Gesture {
    enum Kind { Press, Move, Release } kind;
    cf::Vec2 at;
  };
  std::vector<Gesture> gestures_;
  std::string failure_;
  std::string outcome_ = "none";
  double mergeAt_ = -1, panelAt_ = -1, nextAt_ = -1;
  int coinsBefore_ = 0;
  std::vector<std::string> picksAtMerge_;
  // The row model being picked, and those picked so far: a kind twice needs two models.
  cf::Ref<SelectObj> picking_;
  std::vector<cf::Ref<SelectObj>> picked_;
  bool buttonAtMerge_ = false;
};

}  // namespace app
