// The frame loop: the order of its steps, game and real time, fixed steps counted
// exactly, pause, and which engine is the current one.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/elements.h"
#include "ads/scripted_ads.h"
#include "probe.h"
#include "support/test_engine.h"

using engine::Node;
using Lines = std::vector<std::string>;

namespace {

// Writes "draw" and where the layout had put the slot by then.
struct JournalRenderer : engine::Renderer {
  // Must be set before the first frame, since draw reads its local_position without a check.
  Node* slot = nullptr;
  void draw(const engine::SceneTree&, const engine::Vec2&) override {
    probe::journal().push_back("draw, slot at x " + std::to_string(static_cast<int>(slot->local_position->x)));
  }
};

// The wait comes before the journal line, so the frame that starts the routine shows nothing of
// it; "routine" first appears one frame later.
engine::Routine say_each_frame() {
  for (;;) {
    co_await engine::NextFrame{};
    probe::journal().push_back("routine");
  }
}

}  // namespace

TEST(FrameLoop, StepsRunInTheWrittenOrder) {
  const std::string dir = testing_support::make_temp_folder();
  headless::VirtualClock clock;
  headless::RecordingAudio audio;
  headless::HeadlessDevice device(dir);
  game::ScriptedAds ads;
  ads.on_event = [](const std::string& e) { probe::journal().push_back("ad " + e); };
  JournalRenderer renderer;
  engine::EngineConfig config;
  config.asset_dir = testing_support::kFixtureAssets;
  config.data_dir = dir;
  {
    // The inner block ends the engine before its data folder is removed. The clock, audio, device,
    // renderer and ads are handed over as pointers, so they are declared outside the block and
    // outlive it.
    engine::Engine e(config, engine::Platform{&clock, &audio, &device, &renderer, &ads});
    auto root = Node::create("Root");
    EngineProbe* p = probe::add(*root, "p");
    p->journal_frames = true;
    auto* animator = root->add<engine::Animator>();
    engine::AnimationClip clip;
    clip.name = "c";
    clip.length = 1.0f;
    // An event at time 0 is due as soon as the clip plays. The first update calls play, and "p.Say
    // anim" follows in that same frame, which shows that animation runs after update.
    clip.events.push_back({0.0f, "EngineProbe", "Say", std::string("anim")});
    animator->clips.push_back(clip);
    root->size = {100.0f, 100.0f};
    auto* layout = root->add<engine::Layout>();
    layout->cell_size = {10.0f, 10.0f};
    renderer.slot = root->add_child(Node::create("Slot"));
    e.tree().add_root(root);
    // Drops what going live has journaled, so the lists below hold the lines of the frames alone.
    probe::take();

    p->on_start_do = [](EngineProbe& self) { self.start_routine(say_each_frame()); };
    p->on_update_do = [animator](EngineProbe& self) {
      if (self.updates == 1) animator->play("c");
    };
    ads.inject("opened");
    clock.advance(0.02);
    e.frame();
    // The root is 100 wide around its centre, so its left edge is at -50 and the centre of the
    // first 10-wide cell at -50 + 5 = -45. The slot is already there when draw runs, so layout
    // comes first. No "p.fixed" appears although 0.02 s is one whole fixed step: that step comes
    // before start, and p has not started yet.
    EXPECT_EQ(probe::take(),
              (Lines{"ad opened", "p.start", "p.update", "p.Say anim", "draw, slot at x -45"}));
    clock.advance(0.02);
    e.frame();
    EXPECT_EQ(probe::take(), (Lines{"p.fixed", "p.update", "routine", "draw, slot at x -45"}));
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

TEST(FrameLoop, GameTimeIsScaledAndClampedRealTimeIsNot) {
  TestEngine t;
  engine::Time& time = t.engine->time();
  t.clock.advance(1.0);  // a stall
  t.engine->frame();
  EXPECT_FLOAT_EQ(time.delta_time, 0.25f);
  EXPECT_FLOAT_EQ(time.real_delta_time, 1.0f);
  EXPECT_DOUBLE_EQ(time.game_time, 0.25);
  EXPECT_DOUBLE_EQ(time.real_time, 1.0);

  time.time_scale = 0.5f;
  t.step(0.1);
  EXPECT_FLOAT_EQ(time.delta_time, 0.05f);
  time.time_scale = 0.0f;
  const std::int64_t steps = time.fixed_step_count;
  t.run_for(1.0);
  // 0.25 from the clamped stall plus 0.1 * 0.5 = 0.05 from the half-speed step; the second at
  // scale 0 adds nothing.
  EXPECT_DOUBLE_EQ(time.game_time, 0.3);
  EXPECT_EQ(time.fixed_step_count, steps);  // nothing moves at scale 0
  // Frames are counted even at scale 0: one for the stall, one for the step and 60 for
  // run_for(1.0).
  EXPECT_EQ(time.frame_count, 62);
}

TEST(FrameLoop, FixedStepsAreCountedExactly) {
  TestEngine t;
  auto root = Node::create("Root");
  EngineProbe* p = probe::add(*root, "p");
  t.engine->tree().add_root(root);
  t.engine->frame();  // starts it, no time passes
  t.run_for(180.02);
  // 180.02 / 0.02 = 9001. The frames are not a multiple of the fixed step, so a remainder is
  // carried from frame to frame, and a rounding error building up in it could lose or add a step.
  EXPECT_EQ(t.engine->time().fixed_step_count, 9001);
  EXPECT_EQ(p->fixed_updates, 9001);
  probe::take();
}

TEST(FrameLoop, FixedStepsPerFrameAreCappedAndCaughtUpLater) {
  TestEngine t;
  t.clock.advance(0.25);  // 12.5 steps' worth after the clamp
  t.engine->frame();
  EXPECT_EQ(t.engine->time().fixed_step_count, engine::Time::kMaxFixedStepsPerFrame);
  t.engine->frame();  // no time passes: the two left over run now
  // Of the 12.5 steps due, 10 ran under the cap and 2 run now; the half step stays owed, so the
  // count is not 13.
  EXPECT_EQ(t.engine->time().fixed_step_count, 12);
}

TEST(FrameLoop, PauseReachesEveryLiveBehaviourAndEndsTheEvent) {
  TestEngine t;
  auto root = Node::create("Root");
  EngineProbe* a = probe::add(*root, "a");
  EngineProbe* off = probe::add(*root, "off", false);
  t.engine->tree().add_root(root);
  t.step();
  // Leaves a change uncommitted. No frame runs between here and the check, so the commit has to
  // come from pause itself.
  t.engine->prefs().set_int("k", 1);
  t.engine->pause(true);
  EXPECT_FALSE(t.engine->prefs().dirty());  // committed
  t.engine->pause(false);
  EXPECT_EQ(a->pauses, (std::vector<bool>{true, false}));
  EXPECT_TRUE(off->pauses.empty());
  probe::take();
}

// The quit comes while the scene is whole, so what a behaviour saves then is the
// scene as the player left it, and it is in the store's last commit.
TEST(FrameLoop, QuitReachesLiveBehavioursOnceBeforeAnyNodeGoesThenCommits) {
  TestEngine t;
  auto root = Node::create("Root");
  EngineProbe* a = probe::add(*root, "a");
  probe::add(*root, "off", false);
  Node* child = root->add_child(Node::create("Child"));
  probe::add(*child, "b");
  // Runs inside the engine's destruction, where current() must still give this engine and its
  // store must still take writes. The flag is about another node, so a 1 shows that the teardown
  // of the tree has not reached the child.
  a->on_quit_do = [child](EngineProbe&) {
    engine::Engine::current().prefs().set_int("child_alive", child->is_destroyed() ? 0 : 1);
  };
  t.engine->tree().add_root(root);
  t.step();
  probe::take();
  const std::string store = t.data_dir + "/prefs.sqlite";
  // Destroys the engine but keeps t, so the journal and the store file can be examined afterwards.
  t.engine.reset();
  const Lines lines = probe::take();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "a.quit");
  EXPECT_EQ(lines[1], "b.quit");
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "a.quit"), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "off.quit"), 0);
  // A second store opened on the same file sees what was committed, not what the engine held in
  // memory.
  engine::Prefs reopened;
  ASSERT_TRUE(reopened.open(store));
  EXPECT_EQ(reopened.get_int("child_alive"), 1);
}

TEST(FrameLoop, CurrentIsTheNewestEngineStillAlive) {
  TestEngine first;
  EXPECT_EQ(&engine::Engine::current(), first.engine.get());
  {
    // Ends with the block, after which current() must fall back to the older engine instead of
    // pointing at a dead one.
    TestEngine second;
    EXPECT_EQ(&engine::Engine::current(), second.engine.get());
  }
  EXPECT_EQ(&engine::Engine::current(), first.engine.get());
  EXPECT_TRUE(engine::Engine::running());
}
