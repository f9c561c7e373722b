// The routine type's own parts: how each awaitable records its wait, and where
// an exception that escapes a routine is kept for the scheduler. Needs routine.h and decimal.h.
#include "engine/routine.h"

#include <string>

#include "engine/decimal.h"

namespace engine {

namespace {

// A wait written as 0.3f means 0.3 s. Widening the float gives 0.30000001192...,
// which a virtual clock that reached exactly 0.3 would miss by one frame, so the
// float's shortest decimal form is read back as a double instead.
double decimal_seconds(float seconds) {
  return parse_decimal(shortest_decimal(seconds)).value_or(static_cast<double>(seconds));
}

}  // namespace

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (handle_) handle_.destroy();
    handle_ = std::exchange(o.handle_, {});
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

void Routine::promise_type::unhandled_exception() {
  // Ends this routine only: the coroutine goes on to its final suspend, and the
  // scheduler reports the exception and frees the frame.
  exception = std::current_exception();
}

std::suspend_always Routine::promise_type::await_transform(WaitSeconds w) {
  wait = RoutineWait{};
  wait.kind = RoutineWait::Kind::kGameTime;
  wait.seconds = decimal_seconds(w.seconds);
  return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitRealSeconds w) {
  wait = RoutineWait{};
  wait.kind = RoutineWait::Kind::kRealTime;
  wait.seconds = w.seconds;
  return {};
}

std::suspend_always Routine::promise_type::await_transform(NextFrame) {
  wait = RoutineWait{};
  wait.kind = RoutineWait::Kind::kNextFrame;
  return {};
}

std::suspend_always Routine::promise_type::await_transform(const WaitUntil& w) {
  wait = RoutineWait{};
  wait.kind = RoutineWait::Kind::kCondition;
  wait.condition = w.condition;
  return {};
}

}  // namespace engine
