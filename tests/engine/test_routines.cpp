// Routines on the virtual clock: the first step at once, exact waits in game and
// real time, once-per-frame order, and every way a routine ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/routine_scheduler.h"
#include "probe.h"
#include "support/test_engine.h"

using engine::NextFrame;
using engine::Node;
using engine::Routine;
using engine::WaitRealSeconds;
using engine::WaitSeconds;
using engine::WaitUntil;
using Lines = std::vector<std::string>;

namespace {

void say(const std::string& line) { probe::journal().push_back(line); }

// Both parameters are taken by value because they are copied into the coroutine's frame: `name` is
// read again after the wait, when a reference to the caller's temporary would dangle.
Routine wait_game(float seconds, std::string name) {
  say(name + " begins");
  co_await WaitSeconds{seconds};
  say(name + " ends");
}

Routine wait_real(double seconds, std::string name) {
  co_await WaitRealSeconds{seconds};
  say(name + " ends");
}

Routine count_frames(std::string name, int frames) {
  for (int i = 0; i < frames; ++i) {
    co_await NextFrame{};
    say(name + " " + std::to_string(i));
  }
}

// Only the pointer is kept, so the bool has to outlive the routine. `ready` is a named local, so
// the condition lives in the frame for as long as the wait does.
Routine wait_for(const bool* flag, std::string name) {
  WaitUntil ready{[flag] { return *flag; }};
  co_await ready;
  say(name + " ends");
}

// The condition owns what it reads (a shared pointer): under the sanitizers this
// catches the awaitable being freed twice.
Routine wait_for_owned(std::shared_ptr<bool> flag, std::string name) {
  WaitUntil ready{[flag] { return *flag; }};
  co_await ready;
  say(name + " ends");
}

// Switches its own node off half-way through a step: the step still runs to its end.
Routine switch_self_off(Node* node) {
  co_await NextFrame{};
  node->set_active(false);
  say("rest of the step");
  co_await NextFrame{};
  say("never");
}

Routine throws_after_a_frame() {
  // Suspending first means the throw happens while the scheduler resumes the routine, not in the
  // caller's start_routine().
  co_await NextFrame{};
  throw std::runtime_error("broken lock");
}

struct Guard {
  ~Guard() { say("guard released"); }
};

Routine guarded() {
  // `g` lives in the coroutine's frame. The 10 second wait outlasts the test, so its destructor
  // can only run because the suspended frame was destroyed.
  Guard g;
  co_await WaitSeconds{10.0f};
  say("never");
}

struct RoutineTest : ::testing::Test {
  TestEngine t;
  std::shared_ptr<Node> node = Node::create("Owner");
  EngineProbe* owner = nullptr;

  void SetUp() override {
    // The journal outlives a test, so it is emptied before use. The step below gives the new node
    // its first frame, and the second take() drops the lines that made, so a test starts with an
    // empty journal.
    probe::take();
    owner = probe::add(*node, "owner");
    t.engine->tree().add_root(node);
    t.step();
    probe::take();
  }
  void TearDown() override { probe::take(); }
  double game_time() const { return t.engine->time().game_time; }
};

}  // namespace

TEST_F(RoutineTest, StartRunsTheFirstStepAtOnce) {
  owner->start_routine(wait_game(1.0f, "r"));
  EXPECT_EQ(probe::take(), (Lines{"r begins"}));
}

TEST_F(RoutineTest, GameTimeWaitsWakeOnTheFrameThatReachesThem) {
  // frames_to_wake is the wait divided by the frame length: 0.3 / (1/60) = 18, 0.2 / 0.1 = 2, 1 /
  // 0.02 = 50. A wait of zero still costs one frame, since the first step suspends and only the
  // next pass resumes it.
  struct Case {
    float wait;
    double frame;
    int frames_to_wake;
  };
  // Widening 0.3f to double would overshoot 0.3 and wake a frame late.
  const Case cases[] = {{0.3f, 1.0 / 60.0, 18}, {0.4f, 1.0 / 60.0, 24}, {0.2f, 0.1, 2},
                        {1.0f, 0.02, 50},       {0.0f, 1.0 / 60.0, 1}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.wait);
    owner->start_routine(wait_game(k.wait, "w"));
    probe::take();
    int frames = 0;
    // The cap turns a routine that never wakes into a failed count of 1000 instead of an endless
    // loop.
    while (probe::journal().empty() && frames < 1000) {
      t.step(k.frame);
      ++frames;
    }
    EXPECT_EQ(frames, k.frames_to_wake);
  }
}

TEST_F(RoutineTest, GameTimeStandsStillAtScaleZeroWhileRealTimeGoesOn) {
  owner->start_routine(wait_game(0.5f, "game"));
  owner->start_routine(wait_real(0.5, "real"));
  probe::take();
  // At scale 0 the one second run adds nothing to game time, so the game wait still needs its full
  // 0.5 afterwards.
  t.engine->time().time_scale = 0.0f;
  t.run_for(1.0);
  EXPECT_EQ(probe::take(), (Lines{"real ends"}));
  t.engine->time().time_scale = 1.0f;
  t.run_for(0.5);
  EXPECT_EQ(probe::take(), (Lines{"game ends"}));
}

TEST_F(RoutineTest, ResumedOncePerFrameAfterTheUpdatesInStartOrder) {
  owner->on_update_do = [](EngineProbe&) { say("owner.update"); };
  owner->start_routine(count_frames("a", 2));
  owner->start_routine(count_frames("b", 2));
  t.step();
  t.step();
  EXPECT_EQ(probe::take(), (Lines{"owner.update", "a 0", "b 0", "owner.update", "a 1", "b 1"}));
}

TEST_F(RoutineTest, RoutineStartedDuringThePassWaitsForTheNextPass) {
  // The lambda captures nothing and takes `self` as a parameter: parameters are copied into the
  // frame, while captures would stay in the closure, which is gone at the end of this statement.
  owner->start_routine([](EngineProbe* self) -> Routine {
    co_await NextFrame{};
    say("outer");
    // The new routine's first step still runs here, inside the outer step; its zero wait is
    // already due but is not looked at until the next frame.
    self->start_routine(wait_game(0.0f, "inner"));
  }(owner));
  t.step();
  EXPECT_EQ(probe::take(), (Lines{"outer", "inner begins"}));
  t.step();
  EXPECT_EQ(probe::take(), (Lines{"inner ends"}));
}

TEST_F(RoutineTest, ConditionIsCheckedOncePerFrame) {
  bool open = false;
  owner->start_routine(wait_for(&open, "c"));
  t.run_for(0.5);
  EXPECT_TRUE(probe::take().empty());
  open = true;
  t.step();
  EXPECT_EQ(probe::take(), (Lines{"c ends"}));
}

TEST_F(RoutineTest, ConditionThatOwnsItsStateEndsCleanly) {
  auto open = std::make_shared<bool>(false);
  owner->start_routine(wait_for_owned(open, "owned"));
  t.step();
  *open = true;
  t.step();
  EXPECT_EQ(probe::take(), (Lines{"owned ends"}));
  EXPECT_EQ(open.use_count(), 1);  // the routine's copy is gone with its frame
}

TEST_F(RoutineTest, StopEndsOneAndLeavesTheOthers) {
  const engine::RoutineId first = owner->start_routine(wait_game(0.1f, "first"));
  owner->start_routine(wait_game(0.1f, "second"));
  probe::take();
  owner->stop_routine(first);
  t.run_for(0.2);
  EXPECT_EQ(probe::take(), (Lines{"second ends"}));
}

TEST_F(RoutineTest, OwnerGoingAwayEndsAllItsRoutines) {
  struct Case {
    const char* what;
    void (*end)(Node&, EngineProbe&);
  };
  const Case cases[] = {
      {"node deactivated", [](Node& n, EngineProbe&) { n.set_active(false); }},
      {"behaviour disabled", [](Node&, EngineProbe& p) { p.set_enabled(false); }},
      {"node destroyed", [](Node& n, EngineProbe&) { engine::destroy(&n); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    auto n = Node::create("N");
    EngineProbe* p = probe::add(*n, "p");
    t.engine->tree().add_root(n);
    p->start_routine(guarded());
    p->start_routine(wait_game(0.1f, "other"));
    probe::take();
    k.end(*n, *p);
    // The killed frame is freed at once, so its guard runs now.
    const Lines lines = probe::take();
    // Searched for rather than compared whole, as ending the owner may put its own lines in the
    // journal as well.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "guard released"), lines.end());
    EXPECT_EQ(t.engine->tree().routines().alive_count(*p), 0u);
    t.run_for(0.3);
    EXPECT_TRUE(probe::take().empty());
    // `n` still holds the node, so the pointer is valid even in the case that has already called
    // destroy() on it.
    engine::destroy(n.get());
    t.step();
  }
}

TEST_F(RoutineTest, RunningStepFinishesWhenItsOwnNodeGoesOff) {
  owner->start_routine(switch_self_off(node.get()));
  t.step();
  EXPECT_EQ(probe::take(), (Lines{"owner.disable", "rest of the step"}));
  // Switching the node on again brings back the behaviour but not its routine: 0.2 seconds pass
  // without "never".
  node->set_active(true);
  t.run_for(0.2);
  EXPECT_EQ(probe::take(), (Lines{"owner.enable"}));
  EXPECT_EQ(t.engine->tree().routines().alive_count(*owner), 0u);
}

TEST_F(RoutineTest, StartOnAnInactiveBehaviourIsRefusedAndLogged) {
  node->set_active(false);
  probe::take();
  t.engine->log().clear_lines();
  EXPECT_EQ(owner->start_routine(wait_game(0.1f, "r")), 0u);
  EXPECT_TRUE(probe::take().empty());  // not even its first step
  ASSERT_FALSE(t.engine->log().lines().empty());
  EXPECT_EQ(t.engine->log().lines().back().level, engine::Log::Level::kError);

  const std::size_t lines = t.engine->log().lines().size();
  node->set_active(true);
  EXPECT_NE(owner->start_routine(wait_game(0.1f, "r")), 0u);
  t.run_for(0.2);
  EXPECT_EQ(t.engine->log().lines().size(), lines) << "a routine of a live behaviour runs without a word";
}

TEST_F(RoutineTest, ExceptionEndsThatRoutineOnlyAndIsLogged) {
  t.engine->log().clear_lines();
  // Started first, so its throw comes before "ok" is resumed in the same pass; "ok" must still get
  // all its frames.
  owner->start_routine(throws_after_a_frame());
  owner->start_routine(count_frames("ok", 3));
  t.run_for(0.1);
  EXPECT_EQ(probe::take(), (Lines{"ok 0", "ok 1", "ok 2"}));
  bool logged = false;
  for (const auto& line : t.engine->log().lines()) {
    logged = logged || (line.level == engine::Log::Level::kError &&
                        line.text.find("broken lock") != std::string::npos);
  }
  EXPECT_TRUE(logged);
  EXPECT_EQ(t.engine->tree().routines().alive_count(*owner), 0u);
}

namespace {

// A lock's opening in small: a wait, a middle step, a second wait, the end.
Routine two_waits(std::string name) {
  co_await WaitSeconds{0.3f};
  say(name + " middle");
  co_await WaitRealSeconds{0.4};
  co_await NextFrame{};
  say(name + " ends");
}

Routine endless(std::string name) {
  say(name + " begins");
  for (;;) co_await NextFrame{};
}

std::size_t count_of(const Lines& lines, const std::string& line) {
  return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
}

}  // namespace

// The app's pause runs what a marked routine had left before any behaviour hears
// of the pause; an unmarked one waits as before. Once finished it never steps
// again: not after the resume, not when its waits would have ended.
TEST_F(RoutineTest, MarkedRoutineFinishesWhenTheAppPausesBeforeThePauseIsHeard) {
  owner->start_routine(two_waits("marked").finish_when_app_stops());
  owner->start_routine(two_waits("plain"));
  t.run_for(0.1);
  probe::take();
  const std::uint64_t steps = t.engine->tree().routines().resumed_steps();
  t.engine->pause(true);
  EXPECT_EQ(probe::take(), (Lines{"marked middle", "marked ends", "owner.pause"}));
  EXPECT_GT(t.engine->tree().routines().resumed_steps(), steps);  // the level's save sees it
  t.engine->pause(false);
  t.run_for(1.0);
  const Lines later = probe::take();
  EXPECT_EQ(count_of(later, "marked middle") + count_of(later, "marked ends"), 0u);
  EXPECT_EQ(count_of(later, "plain ends"), 1u);
  EXPECT_EQ(t.engine->tree().routines().alive_count(*owner), 0u);
}

TEST_F(RoutineTest, MarkedRoutineFinishesWhenTheAppQuitsBeforeTheQuitIsHeard) {
  owner->start_routine(two_waits("marked").finish_when_app_stops());
  owner->start_routine(two_waits("plain"));
  probe::take();
  t.engine.reset();
  const Lines lines = probe::take();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(Lines(lines.begin(), lines.begin() + 3),
            (Lines{"marked middle", "marked ends", "owner.quit"}));
  EXPECT_EQ(count_of(lines, "plain middle"), 0u);
}

// What the early finish cannot do: a condition that does not hold stays waited
// for (and holds the rest back), an endless routine is given up on with a log line,
// and a step that switches its owner off ends the routine there.
TEST_F(RoutineTest, EarlyFinishStopsAtAnUnmetConditionALoopAndItsOwnersEnd) {
  bool open = false;
  owner->start_routine([](const bool* flag) -> Routine {
    co_await WaitSeconds{5.0f};
    say("before the condition");
    WaitUntil until{[flag] { return *flag; }};
    co_await until;
    say("after the condition");
  }(&open).finish_when_app_stops());
  owner->start_routine(endless("loop").finish_when_app_stops());
  owner->start_routine([](Node* self) -> Routine {
    co_await WaitSeconds{5.0f};
    self->set_active(false);
    say("switched off");
    co_await WaitSeconds{5.0f};
    say("never");
  }(node.get()).finish_when_app_stops());
  probe::take();
  t.engine->log().clear_lines();
  t.engine->pause(true);
  EXPECT_EQ(probe::take(), (Lines{"before the condition", "owner.disable", "switched off"}));
  std::size_t loop_lines = 0;
  for (const auto& line : t.engine->log().lines()) {
    loop_lines += line.level == engine::Log::Level::kError &&
                  line.text.find("still going after 1000 steps") != std::string::npos;
  }
  EXPECT_EQ(loop_lines, 1u);

  // Switched back on: the owner's routines ended with its node; a fresh marked
  // routine whose condition holds goes past it at the next pause.
  t.engine->pause(false);
  node->set_active(true);
  owner->start_routine([](const bool* flag) -> Routine {
    WaitUntil until{[flag] { return *flag; }};
    co_await until;
    say("condition held");
  }(&open).finish_when_app_stops());
  open = true;
  probe::take();
  t.engine->pause(true);
  EXPECT_EQ(probe::take(), (Lines{"condition held", "owner.pause"}));
  t.engine->pause(false);
}

// The early finish asked for by one behaviour (a lock's reset) runs only its own
// marked routines.
TEST_F(RoutineTest, EarlyFinishForOneOwnerLeavesTheOthersWaiting) {
  auto other_node = Node::create("Other");
  EngineProbe* other = probe::add(*other_node, "other");
  t.engine->tree().add_root(other_node);
  t.step();
  owner->start_routine(two_waits("mine").finish_when_app_stops());
  owner->start_routine(two_waits("mine unmarked"));
  other->start_routine(two_waits("theirs").finish_when_app_stops());
  probe::take();
  t.engine->tree().routines().finish_app_stop_routines(*owner);
  EXPECT_EQ(probe::take(), (Lines{"mine middle", "mine ends"}));
  t.run_for(1.0);
  const Lines later = probe::take();
  EXPECT_EQ(count_of(later, "mine ends"), 0u);
  EXPECT_EQ(count_of(later, "mine unmarked ends"), 1u);
  EXPECT_EQ(count_of(later, "theirs ends"), 1u);
  engine::destroy(other_node.get());
  t.step();
}
