// The window's real-time clock: seconds since it was made, from SDL's
// high-resolution counter. Needs SDL2.
#pragma once

#include <cstdint>

#include "engine/platform.h"

namespace sdl {

class SdlClock : public engine::Clock {
 public:
  SdlClock();
  double now() override;

 private:
  std::uint64_t start_ = 0;
  double ticks_per_second_ = 1.0;
};

}  // namespace sdl
