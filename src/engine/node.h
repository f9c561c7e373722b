// The scene tree's node: name, own active flag, parent and ordered children,
// components, and a transform with world-space queries.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/drawn.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/world_transform.h"

namespace engine {

class SceneTree;

namespace detail {
// A small number per component type asked for through Node::get<T>.
int next_component_lookup_slot();
template <class T>
int component_lookup_slot() {
  static const int slot = next_component_lookup_slot();
  return slot;
}
}  // namespace detail

class Node : public Object {
 public:
  explicit Node(std::string name = {});
  ~Node() override;

  static std::shared_ptr<Node> create(std::string name = {});

  const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }

  // Own flag, whatever the parents say.
  bool active_self() const { return active_self_; }
  // Runs the lifecycle (awake, on_enable, on_disable, routine stop) for every
  // behaviour of the subtree whose active-in-hierarchy state changes.
  void set_active(bool active);
  // Own flag set on this node and on every ancestor (and the node is in a live tree).
  bool active_in_hierarchy() const;

  Node* parent() const { return parent_; }
  const std::vector<std::shared_ptr<Node>>& children() const { return children_; }
  int child_count() const { return static_cast<int>(children_.size()); }
  Node* child(int index) const;
  // Direct child by name (first match), or a relative path "A/B/C".
  Node* find(std::string_view path) const;
  // Path from the top of the tree: "Root/Desk/Drawer".
  std::string path() const;

  // Appends the node as the last child of `parent` (null: a top-level node of the
  // same tree). keep_world keeps its world position, rotation and scale; otherwise its
  // local placement is kept. Runs the lifecycle for any change of activity.
  void set_parent(Node* parent, bool keep_world);
  // Adds a new child at the end (used by loaders and tests).
  Node* add_child(std::shared_ptr<Node> child);
  int sibling_index() const;
  void set_sibling_index(int index);

  // Transform. Rotation is in degrees about the screen normal (z). Drawn
  // values: written whole (`n.local_position = {...}`), read as they are
  // (`n.local_position->x`).
  Drawn<Vec3> local_position;
  Drawn<float> local_rotation = 0.0f;
  Drawn<Vec3> local_scale{Vec3{1.0f, 1.0f, 1.0f}};
  Drawn<Vec2> size;  // rect size in the node's own units (UI nodes, hit areas)

  Vec3 world_position() const;
  void set_world_position(const Vec3& position);
  float world_rotation() const;
  Vec3 world_scale() const;
  // Maps a point from this node's local space to world space, and back.
  Vec3 to_world(const Vec3& local) const;
  Vec3 to_local(const Vec3& world) const;
  // A walk down the tree carries the placement: enter a node on the way down,
  // leave it on the way back up.
  void enter(WorldTransform& map) const { map.push(local_position, local_rotation, local_scale); }

  // Components, in the order they were added.
  const std::vector<std::shared_ptr<Component>>& components() const { return components_; }
  // The first live component that is a T. The answer (a miss too) is kept per
  // type until a component is attached: game code asks the same node the same
  // question every frame and every press.
  template <class T>
  T* get() const {
    const int slot = detail::component_lookup_slot<T>();
    for (const Lookup& l : lookups_) {
      if (l.slot != slot) continue;
      T* found = static_cast<T*>(l.found);
      if (!found || !found->is_destroyed()) return found;
      break;  // destroyed since: look again
    }
    T* found = nullptr;
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get()); t && !t->is_destroyed()) {
        found = t;
        break;
      }
    }
    remember(slot, found);
    return found;
  }
  template <class T, class... Args>
  T* add(Args&&... args) {
    auto c = std::make_shared<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    attach(std::move(c));
    return raw;
  }
  // Takes a component made elsewhere (the registry's factories).
  Component* attach(std::shared_ptr<Component> component);

  // Nodes marked to survive are kept when another scene is loaded.
  bool survives_scene_change() const { return survives_; }

  // The tree this node lives in, or null while it is detached (being built).
  SceneTree* tree() const { return tree_; }

 private:
  friend class SceneTree;
  friend void destroy(Node* node);

  void refresh_activity(bool was_active);
  void set_tree(SceneTree* tree);
  void remember(int slot, void* found) const;

  struct Lookup {
    int slot = 0;
    void* found = nullptr;  // a T* for the slot's T
  };

  std::string name_;
  bool active_self_ = true;
  bool survives_ = false;
  Node* parent_ = nullptr;
  SceneTree* tree_ = nullptr;
  std::vector<std::shared_ptr<Node>> children_;
  std::vector<std::shared_ptr<Component>> components_;
  mutable std::vector<Lookup> lookups_;
};

// Removes the node and its subtree at once: behaviours get on_disable and
// on_destroy, their routines and listeners die, every handle reads empty.
void destroy(Node* node);

}  // namespace engine
