// `escape --autoplay [FILE]`: a runner script played in the real window, with a
// visible pointer that glides to each click. Needs the runner and the SDL window.
#pragma once

#include <iosfwd>

#include "engine/math.h"
#include "engine/platform.h"

namespace app {

struct Options;

// The game's clock while a script plays: real time times the speed, but never
// more than kMaxStep a turn, so a slow frame (a busy machine, a sanitizer
// build) stretches the script instead of making the game skip ahead of it.
class PacedClock : public engine::Clock {
 public:
  static constexpr double kMaxStep = 0.1;

  explicit PacedClock(double speed = 1.0) : speed_(speed) {}
  double now() override { return now_; }
  // `real_seconds` went by; returns how far the clock moved.
  double advance(double real_seconds);
  void set_speed(double speed) { speed_ = speed; }
  double speed() const { return speed_; }

 private:
  double now_ = 0.0;
  double speed_ = 1.0;
};

// The pointer `t` (0 to 1) of the way along its glide from `from` to `to`: it
// starts and stops gently, and is exactly at the ends at 0 and 1.
engine::Vec2 glide_point(engine::Vec2 from, engine::Vec2 to, double t);

// Game seconds (before the speed) the pointer takes to reach a click's target,
// and the press shows after it.
inline constexpr double kGlideSeconds = 0.45;
inline constexpr double kPressSeconds = 0.12;

// The `escape --autoplay` mode: checks the whole script, opens the window on
// a new temporary data folder (or --data-dir), plays the script, then leaves
// the game to the player until the window closes (or ends, with
// --autoplay-exit). Exit codes as the runner's: 1 when an expect failed.
int run_autoplay(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace app
