// Game time (scaled, drives fixed steps and game-second waits) and real time.
#pragma once

#include <cstdint>

namespace engine {

struct Time {
  static constexpr double kFixedStep = 0.02;  // 50 fixed steps per game second
  static constexpr int kMaxFixedStepsPerFrame = 10;

  double game_time = 0.0;     // seconds of scaled time since the engine started
  double real_time = 0.0;     // seconds of real time since the engine started
  float time_scale = 1.0f;    // 0 freezes game time; the ad events set it to 1
  float delta_time = 0.0f;    // game seconds of the current frame
  float real_delta_time = 0.0f;
  std::int64_t frame_count = 0;
  std::int64_t fixed_step_count = 0;
  double fixed_accumulator = 0.0;
};

}  // namespace engine
