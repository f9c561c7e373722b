// A behaviour that throws, in every place the engine calls the game's code: one
// error line names the entry point, the behaviour and its node, the rest of that
// pass still runs, and the frames go on.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/ads.h"
#include "engine/elements.h"
#include "engine/listener_binding.h"
#include "engine/registry.h"
#include "engine/routine.h"
#include "engine/text_geometry.h"
#include "probe.h"
#include "support/test_engine.h"

using engine::Node;

namespace {

// Throws "broken lock" from the one entry point it is told to, and from its
// operation Throw.
class Thrower : public engine::Behaviour {
 public:
  // Compared as whole text with the entry point's name, so the empty default matches none of them
  // and a fresh Thrower behaves. It may be changed at any time and takes effect at the next call.
  std::string throws_in;

  void awake() override { fail_if("awake"); }
  void on_enable() override { fail_if("on_enable"); }
  void start() override { fail_if("start"); }
  void update() override { fail_if("update"); }
  void fixed_update() override { fail_if("fixed_update"); }
  void on_disable() override { fail_if("on_disable"); }
  void on_destroy() override { fail_if("on_destroy"); }
  void on_app_pause(bool) override { fail_if("on_app_pause"); }
  void modify_text_geometry(std::vector<engine::TextVertex>&) override {
    fail_if("modify_text_geometry");
  }
  void Throw() { throw std::runtime_error("broken lock"); }

  // The co_await puts the throw after a suspension, so the exception surfaces when the routine is
  // resumed a frame later, not on its first stretch.
  engine::Routine breaks_after_a_frame() {
    co_await engine::NextFrame{};
    Throw();
  }
  // Here the predicate throws, not the body after it, and the table expects different wording for
  // that: "a routine's wait condition" instead of "a routine".
  engine::Routine waits_on_a_broken_condition() {
    engine::WaitUntil until{[] () -> bool { throw std::runtime_error("broken lock"); }};
    co_await until;
  }

  // Listeners and animation events find the operation by this text, so it must match the "Throw"
  // used in the table.
  static void describe(engine::ClassBuilder<Thrower>& b) { b.method("Throw", &Thrower::Throw); }

 private:
  void fail_if(const char* entry) {
    if (throws_in == entry) throw std::runtime_error("broken lock");
  }
};

// An ad object and a network that hands out what the test posts.
class TestAd : public engine::AdObject {
 public:
  TestAd() : AdObject(Kind::kBanner, "unit-1") {}
};

// The factories return null because the ad case builds its own TestAd. An event posted to the
// queue waits there until deliver_events hands it out.
class QueueNetwork : public engine::AdNetwork {
 public:
  engine::AdEventQueue queue;
  void initialize(const std::string&) override {}
  std::shared_ptr<engine::InterstitialAd> create_interstitial(const std::string&) override {
    return nullptr;
  }
  std::shared_ptr<engine::RewardedVideoAd> rewarded_video() override { return nullptr; }
  std::shared_ptr<engine::BannerAd> create_banner(const std::string&, engine::AdPosition) override {
    return nullptr;
  }
  void deliver_events() override { queue.deliver(); }
};

// Root/Lock carries the thrower, then a probe "after" that shows the rest of the
// pass still runs; Root/Witness shows the frames go on.
struct Scene {
  QueueNetwork ads;  // outlives the engine
  // Members are destroyed in reverse order of declaration. Moving ads below this line would leave
  // the engine holding a pointer to a dead network while it shuts down.
  TestEngine t{testing_support::kFixtureAssets, false, &ads};
  std::shared_ptr<Node> root = Node::create("Root");
  // The raw pointers here are borrowed from nodes under root. After the on_destroy case has
  // destroyed Lock, lock, thrower and after must not be used; witness sits on a node of its own
  // and stays usable.
  Node* lock = nullptr;
  Thrower* thrower = nullptr;
  EngineProbe* after = nullptr;
  EngineProbe* witness = nullptr;
  bool armed_at_creation = false;
  std::vector<std::string> created;  // the journal of the first frame

  explicit Scene(const std::string& throws_in) {
    // A scene is built for each case, but a static initialiser runs once, so the class is added to
    // the shared registry a single time.
    static const bool registered = [] {
      engine::registry().add<Thrower>("Thrower");
      return true;
    }();
    (void)registered;
    // The journal is shared between scenes; the discarded result drops what an earlier one left,
    // so created holds this scene's calls alone.
    probe::take();
    auto lock_node = probe::node("Lock", root.get());
    lock_node->size = {2.0f, 2.0f};
    // Armed before it goes live for the calls of its creation, after the first
    // frame for the others, so each case throws once.
    armed_at_creation = throws_in == "awake" || throws_in == "on_enable" || throws_in == "start";
    // Built before attaching, so that throws_in can be set before the node can call awake.
    auto t_component = std::make_shared<Thrower>();
    if (armed_at_creation) t_component->throws_in = throws_in;
    thrower = static_cast<Thrower*>(lock_node->attach(t_component));
    // Attached after the thrower on the same node: where components are called in that order, its
    // journal line can appear only if the pass survived the exception.
    after = probe::add(*lock_node, "after");
    after->journal_frames = true;
    auto witness_node = probe::node("Witness", root.get());
    witness = probe::add(*witness_node, "witness");
    lock = lock_node.get();
    t.engine->tree().add_root(root);
    t.step();
    // Taking the journal here separates the creation calls from what the trigger causes later.
    created = probe::take();
    thrower->throws_in = throws_in;
  }

  // The method is looked up by name in the target's class and the result is dereferenced
  // unchecked, so pass only a name that class has registered.
  engine::Listener listener(engine::Object* target, const char* method, engine::Value arg = {}) {
    return engine::bind_listener(*target, *engine::registry().class_of(*target)->method(method), std::move(arg));
  }
};

// One row of the table. The trigger runs on a scene that has already had its first frame; line
// must match the logged text in full, and an empty same_pass skips the journal check.
struct Case {
  const char* name;
  std::string throws_in;                   // the thrower's failing lifecycle call, if any
  std::function<void(Scene&)> trigger;     // what makes it throw (after the first frame)
  std::string line;                        // the error line expected
  std::string same_pass;                   // a journal line showing the pass went on
};

}  // namespace

TEST(GuardedCalls, AThrowingBehaviourIsLoggedOnceAndTheAppGoesOn) {
  const auto nothing = [](Scene&) {};
  const std::vector<Case> cases = {
      {"awake", "awake", nothing, "awake of Thrower on Root/Lock threw: broken lock",
       "after.awake"},
      {"on_enable", "on_enable", nothing, "on_enable of Thrower on Root/Lock threw: broken lock",
       "after.enable"},
      {"start", "start", nothing, "start of Thrower on Root/Lock threw: broken lock", "after.start"},
      {"update", "update", [](Scene& s) { s.t.step(); },
       "update of Thrower on Root/Lock threw: broken lock", "after.update"},
      {"fixed_update", "fixed_update", [](Scene& s) { s.t.step(0.02); },
       "fixed_update of Thrower on Root/Lock threw: broken lock", "after.fixed"},
      {"on_app_pause", "on_app_pause", [](Scene& s) { s.t.engine->pause(true); },
       "on_app_pause of Thrower on Root/Lock threw: broken lock", "after.pause"},
      {"on_disable", "on_disable", [](Scene& s) { s.lock->set_active(false); },
       "on_disable of Thrower on Root/Lock threw: broken lock", "after.disable"},
      {"on_destroy", "on_destroy", [](Scene& s) { engine::destroy(s.lock); },
       "on_destroy of Thrower on Root/Lock threw: broken lock", "after.destroy"},
      {"text geometry", "modify_text_geometry",
       [](Scene& s) {
         auto* text = s.lock->add<engine::Text>();
         text->text = "AB";
         // Two letters at four vertices each make 8. No frame runs before the log is read, so this
         // direct call accounts for the single error line.
         EXPECT_EQ(text->build_geometry().size(), 8u);  // laid out all the same
       },
       "modify_text_geometry of Thrower on Root/Lock threw: broken lock", ""},
      {"click listener", "",
       [](Scene& s) {
         auto* button = s.lock->add<engine::Button>();
         // Order matters: the throwing listener comes first, so "after.Say next" proves that the
         // click went on to the second.
         button->scene_listeners.push_back(s.listener(s.thrower, "Throw"));
         button->scene_listeners.push_back(s.listener(s.after, "Say", std::string("next")));
         s.t.click("Root/Lock");
       },
       "click listener \"Throw\" of Thrower on Root/Lock threw: broken lock", "after.Say next"},
      {"click function", "",
       [](Scene& s) {
         auto* button = s.lock->add<engine::Button>();
         // A bare function has no target behaviour, so the expected line names the Button and no
         // method.
         button->add_listener([] { throw std::runtime_error("broken lock"); });
         button->add_listener(s.after, "Say", std::string("next"));
         s.t.click("Root/Lock");
       },
       "click listener of Button on Root/Lock threw: broken lock", "after.Say next"},
      {"routine", "",
       [](Scene& s) {
         s.thrower->start_routine(s.thrower->breaks_after_a_frame());
         s.t.run_for(0.05);
       },
       "a routine of Thrower on Root/Lock threw: broken lock", ""},
      {"routine condition", "",
       [](Scene& s) {
         s.thrower->start_routine(s.thrower->waits_on_a_broken_condition());
         s.t.run_for(0.05);
       },
       "a routine's wait condition of Thrower on Root/Lock threw: broken lock", ""},
      {"animation event", "",
       [](Scene& s) {
         auto* animator = s.lock->add<engine::Animator>();
         engine::AnimationClip clip;
         clip.name = "shake";
         clip.length = 1.0f;
         // The event lies at 0.1 s of a 1 s clip. Running 0.2 s passes it once and ends well
         // before the clip could come round again.
         clip.events.push_back({0.1f, "Thrower", "Throw", {}});
         animator->clips.push_back(clip);
         animator->play("shake");
         s.t.run_for(0.2);
       },
       "animation event \"Throw\" of clip \"shake\" of Thrower on Root/Lock threw: broken lock",
       ""},
      {"ad event", "",
       [](Scene& s) {
         auto ad = std::make_shared<TestAd>();
         // The thrower is given as the handler's owner, which is how its name and node get into
         // the error line.
         ad->on(engine::AdEvent::kLoaded, [] { throw std::runtime_error("broken lock"); },
                s.thrower);
         // Posting only queues the event; the handler runs during the step that follows.
         s.ads.queue.post(ad, engine::AdEvent::kLoaded);
         s.t.step();
       },
       "the \"loaded\" handler of ad \"unit-1\" of Thrower on Root/Lock threw: broken lock", ""},
      {"on_load listener", "",
       [](Scene& s) {
         // Without this the scene change would take Root away, and with it both listener targets
         // and the witness checked afterwards.
         s.t.engine->tree().keep_across_scenes(s.root.get());
         s.t.engine->tree().replace_scene("next", 1, {Node::create("Next")},
                                          {s.listener(s.thrower, "Throw"),
                                           s.listener(s.after, "Say", std::string("next"))});
       },
       "on_load listener \"Throw\" of Thrower on Root/Lock threw: broken lock", "after.Say next"},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s(c.throws_in);
    c.trigger(s);
    // Creation cases threw inside the constructor, which already took that journal; the others are
    // read now, before further frames add to it.
    const std::vector<std::string> journal = s.armed_at_creation ? s.created : probe::take();

    std::vector<std::string> thrown;
    for (const auto& line : s.t.engine->log().lines()) {
      if (line.text.find("threw") != std::string::npos) {
        EXPECT_EQ(line.level, engine::Log::Level::kError);
        thrown.push_back(line.text);
      }
    }
    // Comparing the whole list makes a missing line, a repeated one and a wrong text fail alike.
    EXPECT_EQ(thrown, std::vector<std::string>{c.line});
    if (!c.same_pass.empty()) {
      EXPECT_NE(std::find(journal.begin(), journal.end(), c.same_pass), journal.end())
          << c.same_pass << " missing: the pass stopped at the exception";
    }
    // The log has been read by now, which matters because the thrower is still armed: in the
    // update case the coming frames can throw again.
    const int updates = s.witness->updates;
    // Undoes the on_app_pause case, which left the engine paused.
    s.t.engine->pause(false);
    s.t.run_for(0.1);
    EXPECT_GT(s.witness->updates, updates) << "the frames stopped";
  }

  // The same scene with nothing thrown: every guarded call, and not one line.
  Scene quiet("");
  quiet.t.engine->pause(true);
  quiet.t.engine->pause(false);
  quiet.t.run_for(0.1);
  // Root is not kept this time, so the change of scene also takes the thrower through its disable
  // and destroy calls.
  quiet.t.engine->tree().replace_scene("next", 1, {Node::create("Next")}, {});
  quiet.t.step();
  int errors = 0;
  // Each comparison adds 0 or 1. Error lines count whatever their text, a stricter test than the
  // search for "threw" above.
  for (const auto& line : quiet.t.engine->log().lines()) errors += line.level == engine::Log::Level::kError;
  EXPECT_EQ(errors, 0);
}
