// Base class of the game's behaviours: the lifecycle entry points the engine
// calls, and the routines a behaviour owns.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/routine.h"

namespace engine {

struct TextVertex;

// Lifecycle, per behaviour (see docs/engine.md):
//   awake       once, the first time its node is active in the hierarchy
//   on_enable   each time it becomes active and enabled
//   start       once, before its first update, after every awake of the same load
//   update      every frame;  fixed_update every fixed step
//   on_disable  when it stops being active and enabled;  on_destroy when destroyed
//   on_app_pause(true/false) when the app goes to the background and comes back
//   on_app_quit once when the app quits, before any node is destroyed
// Order: pre-order over the tree, component order on a node.
class Behaviour : public Component {
 public:
  Behaviour() { is_behaviour_ = true; }

  virtual void awake() {}
  virtual void on_enable() {}
  virtual void start() {}
  virtual void update() {}
  virtual void fixed_update() {}
  virtual void on_disable() {}
  virtual void on_destroy() {}
  virtual void on_app_pause(bool /*paused*/) {}
  virtual void on_app_quit() {}
  // Called by a text element of the same node after it lays out its quads and
  // before they are drawn (letter spacing and similar effects).
  virtual void modify_text_geometry(std::vector<TextVertex>& /*vertices*/) { reshapes_text_ = false; }
  // A number that changes whenever what modify_text_geometry does would change,
  // so a drawn text's quads can be kept while it stays the same. None (the
  // default) means the hook must run at every drawing.
  virtual std::optional<std::uint64_t> text_geometry_version() const { return std::nullopt; }
  // False once the behaviour's hook was seen to be the one that does nothing.
  bool reshapes_text() const { return reshapes_text_; }

  void set_enabled(bool enabled) override;
  // Active in the hierarchy and enabled: the state in which it gets calls.
  bool is_active_and_enabled() const;

  // Runs the routine at once up to its first wait, then once per frame.
  RoutineId start_routine(Routine routine);
  // Ends one routine; a routine that is running right now ends at its next wait.
  void stop_routine(RoutineId id);
  void stop_all_routines();

  // For a behaviour of which one copy lives across scenes (its scene, loaded
  // again, brings another): true when `first`, the live copy so far, is none or
  // this one, which then keeps its node across scene switches. A later copy
  // destroys its own node and gets false.
  bool keep_if_first(const Behaviour* first);

  bool awoken() const { return awoken_; }
  bool started() const { return started_; }

 private:
  friend class SceneTree;
  bool awoken_ = false;
  bool started_ = false;
  bool live_ = false;  // on_enable delivered and on_disable not yet
  bool start_queued_ = false;
  bool reshapes_text_ = true;
};

// keep_if_first for a class that remembers its live copy in `instance`, called
// from its awake; the one that stays becomes `instance`.
template <class T>
bool keep_first_instance(T& self, Ref<T>& instance) {
  if (!self.keep_if_first(instance.get())) return false;
  instance = &self;
  return true;
}

}  // namespace engine
