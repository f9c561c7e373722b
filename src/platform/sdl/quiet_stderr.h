// Standard error pointed at /dev/null for a moment: the system libraries below
// SDL print lines of their own while SDL probes for a display or a sound card.
#pragma once

namespace sdl {

// The game reports what it found in one line of its log instead. Only for calls
// on the main thread while no other thread of the game writes to standard error.
class QuietStderr {
 public:
  QuietStderr();
  ~QuietStderr();
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace sdl
