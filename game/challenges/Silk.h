#pragma once
// The spiders' silk shot, shared by the duel's and the coconut's event
// receivers: a small web flies from the shooter's hand, growing, with a silk
// line drawn behind it; `hit` runs on arrival.
#include <functional>
#include <utility>

#include "engine/audio/SoundPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/tween/Tween.h"
#include "game/challenges/LineMesh.h"
#include "game/challenges/Links.h"
#include "game/flow/Level.h"

namespace silk {

inline constexpr float kFlightSeconds = 0.5f;
inline constexpr float kStartScale = 0.01f;
inline constexpr float kEndScale = 0.1f;
/// How long a web that has landed stays before it is destroyed.
inline constexpr double kSpentLife = 0.5;

/// Fires a copy of `self.web` from `self.shootTrs`, facing `aim` and flying to
/// `target`, and keeps it in `self.webGo`. The line runs to whatever web is in
/// flight when each callback runs.
template <class Receiver>
void Shoot(Receiver& self, const cf::Vec3& aim, const cf::Vec3& target, std::function<void()> hit) {
  cf::Transform& shoot = *self.shootTrs;
  cf::GameObject& shot = cf::scene().instantiate(*self.web, shoot.position(), shoot.rotation());
  cf::soundCue("Silk");
  self.webGo = shot;
  cf::Transform& flight = shot.transform();
  flight.lookAt(aim);
  flight.localScale = cf::Vec3(kStartScale);
  flight.setParent(&self.level->transform(), true);
  using links::whileAlive;
  cf::tween::move(flight, target, kFlightSeconds)
      .onStart(whileAlive(&self, [](Receiver& e) { e.lineMesh->StartDraw(*e.shootTrs, e.webGo->transform()); }))
      .onUpdate(whileAlive(&self, [](Receiver& e) { e.lineMesh->UpdateDraw(*e.shootTrs, e.webGo->transform()); }))
      .onComplete(std::move(hit));
  cf::tween::scale(flight, kEndScale, kFlightSeconds);
}

/// Hides the web that has landed and destroys it a moment later.
inline void Spend(cf::GameObject& shot) {
  shot.setActive(false);
  cf::destroy(shot, kSpentLife);
}

}  // namespace silk
