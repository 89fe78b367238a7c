#include "game/challenges/Action03.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/tween/Tween.h"
#include "game/challenges/AI.h"
#include "game/challenges/Framing.h"
#include "game/challenges/Links.h"
#include "game/flow/Level.h"
#include "game/flow/TargetPoint.h"

CF_COMPONENT(Action03) {
  t.base<ActionBase>();
  t.field("aI", &Action03::aI).required();
  t.field("camTrs", &Action03::camTrs);
}

namespace {
using links::whileAlive;
constexpr float kFirstWalkSeconds = 1.5f;
constexpr float kSecondWalkSeconds = 1;
constexpr float kSeatTurnSeconds = 0.5f;
const cf::Vec3 kSeatFacing(0, 180, 0);
}  // namespace

void Action03::awake() {
  ActionBase::awake();
  // Replaces whatever the data gave; with no main camera yet, the loaded value stays.
  if (cf::Camera* camera = cf::Camera::main()) camTrs = camera->transform();
}

void Action03::EatFood() {}

framing::Shot Action03::raceShot(const cf::Vec3* firstStop) const {
  // The hero (from the table's corner, if given, to its seat), the eater and its
  // plate. The hero walks in from below the view while the camera swings round.
  framing::Shot shot;
  const cf::GameObject& hero = links::heroRoot(*level).gameObject();
  const cf::Vec3 from = hero.transform().position();
  const cf::Vec3 seat = links::anchor(*level, &TargetPoint::secondMoveTrs).position();
  // Shot offsets are relative to where the hero stands now: at z -4 with the seat at z 1, the
  // offset is 5. The hero's present position is not added, so it may lie outside the view.
  if (firstStop) shot.add(hero, *firstStop - from);
  shot.add(hero, seat - from);
  if (AI* eater = aI.get()) {
    shot.add(eater->gameObject());
    if (cf::Transform* plate = eater->panZi.get()) shot.add(plate->gameObject());
  }
  return shot;
}

void Action03::FinishChallenge() {
  // A level made without its camera at creation still finds one now.
  cf::Transform& camera = camTrs ? *camTrs : links::mainCamera();
  camera.setParent(&level->transform(), true);
  cf::Transform& view = links::anchor(*level, &TargetPoint::PKCameraPoint);
  const cf::Vec3 first = links::anchor(*level, &TargetPoint::targetPointPlayerSecond).position();
  // Takes 1 s against the hero's 1.5 s, so this move and the rotation are over before walkToSeat()
  // starts another tween on the same camera.
  cf::tween::move(camera, framing::FitMain(raceShot(&first), view.rotation(), view.position()), 1);
  cf::tween::rotate(camera, view.eulerAngles(), 1);

  cf::tween::move(links::heroRoot(*level), first, kFirstWalkSeconds)
      .ease(cf::Ease::Linear)
      .onStart(whileAlive(this, [](Action03& a) { links::heroAnimator(*a.level).setFloat("Speed", 1); }))
      .onComplete(whileAlive(this, [](Action03& a) { a.walkToSeat(); }));
}

void Action03::walkToSeat() {
  cf::Transform& hero = links::heroRoot(*level);
  const cf::Vec3 seat = links::anchor(*level, &TargetPoint::secondMoveTrs).position();
  // Turning once is enough, because the tween below follows a straight line to the seat.
  hero.lookAt(seat);
  // Closer in on the table for the race itself, while the hero takes its seat.
  const framing::Shot table = raceShot(nullptr);
  // With nothing to frame, the camera stays where the first move left it.
  if (!table.points().empty()) {
    cf::Transform& camera = camTrs ? *camTrs : links::mainCamera();
    // Fitted with the camera's current rotation, which by now is that of the race view, so only
    // the position changes.
    cf::tween::move(camera, framing::FitMain(table, camera.rotation(), camera.position()), kSecondWalkSeconds);
  }
  cf::tween::move(hero, seat, kSecondWalkSeconds)
      .ease(cf::Ease::Linear)
      .onComplete(whileAlive(this, [](Action03& a) { a.turnAndStartEating(); }));
}

void Action03::turnAndStartEating() {
  links::heroAnimator(*level).setFloat("Speed", 0);
  cf::tween::rotate(links::heroRoot(*level), kSeatFacing, kSeatTurnSeconds).onComplete(whileAlive(this, [](Action03& a) {
    cf::GameObject& eater = a.aI->gameObject();
    links::need(eater.getComponent<cf::Animator>(), eater, "Animator").setBool("Eat", true);
    links::heroAnimator(*a.level).setBool("Eat", true);
  }));
}
