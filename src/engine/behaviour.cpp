// Behaviours: switching one on and off, and the routines it owns. The lifecycle
// calls themselves come from the scene tree. Needs node.h and the scheduler.
#include "engine/behaviour.h"

#include "engine/log.h"
#include "engine/node.h"
#include "engine/routine_scheduler.h"
#include "engine/scene_tree.h"

namespace engine {

void Behaviour::set_enabled(bool enabled) {
  if (enabled_ == enabled) return;
  const bool was_live = live_;
  enabled_ = enabled;
  note_drawn_change();  // a text's geometry hook may have come or gone
  if (node() && node()->tree()) node()->tree()->behaviour_enabled_changed(*this, was_live);
}

bool Behaviour::is_active_and_enabled() const {
  return enabled_ && !is_destroyed() && node() && node()->active_in_hierarchy();
}

bool Behaviour::keep_if_first(const Behaviour* first) {
  if (first && first != this) {
    destroy(node());
    return false;
  }
  if (SceneTree* tree = node() ? node()->tree() : nullptr) {
    tree->keep_across_scenes(node());
  } else {
    log_error("keep_across_scenes: " + (node() ? node()->path() : std::string("a behaviour with no node")) +
              " is not in the live tree");
  }
  return true;
}

RoutineId Behaviour::start_routine(Routine routine) {
  if (!is_active_and_enabled()) {
    log_error("start_routine on a behaviour that is not active and enabled" +
              (node() ? " (node " + node()->path() + ")" : std::string()));
    return 0;  // `routine` is freed here, never having run
  }
  return node()->tree()->routines().start(*this, std::move(routine));
}

void Behaviour::stop_routine(RoutineId id) {
  if (id == 0 || !node() || !node()->tree()) return;
  // Only its own: the id of another behaviour's routine is left alone.
  node()->tree()->routines().stop(id, this);
}

void Behaviour::stop_all_routines() {
  if (node() && node()->tree()) node()->tree()->routines().stop_all(*this);
}

}  // namespace engine
