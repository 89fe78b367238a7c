/*
 * Checks that the sound button applies the stored volumes and mute choice to the audio system, and
 * that a click or the mute key flips the choice, the icons and the stored value together. The
 * settings are the link between runs: a second button created later reads what the first one
 * stored.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/ui/SoundButton.h"

#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/io/Settings.h"
#include "engine/ui/Ui.h"
#include "tests/support/GameFixture.h"

namespace {

class SoundButtonTest : public cftest::GameFixture {
 protected:
  // The speaker button as the scene has it: a Button with its two icons.
  SoundButton& makeButton() {
    cf::GameObject& go = scene().createObject("Sound");
    // The object stays inactive while it is put together, so SoundButton wakes only when the
    // Button and both icons exist.
    go.setActive(false);
    button = &go.addComponent<cf::Button>();
    on = &scene().createObject("On", &go);
    off = &scene().createObject("Off", &go);
    SoundButton& b = go.addComponent<SoundButton>();
    go.setActive(true);
    return b;
  }
  cf::Button* button = nullptr;
  cf::GameObject* on = nullptr;
  cf::GameObject* off = nullptr;
};

TEST_F(SoundButtonTest, ItsSettingsAreAppliedAndTheKeysKeepTheirDefaults) {
  cf::Settings::get().setInt(SoundButton::MUSICVOLUME, 40);
  SoundButton& b = makeButton();
  cf::Audio& audio = cf::Audio::get();
  EXPECT_FALSE(b.IsMuted());
  EXPECT_FALSE(audio.muted());
  // Volumes are stored as percentages: 40 becomes 0.4.
  EXPECT_FLOAT_EQ(audio.musicVolume(), 0.4f);
  EXPECT_FLOAT_EQ(audio.effectsVolume(), 1.0f);  // absent: full
  EXPECT_TRUE(on->activeSelf());
  EXPECT_FALSE(off->activeSelf());
}

TEST_F(SoundButtonTest, TheButtonAndTheMKeyToggleAndTheChoiceIsStored) {
  SoundButton& b = makeButton();
  button->click();
  EXPECT_TRUE(cf::Audio::get().muted());
  EXPECT_EQ(cf::Settings::get().getInt(SoundButton::SOUNDMUTED), 1);
  EXPECT_FALSE(on->activeSelf());
  EXPECT_TRUE(off->activeSelf());
  runtime().input().keyDown(SoundButton::kMuteKey);
  // The key stays down for both frames but must toggle once; a toggle per frame would end muted
  // again.
  stepFrames(2);
  EXPECT_FALSE(b.IsMuted());
  EXPECT_FALSE(cf::Audio::get().muted());
  EXPECT_EQ(cf::Settings::get().getInt(SoundButton::SOUNDMUTED), 0);

  // The next run starts muted when the player left it so.
  button->click();
  cf::GameObject& again = scene().createObject("Again");
  again.setActive(false);
  // This one has neither a Button nor icons, yet takes over the stored choice when it wakes.
  SoundButton& second = again.addComponent<SoundButton>();
  again.setActive(true);
  EXPECT_TRUE(second.IsMuted());
}

}  // namespace
