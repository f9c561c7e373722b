// Runs the behaviours' routines: each started one runs at once to its first wait,
// then is resumed once per frame, in the order started. Needs routine.h and time.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/routine.h"
#include "engine/time.h"

namespace engine {

class Behaviour;
class Object;

class RoutineScheduler {
 public:
  RoutineScheduler() = default;
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // The clock that waits read (the engine's). Without one the scheduler reads a
  // time of its own that stands at zero.
  void set_time(const Time* time) { time_ = time ? time : &own_time_; }
  const Time& time() const { return *time_; }

  // Runs the routine to its first wait. The owner must be active and enabled
  // (Behaviour::start_routine checks it). Returns 0 for an empty routine.
  RoutineId start(Behaviour& owner, Routine routine);
  // Ends a routine. One that is running right now finishes its step first and
  // ends at its next wait; its frame is freed then, never under its own feet.
  // With an owner given, only a routine of that owner is stopped.
  void stop(RoutineId id, const Behaviour* owner = nullptr);
  void stop_all(const Behaviour& owner);

  // One pass: resumes every routine whose wait is over, in the order started.
  // Routines started during the pass wait for the next one.
  void run();

  // The app is going to the background or quitting: every routine marked
  // finish_when_app_stops runs to its end now, in the order started, each wait
  // ending at once (time and next-frame waits; a condition wait only when its
  // condition holds, else the routine stays there and goes on as usual later).
  // Routines its steps start are finished too when they are marked. A routine
  // still going after kMaxAppStopSteps steps (one that loops) is logged and left
  // where it is. Steps taken here count in resumed_steps.
  void finish_app_stop_routines();
  // The same early finish for the marked routines of one owner only, at its
  // own request (a solved lock reset before its opening showed): it must be
  // active and enabled.
  void finish_app_stop_routines(const Behaviour& owner);
  static constexpr int kMaxAppStopSteps = 1000;

  // How many times a pass has resumed a routine since the scheduler was made: a
  // caller that remembers it sees whether any routine stepped since it looked.
  std::uint64_t resumed_steps() const { return resumed_steps_; }

  // Still waiting (or running): not finished, not stopped.
  bool alive(RoutineId id) const;
  std::size_t alive_count() const;
  std::size_t alive_count(const Behaviour& owner) const;

 private:
  struct Entry {
    RoutineId id = 0;
    Routine::Handle handle;
    std::weak_ptr<Object> owner_watch;
    const Behaviour* owner = nullptr;
    bool running = false;
    bool stopped = false;
    bool dead = false;  // frame freed; the entry goes at the end of the pass
  };

  void step(Entry& entry);
  void finish_marked(const Behaviour* owner);  // null: every owner's
  void run_to_end(Entry& entry);
  bool owner_live(Entry& entry);
  bool ready(Entry& entry);
  void finish(Entry& entry);
  void note_wait_start(Entry& entry);

  std::vector<std::unique_ptr<Entry>> entries_;
  Time own_time_;
  const Time* time_ = &own_time_;
  RoutineId next_id_ = 1;
  std::uint64_t resumed_steps_ = 0;
  bool in_pass_ = false;
};

}  // namespace engine
