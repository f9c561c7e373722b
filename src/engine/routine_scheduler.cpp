// The routine pass: starting, resuming in start order and ending routines without
// ever freeing a coroutine frame that is running. Needs behaviour.h and the guard.
#include "engine/routine_scheduler.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/behaviour.h"
#include "engine/guarded_call.h"
#include "engine/log.h"

namespace engine {

namespace {

// A wait of t wakes on the first pass where the elapsed time reaches t; the
// slack absorbs the rounding of times summed frame by frame.
constexpr double kTimeSlack = 1e-9;

}  // namespace

RoutineScheduler::~RoutineScheduler() {
  for (auto& e : entries_) {
    if (e->handle && !e->running) {
      auto h = std::exchange(e->handle, {});
      h.destroy();
    }
  }
}

RoutineId RoutineScheduler::start(Behaviour& owner, Routine routine) {
  Routine::Handle handle = routine.release();
  if (!handle) return 0;
  auto entry = std::make_unique<Entry>();
  entry->id = next_id_++;
  entry->handle = handle;
  entry->owner_watch = owner.weak_from_this();
  entry->owner = &owner;
  Entry& e = *entry;
  // In the list before its first step, so the step may stop itself.
  entries_.push_back(std::move(entry));
  const RoutineId id = e.id;
  step(e);
  return id;
}

void RoutineScheduler::stop(RoutineId id, const Behaviour* owner) {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    Entry& e = *entries_[i];
    if (e.id != id) continue;
    if (e.dead || (owner && e.owner != owner)) return;
    e.stopped = true;
    if (!e.running) finish(e);
    return;
  }
}

void RoutineScheduler::stop_all(const Behaviour& owner) {
  // By index: freeing a frame runs its destructors, which may start routines.
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    Entry& e = *entries_[i];
    if (e.dead || e.owner != &owner) continue;
    e.stopped = true;
    if (!e.running) finish(e);
  }
}

void RoutineScheduler::run() {
  if (in_pass_) return;
  in_pass_ = true;
  const std::size_t count = entries_.size();  // later starts wait for the next pass
  for (std::size_t i = 0; i < count; ++i) {
    Entry& e = *entries_[i];
    if (e.dead) continue;
    if (!owner_live(e)) continue;
    if (ready(e)) {
      ++resumed_steps_;
      step(e);
    }
  }
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                [](const std::unique_ptr<Entry>& e) { return e->dead; }),
                 entries_.end());
  in_pass_ = false;
}

void RoutineScheduler::finish_app_stop_routines() { finish_marked(nullptr); }

void RoutineScheduler::finish_app_stop_routines(const Behaviour& owner) { finish_marked(&owner); }

void RoutineScheduler::finish_marked(const Behaviour* owner) {
  // A pause that comes from inside a pass (a routine's own step) may finish the
  // others, but the list is tidied only by the outermost pass.
  const bool outermost = !in_pass_;
  in_pass_ = true;
  // By index to the list's current end: the steps may start routines.
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    Entry& e = *entries_[i];
    if (e.dead || e.stopped || e.running || !e.handle) continue;
    if (owner && e.owner != owner) continue;
    if (e.handle.promise().finish_when_app_stops) run_to_end(e);
  }
  if (!outermost) return;
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                [](const std::unique_ptr<Entry>& e) { return e->dead; }),
                 entries_.end());
  in_pass_ = false;
}

void RoutineScheduler::run_to_end(Entry& e) {
  for (int steps = 0; !e.dead; ++steps) {
    if (!owner_live(e)) return;
    if (e.handle.promise().wait.kind == RoutineWait::Kind::kCondition && !ready(e)) return;
    if (steps == kMaxAppStopSteps) {
      log_error("a routine of " + describe_caller(e.owner) +
                " marked to finish when the app stops was still going after " +
                std::to_string(kMaxAppStopSteps) + " steps; it is left waiting");
      return;
    }
    ++resumed_steps_;
    step(e);
  }
}

bool RoutineScheduler::owner_live(Entry& e) {
  auto owner = e.owner_watch.lock();
  if (owner && !owner->is_destroyed() && e.owner->is_active_and_enabled()) return true;
  // The lifecycle ends these first; this only guards against a missed case.
  e.stopped = true;
  finish(e);
  return false;
}

bool RoutineScheduler::alive(RoutineId id) const {
  for (const auto& e : entries_) {
    if (e->id == id) return !e->dead && !e->stopped;
  }
  return false;
}

std::size_t RoutineScheduler::alive_count() const {
  return static_cast<std::size_t>(std::count_if(
      entries_.begin(), entries_.end(), [](const auto& e) { return !e->dead && !e->stopped; }));
}

std::size_t RoutineScheduler::alive_count(const Behaviour& owner) const {
  return static_cast<std::size_t>(
      std::count_if(entries_.begin(), entries_.end(), [&owner](const auto& e) {
        return !e->dead && !e->stopped && e->owner == &owner;
      }));
}

void RoutineScheduler::step(Entry& e) {
  e.running = true;
  e.handle.resume();
  e.running = false;
  if (std::exception_ptr escaped = std::exchange(e.handle.promise().exception, nullptr)) {
    try {
      std::rethrow_exception(escaped);
    } catch (...) {
      report_escaped_exception(e.owner_watch.lock() ? e.owner : nullptr, "a routine");
    }
  }
  if (e.stopped || e.handle.done()) {
    finish(e);
    return;
  }
  note_wait_start(e);
}

bool RoutineScheduler::ready(Entry& e) {
  RoutineWait& w = e.handle.promise().wait;
  switch (w.kind) {
    case RoutineWait::Kind::kGameTime:
      return time_->game_time >= w.until - kTimeSlack;
    case RoutineWait::Kind::kRealTime:
      return time_->real_time >= w.until - kTimeSlack;
    case RoutineWait::Kind::kNextFrame:
      return time_->frame_count > w.frame;
    case RoutineWait::Kind::kCondition:
      if (!w.condition) return true;
      try {
        return w.condition();
      } catch (...) {
        report_escaped_exception(e.owner_watch.lock() ? e.owner : nullptr,
                                 "a routine's wait condition");
      }
      e.stopped = true;
      finish(e);
      return false;
    case RoutineWait::Kind::kNone:
      return true;
  }
  return true;
}

void RoutineScheduler::finish(Entry& e) {
  e.dead = true;
  if (!e.handle) return;
  // Marked dead before the frame goes: its destructors may call back in here.
  auto h = std::exchange(e.handle, {});
  h.destroy();
}

void RoutineScheduler::note_wait_start(Entry& e) {
  RoutineWait& w = e.handle.promise().wait;
  w.frame = time_->frame_count;
  if (w.kind == RoutineWait::Kind::kGameTime) w.until = time_->game_time + w.seconds;
  if (w.kind == RoutineWait::Kind::kRealTime) w.until = time_->real_time + w.seconds;
}

}  // namespace engine
