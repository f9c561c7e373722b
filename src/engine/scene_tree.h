// The live world: the top-level nodes of the loaded scene plus those that
// survive scene changes, and the lifecycle dispatch over them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/drawn.h"
#include "engine/object.h"

namespace engine {

class Node;
class Animator;
class Behaviour;
class Layout;
class UiRoot;
struct Listener;
class Component;
class RoutineScheduler;
class AudioOutput;
class Button;
struct Camera;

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
  // Top-level nodes in the order they are drawn: by the sort order of their UI
  // root (0 without one), ties in tree order. Later ones lie on top.
  std::vector<Node*> roots_in_draw_order() const;
  // Like for_each_node, over roots_in_draw_order(): the order of drawing and of
  // the click's hit test.
  void for_each_node_in_draw_order(const std::function<void(Node&)>& fn) const;

  // Every behaviour, animator, UI root and layout of the tree in pre-order
  // (component order on a node), inactive ones too: what the frame's passes
  // go through. Kept between frames and gathered again only after the tree's
  // shape changed (a node or component added, moved, reordered or destroyed).
  struct FrameLists {
    std::vector<std::shared_ptr<Behaviour>> behaviours;
    std::vector<std::shared_ptr<Animator>> animators;
    std::vector<std::shared_ptr<UiRoot>> ui_roots;
    std::vector<std::shared_ptr<Layout>> layouts;
  };
  const FrameLists& frame_lists() const;
  // A node or component added, moved, reordered or destroyed: the frame lists
  // are gathered again, and what is drawn changed.
  void shape_changed() {
    ++shape_version_;
    note_drawn_change();
  }

  const std::string& scene_name() const { return scene_name_; }
  int build_index() const { return build_index_; }

  // Marks the node's top-level ancestor to survive scene changes.
  void keep_across_scenes(Node* node);

  // Adds a top-level node to the active scene and runs its lifecycle
  // (awake/on_enable now; start before the next update).
  Node* add_root(std::shared_ptr<Node> node);

  // Destroys every node that does not survive, then installs `roots` as the
  // active scene and runs awake/on_enable over them in pre-order, then start.
  // `on_load` runs between the last on_enable and the first start.
  void replace_scene(std::string name, int build_index, std::vector<std::shared_ptr<Node>> roots,
                     const std::vector<Listener>& on_load);
  void replace_scene(std::string name, int build_index, std::vector<std::shared_ptr<Node>> roots);

  // Lifecycle steps of the frame loop (see docs/engine.md for the order).
  void run_pending_starts();
  void fixed_update();
  void update();
  void app_pause(bool paused);
  void app_quit();
  RoutineScheduler& routines() { return *routines_; }
  // Where the audio players of the tree play (null: nowhere).
  AudioOutput* audio() const { return audio_; }
  void set_audio(AudioOutput* audio) { audio_ = audio; }
  // What the engine that runs the tree lets the tree's parts read, set as it sets
  // the audio output: the camera the tree is seen through (null: none) and the
  // button a finger holds down on it now. The drawing list and the buttons read
  // them here, never through the running engine, so a second engine's camera or
  // finger cannot move or press this tree's picture.
  const Camera* camera() const { return camera_; }
  void set_camera(const Camera* camera) { camera_ = camera; }
  // Null when none is held, or the held one is no longer usable.
  const Button* pressed_button() const;
  void set_pressed_button(Button* button);

  // Releases the memory of destroyed objects. Called at safe points only (between
  // events), so a behaviour that destroyed its own node could finish its call.
  void collect_garbage();
  // Destroys every node, survivors included (the engine's shutdown), then
  // collects the garbage.
  void clear();

  // ---- engine internals used by Node and Behaviour ----
  void node_activity_changed(Node& node, bool was_active);
  void behaviour_enabled_changed(Behaviour& behaviour, bool was_live);
  void destroy_node(Node& node);
  // A node outside any live tree (one still being built) never ran its
  // lifecycle: it is only unlinked and marked.
  static void destroy_detached(Node& node);
  void queue_start(Behaviour& behaviour);
  void component_attached(Component& component);

 private:
  friend class Node;
  // Brings one component in line with its node's state: awake once, on_enable or
  // on_disable when "active and enabled" changed, the elements' first activation.
  void sync_component(Component& component);
  void sync_subtree(Node& node);
  std::vector<std::shared_ptr<Behaviour>> behaviour_snapshot() const;
  void detach_root(Node& node);
  // Pops nodes off `stack` (top first), calling fn and pushing their children.
  static void walk_pre_order(std::vector<const Node*>& stack,
                             const std::function<void(Node&)>& fn);
  void insert_root(std::shared_ptr<Node> node, bool survivor);
  std::vector<std::shared_ptr<Node>> roots_;
  std::vector<std::shared_ptr<Node>> graveyard_;
  std::vector<std::weak_ptr<Object>> pending_start_;
  std::unique_ptr<RoutineScheduler> routines_;
  AudioOutput* audio_ = nullptr;
  const Camera* camera_ = nullptr;
  Ref<Object> pressed_button_;
  std::string scene_name_;
  int build_index_ = -1;
  int survivor_count_ = 0;
  std::uint64_t shape_version_ = 0;
  mutable std::uint64_t lists_version_ = ~std::uint64_t{0};
  mutable FrameLists lists_;
};

}  // namespace engine
