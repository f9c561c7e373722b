// Delayed routines: C++20 coroutines owned by a behaviour and resumed by the
// engine once per frame. Awaitables are plain structs; each names its time source.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

#include "engine/coroutine.h"

namespace engine {

// Waits `seconds` of game time (scaled; stands still at time scale 0).
struct WaitSeconds {
  float seconds = 0.0f;
};
// Waits `seconds` of real time, whatever the time scale.
struct WaitRealSeconds {
  double seconds = 0.0;
};
// Waits until the next frame's routine pass.
struct NextFrame {};
// Checked once per frame, in the routine pass; resumes on the first pass it holds.
// Await it as a named local (`WaitUntil until{cond}; co_await until;`): g++ 12
// frees a temporary awaitable that owns a capture twice, so `co_await
// WaitUntil{...}` does not compile.
struct WaitUntil {
  std::function<bool()> condition;
};

// What a suspended routine is waiting for. The awaitable fills kind, seconds and
// condition; the scheduler notes when the wait began.
struct RoutineWait {
  enum class Kind { kNone, kGameTime, kRealTime, kNextFrame, kCondition };
  Kind kind = Kind::kNone;
  double seconds = 0.0;  // length of a game or real time wait
  double until = 0.0;    // game or real time at which it wakes
  std::int64_t frame = 0;  // frame in which the wait began (next-frame waits)
  std::function<bool()> condition;
};

// The coroutine type: `Routine delay_time() { co_await WaitSeconds{0.3f}; ... }`.
// A Routine does nothing until it is handed to Behaviour::start_routine.
class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    // Set by finish_when_app_stops: the scheduler runs the rest at once when the
    // app goes to the background or quits.
    bool finish_when_app_stops = false;
    // An exception that escaped the routine: it ends there, and the scheduler
    // logs it with the routine's owner.
    std::exception_ptr exception;
    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    // Each awaitable records its wait here; the scheduler decides when to resume.
    std::suspend_always await_transform(WaitSeconds w);
    std::suspend_always await_transform(WaitRealSeconds w);
    std::suspend_always await_transform(NextFrame);
    std::suspend_always await_transform(const WaitUntil& w);
    std::suspend_always await_transform(WaitUntil&&) = delete;  // see WaitUntil
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  // Marks a routine whose remaining waits may all end at once: when the app goes
  // to the background or quits, the scheduler runs it to its end before the
  // behaviours hear of it, so what it was going to show is on screen (and
  // saved) when the app stops. For sequences whose steps are sound to run
  // early, such as a solved lock's opening.
  Routine&& finish_when_app_stops() && {
    if (handle_) handle_.promise().finish_when_app_stops = true;
    return std::move(*this);
  }

  // Hands the coroutine over to the scheduler.
  Handle release() { return std::exchange(handle_, {}); }

 private:
  Handle handle_;
};

// Identifies a started routine so its owner can stop it. 0 is "none".
using RoutineId = std::uint64_t;

}  // namespace engine
