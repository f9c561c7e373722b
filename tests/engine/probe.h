// Probe behaviours for the engine's tests: they write every lifecycle call they
// get into one journal and run optional hooks. Needs the registry.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/node.h"
#include "engine/registry.h"
#include "engine/scene_tree.h"

namespace probe {

inline std::vector<std::string>& journal() {
  static std::vector<std::string> lines;
  return lines;
}

// The journal's lines since the last take, and a fresh start.
inline std::vector<std::string> take() {
  std::vector<std::string> out;
  out.swap(journal());
  return out;
}

}  // namespace probe

class EngineProbe : public engine::Behaviour {
 public:
  using Hook = std::function<void(EngineProbe&)>;

  std::string tag;
  bool journal_frames = false;  // write update and fixed_update lines too
  Hook on_awake_do, on_enable_do, on_start_do, on_update_do, on_fixed_do, on_disable_do,
      on_destroy_do;
  int updates = 0;
  int fixed_updates = 0;
  std::vector<bool> pauses;

  void awake() override { note("awake", on_awake_do); }
  void on_enable() override { note("enable", on_enable_do); }
  void start() override { note("start", on_start_do); }
  void update() override {
    ++updates;
    if (journal_frames) probe::journal().push_back(tag + ".update");
    if (on_update_do) on_update_do(*this);
  }
  void fixed_update() override {
    ++fixed_updates;
    if (journal_frames) probe::journal().push_back(tag + ".fixed");
    if (on_fixed_do) on_fixed_do(*this);
  }
  void on_disable() override { note("disable", on_disable_do); }
  void on_destroy() override { note("destroy", on_destroy_do); }
  Hook on_quit_do;
  void on_app_quit() override { note("quit", on_quit_do); }
  void on_app_pause(bool paused) override {
    pauses.push_back(paused);
    probe::journal().push_back(tag + (paused ? ".pause" : ".resume"));
  }

  // Operations for listeners and animation events.
  void Hit() { probe::journal().push_back(tag + ".Hit"); }
  void Say(const std::string& word) { probe::journal().push_back(tag + ".Say " + word); }

  static void describe(engine::ClassBuilder<EngineProbe>& b) {
    b.field("tag", &EngineProbe::tag).method("Hit", &EngineProbe::Hit).method("Say", &EngineProbe::Say);
  }

 private:
  void note(const char* what, const Hook& hook) {
    probe::journal().push_back(tag + "." + what);
    if (hook) hook(*this);
  }
};

// A keeper in the way the game's singletons keep themselves: the first one stays
// across scenes, any later copy destroys its own node in its awake.
class KeeperProbe : public engine::Behaviour {
 public:
  static inline engine::Ref<KeeperProbe> instance;
  std::string tag;

  void awake() override {
    probe::journal().push_back(tag + ".awake");
    engine::keep_first_instance(*this, instance);
  }
  void start() override { probe::journal().push_back(tag + ".start"); }
  void on_destroy() override { probe::journal().push_back(tag + ".destroy"); }

  static void describe(engine::ClassBuilder<KeeperProbe>& b) { b.field("tag", &KeeperProbe::tag); }
};

namespace probe {

inline void register_classes() {
  static const bool done = [] {
    engine::registry().add<EngineProbe>("EngineProbe");
    engine::registry().add<KeeperProbe>("KeeperProbe");
    return true;
  }();
  (void)done;
}

// Adds a probe to a node, tagged before it is attached (attaching to a live,
// active node runs its awake at once).
inline EngineProbe* add(engine::Node& node, std::string tag, bool enabled = true) {
  register_classes();
  auto p = std::make_shared<EngineProbe>();
  p->tag = std::move(tag);
  p->set_enabled(enabled);
  return static_cast<EngineProbe*>(node.attach(std::move(p)));
}

inline std::shared_ptr<engine::Node> node(std::string name, engine::Node* parent = nullptr) {
  auto n = engine::Node::create(std::move(name));
  if (parent) parent->add_child(n);
  return n;
}

}  // namespace probe
