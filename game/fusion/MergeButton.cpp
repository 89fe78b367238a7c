#include "game/fusion/MergeButton.h"

#include <string>

#include "engine/audio/SoundPlayer.h"
#include "engine/core/Reflect.h"
#include "engine/io/Log.h"
#include "engine/tween/Tween.h"
#include "game/effects/EffectManager.h"
#include "game/flow/Level.h"
#include "game/flow/TargetPoint.h"
#include "game/fusion/Coach.h"
#include "game/fusion/PlayerMove.h"
#include "game/fusion/PropTable.h"
#include "game/fusion/SelectPlayer.h"
#include "game/fusion/SelectProp.h"

CF_COMPONENT(MergeButton) {
  t.field("defaultMaterial", &MergeButton::defaultMaterial);
  t.field("clickMaterial", &MergeButton::clickMaterial).required();
  t.field("isCanClick", &MergeButton::isCanClick);
  t.field("rd", &MergeButton::rd);
  t.field("level", &MergeButton::level).required();
  t.field("isClick", &MergeButton::isClick);
}

void MergeButton::awake() {
  rd = getComponent<cf::Renderer>();
  if (cf::Renderer* r = rd.get()) defaultMaterial = r->material;
}

void MergeButton::SetMaterial(bool value) {
  if (cf::Renderer* r = rd.get()) r->material = value ? clickMaterial : defaultMaterial;
  isCanClick = value;
}

void MergeButton::OnClickAnimation() {
  // Down and back up from wherever the level puts the button, so it never sinks out of sight.
  constexpr float kPressDepth = 0.07f;
  cf::Ref<cf::Transform> self(transform());
  // The resting height is read when the press starts, so a second press during the first would
  // take a lowered y as rest; the isClick latch in onTap prevents that.
  const float rest = transform().localPosition.y;
  cf::tween::localMoveAxis(transform(), 1, rest - kPressDepth, 0.2f).onComplete([self, rest] {
    cf::tween::localMoveAxis(*self, 1, rest, 0.2f);
  });
}

void MergeButton::onTap() {
  // Once isClick is set, further taps neither refuse nor merge, so the merge starts only once.
  if (!isCanClick && !isClick) refuse();
  if (!isCanClick || isClick) return;
  Level& lvl = *level;
  SelectProp& sp = *lvl.selectProp;
  isClick = true;
  sp.isMerge = true;
  cf::soundCue("Merge");
  OnClickAnimation();
  // The form is fixed now, before the tables start emptying.
  lvl.playerType = sp.GetMixPlayType();
  cf::log::info("巴啦啦能量，合体");
  cf::Ref<MergeButton> self(this);
  auto swapForm = [self] {
    // A level replaced during the shock has no hero left to swap.
    if (MergeButton* button = self.get()) button->OnShockFinished();
  };
  EffectManager::Instance().PlayElectricShockEffect(*lvl.targetPoint->electricShockTrs, *lvl.playerMove->ani,
                                                    swapForm);
  sp.MaterialTweenMove();
}

void MergeButton::refuse() {
  // A grey button shakes and says what it waits for.
  int picks = 0;
  bool fire = false;
  if (const SelectProp* sp = level ? level->selectProp.get() : nullptr)
    for (const PropTable* t : {sp->firstPropTable.get(), sp->secondPropTable.get()})
      if (t && t->currentProp.get()) {
        ++picks;
        // Holds the answer for the last filled table, so it is meaningful only with a single pick;
        // hence the picks == 1 test below.
        fire = t->currentSelectMaterial() == MaterialType::Fire;
      }
  cf::tween::shakeRotation(transform(), 0.35f, cf::Vec3(0, 0, 10));
  Coach::Answer(Coach::ButtonRefusal(picks, picks == 1 && fire));
}

void MergeButton::OnShockFinished() {
  Level& lvl = *level;
  cf::log::info("切换形态:I am " + std::string(cf::enumName(lvl.playerType)));
  lvl.selectPlayer->ChangeMan(lvl.playerType);
  cf::soundCue("Transform");
  MoveToStage();
}

cf::Async MergeButton::MoveToStage() {
  // Must come after ChangeMan, which replaces `ani`; the trigger is meant for the new model's
  // animator.
  level->playerMove->ani->setTrigger("IsShow");
  co_await cf::wait(2.0);
  level->playerMove->ModelDoRotateOnMix();
}
