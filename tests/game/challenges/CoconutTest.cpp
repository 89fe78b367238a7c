/*
 * Reports an attack to Coconut for each listed form and follows the ending it sets off: an
 * animator trigger at 2 s, a camera move that has closed in by 3.1 s, and a result panel at 5 s.
 * Checks sit just before and just after those moments, so an early step fails as surely as a late
 * one. The rows of the table share one interface and one effect manager, so each row resets them
 * before it builds its own level.
 */
#include "engine/core/GameObject.h"
#include "game/challenges/Coconut.h"

#include <gtest/gtest.h>

#include "game/effects/EffectManager.h"
#include "game/flow/Level.h"
#include "tests/game/challenges/CoconutScene.h"

namespace {

using chaltest::CoconutFixture;
using chaltest::CoconutParts;

class CoconutTest : public CoconutFixture {};

TEST_F(CoconutTest, OutcomeByForm) {
  struct Row {
    PlayerType form;
    bool turns;
    const char* trigger;  // nullptr: none
    int panel;            // 1 win, -1 lose, 0 none
  };
  // Losing comes in two kinds: FireGiant turns and plays "Lose", while BigBaby gets the lose panel
  // with neither turn nor trigger. None gets no ending at all.
  const Row rows[] = {
      {PlayerType::Giant, true, "Win", 1},      {PlayerType::FireGiant, true, "Lose", -1},
      {PlayerType::SpiderMan, true, "Win", 1},  {PlayerType::FireSpider, true, "Lose", -1},
      {PlayerType::BigBaby, false, nullptr, -1}, {PlayerType::Spirit, true, "Win", 1},
      {PlayerType::StripMan, false, nullptr, -1}, {PlayerType::None, false, nullptr, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(cf::enumName(r.form)));
    ui.winPanel->gameObject().setActive(false);
    ui.losePanel->gameObject().setActive(false);
    // Cleared so that a non-null ffGo at the end of the row can only come from this row's win, not
    // from an earlier one.
    effects->ffGo = nullptr;
    CoconutParts c = buildCoconut(r.form);
    EXPECT_EQ(Coconut::Wins(r.form), r.panel == 1);
    // Far out along +x, so a hero that turns to the camera ends with forward.x close to 1.
    c.camera->transform().setPosition({10, 3, 2});  // to the hero's right
    const cf::Quat before = c.hero->transform().rotation();
    const cf::Vec3 hero = c.hero->transform().position();

    const double t = now();
    c.coconut->OnPlayerAttack(r.form);
    stepUntil(t, 1.9);
    EXPECT_FALSE(c.heroAnimator->getBool("Win"));
    EXPECT_FALSE(c.heroAnimator->getBool("Lose"));
    stepUntil(t, 2.05);
    EXPECT_EQ(c.heroAnimator->getBool("Win"), r.trigger && std::string(r.trigger) == "Win");
    EXPECT_EQ(c.heroAnimator->getBool("Lose"), r.trigger && std::string(r.trigger) == "Lose");
    if (r.turns) {
      EXPECT_GT(c.hero->transform().forward().x, 0.99f);
    } else {
      // A quaternion and its negation are the same rotation, hence the absolute value of the dot
      // product.
      EXPECT_GT(std::abs(glm::dot(c.hero->transform().rotation(), before)), 0.9999f);
    }

    stepUntil(t, 3.1);
    if (r.panel != 0) {  // the camera closes in
      // Closed in from the hero's side (+x), standing back until the hero is whole.
      EXPECT_GT(c.camera->transform().position().x, hero.x + 1);
      EXPECT_TRUE(wholeInView(*c.hero));
      // The camera has eased toward looking at the hero.
      const cf::Vec3 toHero = glm::normalize(hero - c.camera->transform().position());
      EXPECT_GT(glm::dot(c.camera->transform().forward(), toHero), 0.9f);
    }
    stepUntil(t, 4.9);
    EXPECT_FALSE(winShown());
    EXPECT_FALSE(loseShown());
    stepUntil(t, 5.1);
    EXPECT_EQ(winShown(), r.panel == 1);
    EXPECT_EQ(loseShown(), r.panel == -1);
    EXPECT_EQ(effects->ffGo.get() != nullptr, r.panel == 1);
    c.root->setActive(false);
  }
}

TEST_F(CoconutTest, TwoReportsRunTwoEndSequences) {
  CoconutParts c = buildCoconut(PlayerType::StripMan);
  c.coconut->OnPlayerAttack(PlayerType::StripMan);
  stepSeconds(0.5);
  c.coconut->OnPlayerAttack(PlayerType::StripMan);
  stepSeconds(4.6);  // the first panel opened at 5 s, the second opens at 5.5 s
  EXPECT_TRUE(loseShown());
  // Hiding the panel by hand makes the second opening visible: this is 5.1 s after the first
  // report, and the next half second reaches 5.6 s.
  ui.losePanel->gameObject().setActive(false);
  stepSeconds(0.5);
  EXPECT_TRUE(loseShown());
}

}  // namespace
