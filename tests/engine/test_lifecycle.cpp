// The behaviour lifecycle on a bare scene tree: the order of awake, on_enable and
// start over a load, activation, enabling, destroy and the per-frame passes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/node.h"
#include "engine/scene_tree.h"
#include "probe.h"

using engine::Node;
using engine::SceneTree;
using Lines = std::vector<std::string>;

namespace {

// Builds small node trees, loads them into a bare SceneTree and compares the order of lifecycle
// calls with an exact list. Probes write lines such as "p1.awake" into one shared journal, and
// probe::take() hands over what has gathered since the last take, so a take with its result unused
// marks where the interesting part begins. No engine runs here: a test stands in for the frame by
// calling run_pending_starts() and then update() itself. Updates are counted on the probe and stay
// out of the journal unless journal_frames is set.
struct LifecycleTest : ::testing::Test {
  void SetUp() override {
    probe::register_classes();
    probe::take();
  }
  // The tree is cleared before the take, so that lines written by the clearing do not leak into
  // the next test. The keeper instance is static and would outlive the test, so it is reset as
  // well.
  void TearDown() override {
    tree.clear();
    probe::take();
    KeeperProbe::instance.reset();
  }
  SceneTree tree;
};

}  // namespace

TEST_F(LifecycleTest, SceneLoadRunsAwakeAndEnableInPreOrderThenEveryStart) {
  // R1 (p1, p2) / C (p3), then R2 (p4): pre-order, component order on a node.
  auto r1 = Node::create("R1");
  probe::add(*r1, "p1");
  probe::add(*r1, "p2");
  auto c = probe::node("C", r1.get());
  probe::add(*c, "p3");
  auto r2 = Node::create("R2");
  probe::add(*r2, "p4");
  // Nothing but this call runs before the take, so the load itself must run the starts, and only
  // after the last node is awake and enabled.
  tree.replace_scene("s", 1, {r1, r2});
  EXPECT_EQ(probe::take(), (Lines{"p1.awake", "p1.enable", "p2.awake", "p2.enable", "p3.awake",
                                  "p3.enable", "p4.awake", "p4.enable", "p1.start", "p2.start",
                                  "p3.start", "p4.start"}));
  EXPECT_EQ(tree.scene_name(), "s");
  EXPECT_EQ(tree.build_index(), 1);
}

TEST_F(LifecycleTest, InactiveNodeGetsNothingUntilActivatedThenAwakeOnce) {
  auto r = Node::create("R");
  auto hidden = probe::node("Hidden", r.get());
  hidden->set_active(false);
  EngineProbe* p = probe::add(*hidden, "h");
  tree.replace_scene("s", 0, {r});
  // An update over the inactive node must not wake it either.
  tree.update();
  EXPECT_TRUE(probe::take().empty());
  EXPECT_FALSE(p->awoken());

  hidden->set_active(true);
  EXPECT_EQ(probe::take(), (Lines{"h.awake", "h.enable"}));
  tree.run_pending_starts();  // the frame runs queued starts before the updates
  tree.update();
  // The update leaves no line of its own in the journal; the counter below shows that it came.
  EXPECT_EQ(probe::take(), (Lines{"h.start"}));
  EXPECT_EQ(p->updates, 1);

  hidden->set_active(false);
  hidden->set_active(true);
  tree.run_pending_starts();
  EXPECT_EQ(probe::take(), (Lines{"h.disable", "h.enable"}));  // no second awake or start
}

TEST_F(LifecycleTest, DisabledBehaviourIsAwokenButNotEnabledOrStarted) {
  auto r = Node::create("R");
  // Awake depends on the node being active, not on the behaviour being enabled. Enable and start
  // wait for set_enabled(true).
  EngineProbe* p = probe::add(*r, "p", /*enabled=*/false);
  tree.replace_scene("s", 0, {r});
  tree.update();
  EXPECT_EQ(probe::take(), (Lines{"p.awake"}));
  EXPECT_EQ(p->updates, 0);
  p->set_enabled(true);
  tree.run_pending_starts();
  tree.update();
  EXPECT_EQ(probe::take(), (Lines{"p.enable", "p.start"}));
  EXPECT_EQ(p->updates, 1);
  p->set_enabled(false);
  EXPECT_EQ(probe::take(), (Lines{"p.disable"}));
}

TEST_F(LifecycleTest, BehaviourSwitchedOffByAnEarlierOneInThePassGetsNoCall) {
  auto r = Node::create("R");
  EngineProbe* first = probe::add(*r, "first");
  auto other = probe::node("Other", r.get());
  EngineProbe* second = probe::add(*other, "second");
  // First's awake runs while the load has yet to reach Other, so second must be skipped although
  // its node was active when the load began.
  first->on_awake_do = [&other](EngineProbe&) { other->set_active(false); };
  tree.replace_scene("s", 0, {r});
  EXPECT_EQ(probe::take(), (Lines{"first.awake", "first.enable", "first.start"}));
  EXPECT_FALSE(second->awoken());

  other->set_active(true);
  // Second has to be started here, or its zero updates below would only show that it was still
  // waiting for its start.
  tree.run_pending_starts();
  probe::take();
  first->on_update_do = [&other](EngineProbe&) { other->set_active(false); };
  tree.update();
  EXPECT_EQ(first->updates, 1);
  EXPECT_EQ(second->updates, 0);
  EXPECT_EQ(probe::take(), (Lines{"second.disable"}));
}

TEST_F(LifecycleTest, BehavioursAddedOrDestroyedDuringAPassDoNotBreakIt) {
  auto r = Node::create("R");
  EngineProbe* a = probe::add(*r, "a");
  auto victim = probe::node("Victim", r.get());
  EngineProbe* v = probe::add(*victim, "v");
  tree.replace_scene("s", 0, {r});
  probe::take();
  EngineProbe* added = nullptr;
  a->on_update_do = [&](EngineProbe&) {
    // The hook runs again in the second update; without this guard it would attach another probe
    // and destroy the victim twice.
    if (added) return;
    added = probe::add(*r, "late");
    engine::destroy(victim.get());
  };
  tree.update();
  ASSERT_NE(added, nullptr);
  // Victim comes after R in the pass, so its update was still ahead when it was destroyed, and the
  // pass has to leave it out.
  EXPECT_EQ(v->updates, 0);
  EXPECT_EQ(added->updates, 0);  // it starts before its first update, next frame
  // Attaching and destroying both take effect inside the running update: late is awake and enabled
  // before the victim's lines appear. Only its start is left for the next frame.
  EXPECT_EQ(probe::take(), (Lines{"late.awake", "late.enable", "v.disable", "v.destroy"}));
  tree.run_pending_starts();
  tree.update();
  EXPECT_EQ(added->updates, 1);
}

TEST_F(LifecycleTest, DestroyDisablesThenDestroysTheSubtreeInPreOrder) {
  auto r = Node::create("R");
  auto top = probe::node("Top", r.get());
  probe::add(*top, "top");
  auto kid = probe::node("Kid", top.get());
  probe::add(*kid, "kid");
  auto never = probe::node("Never", top.get());
  never->set_active(false);
  EngineProbe* sleeper = probe::add(*never, "never");
  tree.replace_scene("s", 0, {r});
  probe::take();

  // The local variable never still holds this probe's node after the destroy, so the reference has
  // to go empty because of the destruction, not because memory was freed.
  engine::Ref<EngineProbe> ref(sleeper);
  engine::destroy(top.get());
  // The one never activated was never awoken, so it gets no on_destroy either.
  EXPECT_EQ(probe::take(), (Lines{"top.disable", "top.destroy", "kid.disable", "kid.destroy"}));
  EXPECT_FALSE(ref);
  // The parent loses the child at once, with no garbage collection in between.
  EXPECT_EQ(r->child_count(), 0);
}

TEST_F(LifecycleTest, BehaviourThatDestroysItsOwnNodeFinishesItsCall) {
  auto r = Node::create("R");
  auto n = probe::node("N", r.get());
  EngineProbe* p = probe::add(*n, "p");
  tree.replace_scene("s", 0, {r});
  probe::take();
  bool finished = false;
  p->on_update_do = [&finished](EngineProbe& self) {
    engine::destroy(self.node());
    // Still inside the destroyed behaviour: its memory must be there (ASan).
    self.tag = "after";
    finished = true;
  };
  tree.update();
  EXPECT_TRUE(finished);
  // Both lines carry the old tag, so disable and destroy ran inside the destroy call, before the
  // callback renamed its probe.
  EXPECT_EQ(probe::take(), (Lines{"p.disable", "p.destroy"}));
  tree.collect_garbage();
}

TEST_F(LifecycleTest, AwakeThatDestroysItsOwnNodeLetsTheLoadCarryOn) {
  probe::register_classes();
  auto keeper1 = Node::create("Keeper");
  auto* k1 = keeper1->add<KeeperProbe>();
  k1->tag = "k1";
  tree.replace_scene("one", 0, {keeper1});
  // KeeperProbe writes no enable line, so awake is followed directly by start.
  EXPECT_EQ(probe::take(), (Lines{"k1.awake", "k1.start"}));

  // The next scene brings its own copy first: it goes, the rest still loads.
  auto keeper2 = Node::create("Keeper");
  auto* k2 = keeper2->add<KeeperProbe>();
  k2->tag = "k2";
  auto after = Node::create("After");
  probe::add(*after, "after");
  // The first keeper still lives, so k2 destroys its own node in awake, in the middle of the load.
  // It gets no start, and the load must go on to After.
  tree.replace_scene("two", 0, {keeper2, after});
  EXPECT_EQ(probe::take(), (Lines{"k2.awake", "k2.destroy", "after.awake", "after.enable",
                                  "after.start"}));
  ASSERT_EQ(tree.roots().size(), 2u);
  EXPECT_EQ(tree.roots()[0].get(), keeper1.get());  // survivors first
  EXPECT_EQ(tree.roots()[1].get(), after.get());
}

TEST_F(LifecycleTest, ReplaceSceneDestroysAllButSurvivorsWhichComeFirst) {
  auto old_a = Node::create("OldA");
  probe::add(*old_a, "oldA");
  auto kept = Node::create("Kept");
  auto kept_child = probe::node("Child", kept.get());
  probe::add(*kept_child, "kept");
  tree.replace_scene("one", 0, {old_a, kept});
  tree.keep_across_scenes(kept_child.get());  // marks its top-level node
  EXPECT_TRUE(kept->survives_scene_change());
  probe::take();

  auto fresh = Node::create("Fresh");
  probe::add(*fresh, "fresh");
  tree.replace_scene("two", 0, {fresh});
  // The old scene is gone before the new one wakes, and the kept node writes nothing: a scene
  // change neither disables it nor wakes it again.
  EXPECT_EQ(probe::take(),
            (Lines{"oldA.disable", "oldA.destroy", "fresh.awake", "fresh.enable", "fresh.start"}));
  ASSERT_EQ(tree.roots().size(), 2u);
  EXPECT_EQ(tree.roots()[0].get(), kept.get());
  EXPECT_EQ(tree.find("Kept/Child"), kept_child.get());

  // The per-frame passes follow the same order: survivors, then the scene.
  for (EngineProbe* p : {kept_child->get<EngineProbe>(), fresh->get<EngineProbe>()}) {
    // Switched on only now, so that the lists above stay free of update lines.
    p->journal_frames = true;
  }
  tree.update();
  EXPECT_EQ(probe::take(), (Lines{"kept.update", "fresh.update"}));
}

TEST_F(LifecycleTest, ComponentAttachedToALiveNodeRunsItsLifecycleAtOnce) {
  auto r = Node::create("R");
  tree.replace_scene("s", 0, {r});
  EngineProbe* p = probe::add(*r, "p");
  // Unlike a scene load, attaching leaves the start queued until run_pending_starts().
  EXPECT_EQ(probe::take(), (Lines{"p.awake", "p.enable"}));
  tree.run_pending_starts();
  EXPECT_TRUE(p->started());
  auto extra = Node::create("Extra");
  probe::add(*extra, "x");
  tree.add_root(extra);
  // Extra was built outside the tree, so its probe was silent until add_root. The p.start line
  // comes from the earlier run_pending_starts(), and x has no start yet because none has run
  // since.
  EXPECT_EQ(probe::take(), (Lines{"p.start", "x.awake", "x.enable"}));
}

TEST_F(LifecycleTest, AppPauseReachesLiveBehavioursOnly) {
  auto r = Node::create("R");
  EngineProbe* on = probe::add(*r, "on");
  // This probe is awoken by the load but disabled, which is enough to keep both pause calls from
  // it.
  EngineProbe* off = probe::add(*r, "off", false);
  tree.replace_scene("s", 0, {r});
  tree.app_pause(true);
  tree.app_pause(false);
  EXPECT_EQ(on->pauses, (std::vector<bool>{true, false}));
  EXPECT_TRUE(off->pauses.empty());
}
