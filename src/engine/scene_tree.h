// The live world: the top-level nodes of the loaded scene plus those that
// survive scene changes, and the lifecycle dispatch over them.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object.h"

namespace engine {

class Node;
class Behaviour;
class RoutineScheduler;

class SceneTree {
 public:
  SceneTree();
  ~SceneTree();

  // Top-level nodes: survivors first (in the order they were kept), then the
  // active scene's, in file order. This is the pre-order of every traversal.
  const std::vector<std::shared_ptr<Node>>& roots() const { return roots_; }
  // "Root/Desk/Drawer": a top-level node's name, then child names.
  Node* find(std::string_view path) const;
  // Calls fn on every node in pre-order (inactive ones too). The tree may not be
  // changed from inside fn.
  void for_each_node(const std::function<void(Node&)>& fn) const;

  const std::string& scene_name() const { return scene_name_; }
  int build_index() const { return build_index_; }

  // Marks the node's top-level ancestor to survive scene changes.
  void keep_across_scenes(Node* node);

  // Adds a top-level node to the active scene and runs its lifecycle
  // (awake/on_enable now; start before the next update).
  Node* add_root(std::shared_ptr<Node> node);

  // Destroys every node that does not survive, then installs `roots` as the
  // active scene and runs awake/on_enable over them in pre-order, then start.
  void replace_scene(std::string name, int build_index, std::vector<std::shared_ptr<Node>> roots);

  // Lifecycle steps of the frame loop (see docs/engine.md for the order).
  void run_pending_starts();
  void fixed_update();
  void update();
  void app_pause(bool paused);
  RoutineScheduler& routines() { return *routines_; }

  // Releases the memory of destroyed objects. Called at safe points only (between
  // events), so a behaviour that destroyed its own node could finish its call.
  void collect_garbage();

  // ---- engine internals used by Node and Behaviour ----
  void node_activity_changed(Node& node, bool was_active);
  void behaviour_enabled_changed(Behaviour& behaviour, bool was_live);
  void destroy_node(Node& node);
  void queue_start(Behaviour& behaviour);

 private:
  void detach_root(Node& node);
  std::vector<std::shared_ptr<Node>> roots_;
  std::vector<std::shared_ptr<Node>> graveyard_;
  std::vector<std::weak_ptr<Object>> pending_start_;
  std::unique_ptr<RoutineScheduler> routines_;
  std::string scene_name_;
  int build_index_ = -1;
  int survivor_count_ = 0;
};

}  // namespace engine
