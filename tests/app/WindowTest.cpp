// The window's event pump, fed synthetic SDL events off screen.
// app/ sources are not in a library the tests link, so the unit comes in here.
#include "app/Window.cpp"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

#include <gtest/gtest.h>

#include <csignal>

namespace app {
namespace {

constexpr int kWidth = 90;
constexpr int kHeight = 160;

// Counts pause callbacks, so a test can tell one pause from several caused by the same departure.
struct PauseCount : cf::Component {
  int pauses = 0;
  void onApplicationPause() override { ++pauses; }
};

// A missing off-screen context is a failure, never a skip.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A throw from the constructor becomes a fatal failure in SetUp, and GoogleTest then does not
    // run the test body with a null window.
    try {
      window = std::make_unique<GameWindow>(WindowOptions{kWidth, kHeight, true, false, "test"});
    } catch (const std::exception& e) {
      FAIL() << "no off-screen window: " << e.what();
    }
    // SDL's queue is shared by the process. Flushing it drops events from opening the window and
    // leftovers of earlier tests, which could otherwise change focus or pointer state.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }

  // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a negative
  // value on error, so just 1 is accepted.
  static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  // Motion and button events use different members of the SDL_Event union, so the type decides
  // which one is filled.
  static SDL_Event mouse(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.which = which;
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.which = which;
      e.button.button = button;
      e.button.x = x;
      e.button.y = y;
    }
    return e;
  }
  // SDL gives finger positions as fractions of the window from its top left, not as pixels.
  static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID touch = 1) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  }
  static SDL_Event key(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    return e;
  }
  static SDL_Event simple(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
  }
  static SDL_Event windowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
  }
  // Pumps, then steps so that the queued input becomes this frame's state.
  bool frame() {
    // The order matters: input pumped after the step would not show until the following frame.
    const bool open = window->pump(rt);
    rt.step(1.0 / 60);
    return open;
  }

  cf::Runtime rt;
  std::unique_ptr<GameWindow> window;
};

TEST_F(WindowTest, MousePressMoveReleaseInPixelsFromTheBottomLeft) {
  push(mouse(SDL_MOUSEBUTTONDOWN, 10, 20));
  ASSERT_TRUE(frame());
  const cf::Input& in = rt.input();
  EXPECT_TRUE(in.pointerPressed());
  // SDL counts rows from the top, while the game counts from the bottom and aims at pixel centres.
  // Row 20 of 160 becomes 139.5, and column 10 becomes 10.5.
  EXPECT_EQ(in.pointerPosition(), cf::Vec2(10.5f, kHeight - 20 - 0.5f));
  push(mouse(SDL_MOUSEMOTION, 30, 0));
  frame();
  EXPECT_TRUE(in.pointerHeld());
  EXPECT_EQ(in.pointerPosition(), cf::Vec2(30.5f, kHeight - 0.5f));
  push(mouse(SDL_MOUSEBUTTONUP, 30, 0, 0, SDL_BUTTON_RIGHT));
  frame();
  EXPECT_FALSE(in.pointerReleased()) << "only the left button is the pointer";
  push(mouse(SDL_MOUSEBUTTONUP, 40, 159));
  frame();
  EXPECT_TRUE(in.pointerReleased());
  EXPECT_EQ(in.pointerPosition(), cf::Vec2(40.5f, 0.5f));
}

TEST_F(WindowTest, TheFirstFingerDownIsThePrimaryPointer) {
  const cf::Input& in = rt.input();
  push(finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f));
  push(mouse(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_TOUCH_MOUSEID));  // the same touch as a mouse: ignored
  frame();
  EXPECT_TRUE(in.pointerPressed());
  // A quarter of the way down is three quarters of the way up: 0.75 of 160 is 120. Fractions get
  // no half-pixel shift.
  EXPECT_EQ(in.pointerPosition(), cf::Vec2(kWidth * 0.5f, kHeight * 0.75f));
  push(finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f));  // a second finger
  push(finger(SDL_FINGERMOTION, 8, 0.9f, 0.9f));
  push(finger(SDL_FINGERUP, 8, 0.9f, 0.9f));
  push(mouse(SDL_MOUSEMOTION, 80, 150));  // and the mouse, while the finger holds
  // Neither the second finger's release nor the mouse motion may move or end the pointer that
  // finger 7 holds.
  frame();
  EXPECT_TRUE(in.pointerHeld());
  EXPECT_FALSE(in.pointerReleased());
  EXPECT_EQ(in.pointerPosition(), cf::Vec2(kWidth * 0.5f, kHeight * 0.75f));
  push(finger(SDL_FINGERMOTION, 7, 0.0f, 1.0f));
  frame();
  EXPECT_EQ(in.pointerPosition(), cf::Vec2(0, 0));
  push(finger(SDL_FINGERUP, 7, 0.0f, 1.0f));
  frame();
  EXPECT_TRUE(in.pointerReleased());
}

TEST_F(WindowTest, KeysWithoutRepeats) {
  const cf::Input& in = rt.input();
  push(key(SDL_KEYDOWN, SDLK_p));
  frame();
  EXPECT_TRUE(in.keyPressed('p'));
  // The repeat arrives without a key up in between, so the key must stay held without counting as
  // pressed again.
  push(key(SDL_KEYDOWN, SDLK_p, 1));
  frame();
  EXPECT_FALSE(in.keyPressed('p')) << "a held key's repeats are no new presses";
  EXPECT_TRUE(in.keyHeld('p'));
  push(key(SDL_KEYUP, SDLK_p));
  frame();
  EXPECT_FALSE(in.keyHeld('p'));
}

TEST_F(WindowTest, FocusLossAndBackgroundSaveOnceAndReleaseAHeldPointer) {
  auto& counter = rt.scene().createObject("Counter").addComponent<PauseCount>();
  push(mouse(SDL_MOUSEBUTTONDOWN, 10, 20));
  frame();
  push(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  push(simple(SDL_APP_WILLENTERBACKGROUND));
  push(simple(SDL_APP_DIDENTERBACKGROUND));
  frame();
  // Three events report the same departure within one pump, and they must add up to a single
  // pause.
  EXPECT_EQ(counter.pauses, 1);
  // No button-up event was pushed. The release comes from losing the focus, so a drag does not
  // stay stuck while the window is away.
  EXPECT_TRUE(rt.input().pointerReleased());
  push(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
  push(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  frame();
  // Regaining focus arms the pause again, even when the gain and the next loss arrive in the same
  // pump.
  EXPECT_EQ(counter.pauses, 2) << "back in front, then away again";
}

TEST_F(WindowTest, SoundPausesAwayAndGoesOnInFront) {
  cf::Audio& audio = rt.service<cf::Audio>();
  push(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  frame();
  EXPECT_TRUE(audio.paused());
  push(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
  frame();
  EXPECT_FALSE(audio.paused());
  // The background and foreground events come here without any focus events, so they must pause
  // and resume the sound by themselves.
  push(simple(SDL_APP_DIDENTERBACKGROUND));
  frame();
  EXPECT_TRUE(audio.paused());
  push(simple(SDL_APP_DIDENTERFOREGROUND));
  frame();
  EXPECT_FALSE(audio.paused());
}

TEST_F(WindowTest, QuitAndSignalsEndThePump) {
  EXPECT_TRUE(frame());
  push(simple(SDL_QUIT));
  EXPECT_FALSE(window->pump(rt));
  EXPECT_TRUE(window->pump(rt)) << "the quit event was consumed";
  // raise() runs the handler before it returns, so the flag can be read on the next line. Without
  // an installed handler, SIGTERM would end the test process.
  std::raise(SIGTERM);
  EXPECT_TRUE(GameWindow::interrupted());
  EXPECT_FALSE(window->pump(rt));
}

TEST_F(WindowTest, ScreenFollowsTheDrawable) {
  // Starts from a wrong size, so a pump that leaves the screen alone fails the checks below.
  rt.screen() = {1, 1};
  window->pump(rt);
  EXPECT_EQ(rt.screen().width, window->drawableSize().x);
  EXPECT_EQ(rt.screen().height, window->drawableSize().y);
  EXPECT_EQ(window->drawableSize(), glm::ivec2(kWidth, kHeight));
}

}  // namespace
}  // namespace app
