// Nodes: the parent and child links, activity, paths and the transform maths.
// Lifecycle work on activity changes is handed to the node's scene tree.
#include "engine/node.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numbers>

#include "engine/log.h"
#include "engine/scene_tree.h"

namespace engine {

namespace {

// Parent links, activity and placement are kept as local facts on each node, and the wider answers
// are worked out on demand by walking up the parents, so no cached world value can go stale. A
// parent owns its children through shared pointers while a child points back with a plain one, and
// a whole subtree carries the same tree pointer. Edits that relink nodes tell the tree its shape
// changed, update the links, pass the tree pointer down the subtree and then report the activity
// change. That report needs the activity from before the edit, so it is read first.
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;

// Turns a point by `degrees` about z.
Vec3 rotate_z(const Vec3& v, float degrees) {
  if (degrees == 0.0f) return v;
  const float r = degrees * kDegToRad;
  const float c = std::cos(r);
  const float s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

// A zero scale cannot be undone; such an axis maps everything to 0.
float divide_or_zero(float a, float b) { return b == 0.0f ? 0.0f : a / b; }

// Does nothing when the node is not in the list. Erasing drops the list's share of ownership, so a
// caller that still needs the node must hold its own.
void erase_child(std::vector<std::shared_ptr<Node>>& list, const Node* node) {
  auto it = std::find_if(list.begin(), list.end(),
                         [node](const std::shared_ptr<Node>& n) { return n.get() == node; });
  if (it != list.end()) list.erase(it);
}

}  // namespace

namespace detail {

int next_component_lookup_slot() {
  // Atomic: nothing asks from another thread today, but a back end's worker may.
  static std::atomic<int> next{0};
  // The first slot handed out is 1, so the default slot 0 of a Lookup matches no type.
  return ++next;
}

}  // namespace detail

Node::Node(std::string name) : name_(std::move(name)) {}

Node::~Node() {
  // A child kept alive elsewhere must not point at a freed parent.
  for (auto& child : children_) {
    if (child->parent_ == this) child->parent_ = nullptr;
  }
}

std::shared_ptr<Node> Node::create(std::string name) {
  return std::make_shared<Node>(std::move(name));
}

void Node::set_active(bool active) {
  if (active_self_ == active) return;
  // Read before the flag flips, because the tree is given the old state to compare with the new
  // one.
  const bool was_active = active_in_hierarchy();
  active_self_ = active;
  note_drawn_change();
  refresh_activity(was_active);
}

bool Node::active_in_hierarchy() const {
  if (!tree_ || is_destroyed()) return false;
  for (const Node* n = this; n; n = n->parent_) {
    if (!n->active_self_) return false;
  }
  return true;
}

Node* Node::child(int index) const {
  if (index < 0 || index >= child_count()) return nullptr;
  return children_[static_cast<std::size_t>(index)].get();
}

// Empty segments are skipped, so "A//B" equals "A/B", a leading slash still starts at this node,
// and an empty path returns the node itself. Only the first child of a matching name is followed:
// with two children "A", where just the second holds "B", "A/B" finds nothing.
Node* Node::find(std::string_view path) const {
  const Node* current = this;
  while (current && !path.empty()) {
    const std::size_t slash = path.find('/');
    const std::string_view segment = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    if (segment.empty()) continue;
    const Node* next = nullptr;
    for (const auto& c : current->children_) {
      if (c->name_ == segment) {
        next = c.get();
        break;
      }
    }
    current = next;
  }
  return const_cast<Node*>(current);
}

std::string Node::path() const {
  std::string result = name_;
  for (const Node* n = parent_; n; n = n->parent_) result = n->name_ + "/" + result;
  return result;
}

void Node::set_parent(Node* parent, bool keep_world) {
  for (const Node* n = parent; n; n = n->parent_) {
    if (n == this) {
      log_error("set_parent: " + path() + " cannot go under itself or its own child");
      return;
    }
  }
  // Activity and world placement depend on the parent chain, so all four are taken before any link
  // changes.
  const bool was_active = active_in_hierarchy();
  const Vec3 world_pos = world_position();
  const float world_rot = world_rotation();
  const Vec3 world_scl = world_scale();
  // Unlinking below may drop the last other owner; this share keeps the node alive until it is in
  // its new list.
  std::shared_ptr<Node> self = std::static_pointer_cast<Node>(shared_from_this());
  SceneTree* old_tree = tree_;
  SceneTree* new_tree = parent ? parent->tree_ : tree_;
  if (old_tree) old_tree->shape_changed();
  if (new_tree) new_tree->shape_changed();

  if (parent_) {
    erase_child(parent_->children_, this);
  } else if (tree_) {
    tree_->detach_root(*this);
  }
  parent_ = parent;
  if (parent) {
    survives_ = false;  // only top-level nodes survive scene changes
    parent->children_.push_back(self);
  }
  if (new_tree != tree_) set_tree(new_tree);
  if (!parent && tree_) tree_->insert_root(self, false);

  if (keep_world) {
    if (parent) {
      // The local values are solved against the new parent: a world scale of 6 under a parent
      // scale of 2 becomes 3, and a parent axis of scale 0 gives 0.
      local_position = parent->to_local(world_pos);
      local_rotation = world_rot - parent->world_rotation();
      const Vec3 ps = parent->world_scale();
      local_scale = {divide_or_zero(world_scl.x, ps.x), divide_or_zero(world_scl.y, ps.y),
                     divide_or_zero(world_scl.z, ps.z)};
    } else {
      local_position = world_pos;
      local_rotation = world_rot;
      local_scale = world_scl;
    }
  }

  // Leaving a live tree for a detached one still owes the behaviours on_disable.
  if (SceneTree* t = tree_ ? tree_ : old_tree) t->node_activity_changed(*this, was_active);
}

Node* Node::add_child(std::shared_ptr<Node> child) {
  if (!child) return nullptr;
  Node* raw = child.get();
  // A node already placed somewhere must first be unlinked there, which set_parent does.
  if (raw->parent_ || raw->tree_) {
    raw->set_parent(this, false);
    return raw;
  }
  // The child has no parent here, so a match means it is the top of this node's own chain.
  for (const Node* n = this; n; n = n->parent_) {
    if (n == raw) {
      log_error("add_child: " + raw->name_ + " cannot go under itself");
      return nullptr;
    }
  }
  raw->parent_ = this;
  children_.push_back(std::move(child));
  if (tree_) tree_->shape_changed();
  raw->set_tree(tree_);
  // The child was in no tree until now, so it counts as inactive before.
  if (tree_) tree_->node_activity_changed(*raw, false);
  return raw;
}

int Node::sibling_index() const {
  if (parent_) {
    for (std::size_t i = 0; i < parent_->children_.size(); ++i) {
      if (parent_->children_[i].get() == this) return static_cast<int>(i);
    }
    return 0;
  }
  if (!tree_) return 0;
  // Top-level nodes count within their part: survivors, or the scene's own.
  const auto& roots = tree_->roots_;
  // Survivors come first in the root list: with 2 of them, the scene root at position 3 has index
  // 1.
  const int first = survives_ ? 0 : tree_->survivor_count_;
  for (std::size_t i = 0; i < roots.size(); ++i) {
    if (roots[i].get() == this) return static_cast<int>(i) - first;
  }
  return 0;
}

void Node::set_sibling_index(int index) {
  std::vector<std::shared_ptr<Node>>* list = nullptr;
  int first = 0;
  int count = 0;
  if (parent_) {
    list = &parent_->children_;
    count = static_cast<int>(list->size());
  } else if (tree_) {
    list = &tree_->roots_;
    const int survivors = tree_->survivor_count_;
    first = survives_ ? 0 : survivors;
    count = survives_ ? survivors : static_cast<int>(list->size()) - survivors;
  } else {
    return;
  }
  const int from = first + sibling_index();
  // Clamping keeps a root within its own part: with 2 survivors among 5 roots, index 9 for a scene
  // root becomes 2, which is list position 4.
  const int to = first + std::clamp(index, 0, std::max(0, count - 1));
  if (from == to) return;
  if (tree_) tree_->shape_changed();
  std::shared_ptr<Node> self = (*list)[static_cast<std::size_t>(from)];
  list->erase(list->begin() + from);
  // The position counts after the removal: moving A to 2 in A, B, C leaves B, C, then gives B, C,
  // A.
  list->insert(list->begin() + to, std::move(self));
}

Vec3 Node::world_position() const {
  return parent_ ? parent_->to_world(local_position) : local_position.get();
}

void Node::set_world_position(const Vec3& position) {
  local_position = parent_ ? parent_->to_local(position) : position;
}

float Node::world_rotation() const {
  return parent_ ? parent_->world_rotation() + local_rotation : local_rotation.get();
}

Vec3 Node::world_scale() const {
  if (!parent_) return local_scale;
  const Vec3 p = parent_->world_scale();
  return {p.x * local_scale->x, p.y * local_scale->y, p.z * local_scale->z};
}

// Scale, then turn, then shift, repeated up the parents. With scale 2, rotation 90 and position
// (5, 0), the point (1, 0) becomes (2, 0), (0, 2), then (5, 2).
Vec3 Node::to_world(const Vec3& local) const {
  const Vec3 scaled{local.x * local_scale->x, local.y * local_scale->y, local.z * local_scale->z};
  const Vec3 in_parent = rotate_z(scaled, local_rotation) + local_position;
  return parent_ ? parent_->to_world(in_parent) : in_parent;
}

// Undoes to_world in reverse order, starting from the topmost parent, so (5, 2) in that example
// returns to (1, 0).
Vec3 Node::to_local(const Vec3& world) const {
  const Vec3 in_parent = parent_ ? parent_->to_local(world) : world;
  const Vec3 turned = rotate_z(in_parent - local_position, -local_rotation);
  return {divide_or_zero(turned.x, local_scale->x), divide_or_zero(turned.y, local_scale->y),
          divide_or_zero(turned.z, local_scale->z)};
}

Component* Node::attach(std::shared_ptr<Component> component) {
  if (!component) return nullptr;
  Component* raw = component.get();
  raw->node_ = this;
  components_.push_back(std::move(component));
  lookups_.clear();  // a miss may be a hit now
  if (tree_) tree_->shape_changed();
  if (tree_ && active_in_hierarchy()) tree_->component_attached(*raw);
  return raw;
}

// Overwrites the slot's entry if there is one, which replaces an answer whose component has since
// been destroyed. A null is stored too, as a known miss.
void Node::remember(int slot, void* found) const {
  for (Lookup& l : lookups_) {
    if (l.slot == slot) {
      l.found = found;
      return;
    }
  }
  lookups_.push_back({slot, found});
}

void Node::refresh_activity(bool was_active) {
  if (tree_) tree_->node_activity_changed(*this, was_active);
}

// Only passes the pointer down; callers report the activity change afterwards, once the whole
// subtree agrees on its tree.
void Node::set_tree(SceneTree* tree) {
  tree_ = tree;
  for (auto& c : children_) c->set_tree(tree);
}

void destroy(Node* node) {
  if (!node || node->is_destroyed()) return;
  if (node->tree_) {
    node->tree_->destroy_node(*node);
    return;
  }
  SceneTree::destroy_detached(*node);
}

}  // namespace engine
