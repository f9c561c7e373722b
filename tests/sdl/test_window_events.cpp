// The window's event handling without a window: SDL events (made by hand) to
// pointer presses, to pauses and resumes, and the log line for a bad window size.
#include <gtest/gtest.h>

#include <SDL.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/sdl/app_state.h"
#include "platform/sdl/pointer_input.h"
#include "platform/sdl/window_shape.h"
#include "support/test_engine.h"

namespace {

using Kind = engine::PointerEvent::Kind;

// SDL_Event is a union whose members all begin with the type, so filling the button fields leaves
// the type in place. x and y are window units, not pixels. A which of 0 passes for an ordinary
// mouse; SDL_TOUCH_MOUSEID marks a mouse event that SDL made from a touch.
SDL_Event mouse(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  e.button.which = which;
  return e;
}

// SDL gives finger positions as fractions of the window, 0 to 1, so x and y need no window size
// here.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

// SDL sends every window change under one type and puts the kind of change in window.event.
SDL_Event window_event(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}

SDL_Event app_event(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  return e;
}

// The cases run in order through one PointerInput, because which finger counts depends on the
// events before. Finger 8 comes and goes while 7 is down and gives nothing; once 7 is up, finger 9
// is taken. Mouse positions scale by 1280 / 640 = 2, so (100, 50) becomes (200, 100); finger
// fractions multiply the pixel size, so (0.5, 0.25) becomes (640, 180).
TEST(PointerInput, OnlyThePrimaryPointerBecomesPressesInDrawablePixels) {
  struct Case {
    const char* what;
    SDL_Event event;
    std::optional<Kind> kind;
    engine::Vec2 at;
  };
  // A high-density window: 640 x 360 window units over 1280 x 720 pixels.
  const std::vector<Case> cases = {
      {"left press", mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 50), Kind::kDown, {200, 100}},
      {"left release", mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 101, 51), Kind::kUp, {202, 102}},
      {"right press", mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 10, 10), std::nullopt, {}},
      {"mouse made from a touch",
       mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10, SDL_TOUCH_MOUSEID), std::nullopt, {}},
      {"first finger down", finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f), Kind::kDown, {640, 180}},
      {"second finger down", finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f), std::nullopt, {}},
      {"second finger up", finger(SDL_FINGERUP, 8, 0.1f, 0.1f), std::nullopt, {}},
      {"first finger up", finger(SDL_FINGERUP, 7, 0.75f, 0.5f), Kind::kUp, {960, 360}},
      {"a finger after it", finger(SDL_FINGERDOWN, 9, 0.0f, 1.0f), Kind::kDown, {0, 720}},
      {"a key", app_event(SDL_KEYDOWN), std::nullopt, {}},
  };
  sdl::PointerInput input;
  input.set_sizes({640, 360}, {1280, 720});
  for (const Case& c : cases) {
    const std::optional<engine::PointerEvent> got = input.translate(c.event);
    // Stops the test on a mismatch, so that *c.kind below is read only when it holds a value.
    ASSERT_EQ(got.has_value(), c.kind.has_value()) << c.what;
    if (!got) continue;
    EXPECT_EQ(got->kind, *c.kind) << c.what;
    EXPECT_FLOAT_EQ(got->position.x, c.at.x) << c.what;
    EXPECT_FLOAT_EQ(got->position.y, c.at.y) << c.what;
  }
}

// Lost focus and being minimised each hold the pause on their own. After both, restoring the
// window changes nothing until focus returns; later, minimising with focus kept ends at the
// restore. The steps share one state, so their order matters.
TEST(AppState, EachPauseAndEachResumeIsReportedOnce) {
  struct Step {
    const char* what;
    SDL_Event event;
    std::optional<bool> change;  // the new paused state, when it changes
  };
  const std::vector<Step> steps = {
      {"focus lost", window_event(SDL_WINDOWEVENT_FOCUS_LOST), true},
      {"then minimised", window_event(SDL_WINDOWEVENT_MINIMIZED), std::nullopt},
      {"restored, still unfocused", window_event(SDL_WINDOWEVENT_RESTORED), std::nullopt},
      {"focus back", window_event(SDL_WINDOWEVENT_FOCUS_GAINED), false},
      {"focus again", window_event(SDL_WINDOWEVENT_FOCUS_GAINED), std::nullopt},
      {"phone: to the background", app_event(SDL_APP_WILLENTERBACKGROUND), true},
      {"phone: in the background", app_event(SDL_APP_DIDENTERBACKGROUND), std::nullopt},
      {"phone: coming back", app_event(SDL_APP_WILLENTERFOREGROUND), false},
      {"phone: back", app_event(SDL_APP_DIDENTERFOREGROUND), std::nullopt},
      {"minimised", window_event(SDL_WINDOWEVENT_MINIMIZED), true},
      {"moved while minimised", window_event(SDL_WINDOWEVENT_MOVED), std::nullopt},
      {"restored", window_event(SDL_WINDOWEVENT_RESTORED), false},
  };
  sdl::AppState state;
  for (const Step& s : steps) {
    // An empty optional is not equal to false: "no change" and "resumed" stay distinct.
    EXPECT_EQ(state.on_event(s.event), s.change) << s.what;
  }
  EXPECT_FALSE(state.paused());
}

TEST(AppState, OnlyAHiddenAppStopsDrawing) {
  sdl::AppState state;
  state.on_event(window_event(SDL_WINDOWEVENT_FOCUS_LOST));
  EXPECT_TRUE(state.paused());
  EXPECT_FALSE(state.hidden());  // still on screen behind another window
  state.on_event(window_event(SDL_WINDOWEVENT_MINIMIZED));
  EXPECT_TRUE(state.hidden());
}

TEST(WindowShape, BadSizesAreNamedOnceUntilTheyAreFine) {
  using Problem = sdl::WindowShape::Problem;
  struct Case {
    engine::Vec2 size;
    Problem problem;
  };
  // Size is judged before shape: 100x720 has a ratio of 7.2 but counts as too small. 2000x400 (5
  // to 1) and 300x1300 (about 1 to 4.3) fail on ratio alone, wide or tall.
  for (const Case& c : {Case{{1280, 720}, Problem::kNone}, Case{{480, 640}, Problem::kNone},
                        Case{{100, 720}, Problem::kTooSmall}, Case{{1280, 40}, Problem::kTooSmall},
                        Case{{2000, 400}, Problem::kExtremeRatio},
                        Case{{300, 1300}, Problem::kExtremeRatio}}) {
    EXPECT_EQ(sdl::WindowShape::problem(c.size), c.problem) << c.size.x << "x" << c.size.y;
  }

  TestEngine t;  // the lines go to its log
  sdl::WindowShape shape;
  EXPECT_EQ(shape.check({1280, 720}), "");
  const std::string small = shape.check({100, 80});
  EXPECT_NE(small.find("100x80"), std::string::npos) << small;
  // The size differs but the problem is the same, so what is remembered is the problem, not the
  // size.
  EXPECT_EQ(shape.check({101, 80}), "") << "dragging the edge logs nothing more";
  EXPECT_NE(shape.check({2000, 300}), "") << "another problem";
  // A fine size returns nothing but clears the remembered problem, which lets the next 100x80 be
  // named again.
  EXPECT_EQ(shape.check({1280, 720}), "");
  EXPECT_NE(shape.check({100, 80}), "") << "bad again after it was fine";
  int logged = 0;
  for (const auto& line : t.engine->log().lines()) {
    // Counts only lines that start with the prefix, so other log lines do not matter. The three
    // are 100x80, 2000x300 and the second 100x80.
    if (line.text.rfind("window: ", 0) == 0) ++logged;
  }
  EXPECT_EQ(logged, 3);
}

}  // namespace
