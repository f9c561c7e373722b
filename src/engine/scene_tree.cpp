// The live world and its lifecycle: activation and deactivation passes, scene
// replacement, destroy with its graveyard, and the per-frame behaviour passes.
#include "engine/scene_tree.h"

#include <algorithm>

#include "engine/behaviour.h"
#include "engine/elements.h"
#include "engine/guarded_call.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/routine_scheduler.h"

namespace engine {

namespace {

// Lists a node before its descendants and siblings in child order. The list shares ownership, so
// the nodes outlive any callback that detaches or destroys them while a caller loops over it.
void collect_preorder(const std::shared_ptr<Node>& node, std::vector<std::shared_ptr<Node>>& out) {
  out.push_back(node);
  for (const auto& c : node->children()) collect_preorder(c, out);
}

// The node must already be owned by a shared_ptr; shared_from_this throws std::bad_weak_ptr
// otherwise.
std::shared_ptr<Node> shared_node(Node& node) {
  return std::static_pointer_cast<Node>(node.shared_from_this());
}

}  // namespace

SceneTree::SceneTree() : routines_(std::make_unique<RoutineScheduler>()) {}

// Runs in the destructor body, while routines_ still exists: destroying a behaviour stops its
// routines through it.
SceneTree::~SceneTree() { clear(); }

// For "Canvas/Root/Desk" the root named "Canvas" is asked for "Root/Desk". The first root with a
// matching name decides the result, and a later root of the same name is not tried. An empty path
// or a leading slash gives nullptr.
Node* SceneTree::find(std::string_view path) const {
  const std::size_t slash = path.find('/');
  const std::string_view top = path.substr(0, slash);
  if (top.empty()) return nullptr;
  for (const auto& root : roots_) {
    if (root->name() != top) continue;
    return slash == std::string_view::npos ? root.get() : root->find(path.substr(slash + 1));
  }
  return nullptr;
}

void SceneTree::for_each_node(const std::function<void(Node&)>& fn) const {
  std::vector<const Node*> stack;
  // Pushed in reverse, so the first root is on top of the stack and is visited first.
  for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(it->get());
  walk_pre_order(stack, fn);
}

std::vector<Node*> SceneTree::roots_in_draw_order() const {
  std::vector<Node*> order;
  order.reserve(roots_.size());
  for (const auto& root : roots_) order.push_back(root.get());
  const auto sort_order = [](const Node* n) {
    const UiRoot* ui = n->get<UiRoot>();
    return ui ? ui->sort_order.get() : 0;
  };
  // Stable, so equal orders keep their place in roots_, and a root without a UiRoot counts as 0.
  // Roots with orders 5, none, 0, -1 come out as -1, none, 0, 5.
  std::stable_sort(order.begin(), order.end(), [&](const Node* a, const Node* b) {
    return sort_order(a) < sort_order(b);
  });
  return order;
}

void SceneTree::for_each_node_in_draw_order(const std::function<void(Node&)>& fn) const {
  const std::vector<Node*> order = roots_in_draw_order();
  std::vector<const Node*> stack(order.rbegin(), order.rend());
  walk_pre_order(stack, fn);
}

// The stack holds raw pointers, so the nodes on it must stay alive while fn runs. Children are
// read after fn returns, so those fn adds to its own node are visited too. For A with children B
// and C, C is pushed before B and the visit runs A, B, B's subtree, C.
void SceneTree::walk_pre_order(std::vector<const Node*>& stack,
                               const std::function<void(Node&)>& fn) {
  while (!stack.empty()) {
    const Node* n = stack.back();
    stack.pop_back();
    fn(const_cast<Node&>(*n));
    const auto& kids = n->children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(it->get());
  }
}

// Survival belongs to a whole root, so asking for a nested node keeps its topmost ancestor and
// everything below it. The move only reorders roots_; no lifecycle callback runs.
void SceneTree::keep_across_scenes(Node* node) {
  if (!node) return;
  Node* top = node;
  while (top->parent()) top = top->parent();
  if (top->tree_ != this || top->is_destroyed()) {
    log_error("keep_across_scenes: " + node->path() + " is not in the live tree");
    return;
  }
  if (top->survives_) return;
  // detach_root erases the pointer held in roots_, so ownership is taken first to keep the node
  // alive until it is inserted again.
  std::shared_ptr<Node> keep = shared_node(*top);
  detach_root(*top);
  insert_root(std::move(keep), true);
}

// Awake and on_enable run inside this call, but starts are only queued and wait for
// run_pending_starts.
Node* SceneTree::add_root(std::shared_ptr<Node> node) {
  if (!node) return nullptr;
  if (node->parent_ || node->tree_) {
    log_error("add_root: " + node->path() + " already has a place in a tree");
    return nullptr;
  }
  Node* raw = node.get();
  insert_root(std::move(node), false);
  raw->set_tree(this);
  // A new node counts as inactive before, so an active one is synced and an inactive one gets no
  // callback yet.
  node_activity_changed(*raw, false);
  return raw;
}

void SceneTree::replace_scene(std::string name, int build_index,
                              std::vector<std::shared_ptr<Node>> roots,
                              const std::vector<Listener>& on_load) {
  // A copy, because each destroy erases from roots_ and its callbacks may change roots_ further.
  const std::vector<std::shared_ptr<Node>> old_roots = roots_;
  for (const auto& root : old_roots) {
    // The flag is read at each root's turn, so a root that an earlier root's on_disable or
    // on_destroy asks to keep is still spared.
    if (!root->survives_) destroy(root.get());
  }
  // Changed only after the old roots are gone, so their last callbacks still see the old scene's
  // name and index.
  scene_name_ = std::move(name);
  build_index_ = build_index;
  // Every new node is in place before the first awake, so an awake can find any
  // of them; then the whole load is activated in pre-order, then started.
  std::vector<std::shared_ptr<Node>> added;
  for (auto& root : roots) {
    if (!root || root->parent_ || root->tree_) continue;
    root->set_tree(this);
    insert_root(root, false);
    added.push_back(root);
  }
  for (const auto& root : added) {
    // A callback of an earlier root may have destroyed this one, which clears its tree_.
    if (root->tree_ == this) node_activity_changed(*root, false);
  }
  for (const Listener& l : on_load) l.call("on_load listener");
  run_pending_starts();
}

void SceneTree::replace_scene(std::string name, int build_index,
                              std::vector<std::shared_ptr<Node>> roots) {
  replace_scene(std::move(name), build_index, std::move(roots), {});
}

void SceneTree::run_pending_starts() {
  // Starts queued by a start (a node activated there) run in the same call.
  while (!pending_start_.empty()) {
    std::vector<std::weak_ptr<Object>> batch;
    // Swapping leaves an empty queue for starts to push into; growing the vector being looped over
    // would invalidate the loop.
    batch.swap(pending_start_);
    for (const auto& weak : batch) {
      auto object = weak.lock();
      if (!object) continue;
      auto* b = static_cast<Behaviour*>(object.get());
      // Cleared before the check below, since sync_component will not queue a behaviour whose flag
      // is still set.
      b->start_queued_ = false;
      // One switched off before its start is queued again when it comes back.
      if (b->started_ || !b->is_active_and_enabled()) continue;
      // Set before the call, so a start that switches its own behaviour off and on is not queued a
      // second time.
      b->started_ = true;
      guarded_call(b, "start", [b] { b->start(); });
    }
  }
}

// The lists are rebuilt only when the tree's shape version has moved since the last build, and
// they follow pre-order. The reference shows new contents after a rebuild, so loops that run
// callbacks take a copy instead.
const SceneTree::FrameLists& SceneTree::frame_lists() const {
  if (lists_version_ == shape_version_) return lists_;
  FrameLists lists;
  for_each_node([&lists](Node& n) {
    for (const auto& c : n.components()) {
      if (c->is_behaviour()) {
        lists.behaviours.push_back(std::static_pointer_cast<Behaviour>(c));
      } else if (auto a = std::dynamic_pointer_cast<Animator>(c)) {
        lists.animators.push_back(std::move(a));
      } else if (auto u = std::dynamic_pointer_cast<UiRoot>(c)) {
        lists.ui_roots.push_back(std::move(u));
      } else if (auto l = std::dynamic_pointer_cast<Layout>(c)) {
        lists.layouts.push_back(std::move(l));
      }
    }
  });
  lists_ = std::move(lists);
  lists_version_ = shape_version_;
  return lists_;
}

// The copy shares ownership: behaviours destroyed during a pass stay in memory until it ends, and
// ones added during it wait for the next pass.
std::vector<std::shared_ptr<Behaviour>> SceneTree::behaviour_snapshot() const {
  return frame_lists().behaviours;
}

void SceneTree::fixed_update() {
  for (const auto& b : behaviour_snapshot()) {
    // Checked at each behaviour's turn, so one that an earlier behaviour switched off in this pass
    // is skipped.
    if (b->started_ && b->is_active_and_enabled()) {
      guarded_call(b.get(), "fixed_update", [&b] { b->fixed_update(); });
    }
  }
}

void SceneTree::update() {
  for (const auto& b : behaviour_snapshot()) {
    if (b->started_ && b->is_active_and_enabled()) {
      guarded_call(b.get(), "update", [&b] { b->update(); });
    }
  }
}

void SceneTree::app_pause(bool paused) {
  for (const auto& b : behaviour_snapshot()) {
    // Asks for awoken_ rather than started_, so a live behaviour still waiting for its start is
    // told as well.
    if (b->awoken_ && b->is_active_and_enabled()) {
      guarded_call(b.get(), "on_app_pause", [&b, paused] { b->on_app_pause(paused); });
    }
  }
}

void SceneTree::app_quit() {
  for (const auto& b : behaviour_snapshot()) {
    if (b->awoken_ && b->is_active_and_enabled()) b->on_app_quit();
  }
}

void SceneTree::collect_garbage() {
  // Stale lists would keep destroyed components' memory past this point.
  if (lists_version_ != shape_version_) lists_ = FrameLists{};
  // Must come before the sweep below: releasing the destroyed nodes is what lets their queued weak
  // pointers expire.
  graveyard_.clear();
  std::erase_if(pending_start_, [](const std::weak_ptr<Object>& w) { return w.expired(); });
}

// Takes the last root afresh each time, so roots added by a destroy callback are cleared as well.
void SceneTree::clear() {
  while (!roots_.empty()) destroy(roots_.back().get());
  survivor_count_ = 0;
  lists_ = FrameLists{};
  collect_garbage();
}

// was_active is the state before the caller's change. A node switched on under an inactive parent
// is inactive both before and after, so nothing runs.
void SceneTree::node_activity_changed(Node& node, bool was_active) {
  if (node.active_in_hierarchy() == was_active) return;
  sync_subtree(node);
}

// The earlier state is not needed, because live_ already records whether on_enable has been
// delivered.
void SceneTree::behaviour_enabled_changed(Behaviour& behaviour, bool /*was_live*/) {
  sync_component(behaviour);
}

void SceneTree::component_attached(Component& component) { sync_component(component); }

// The queue holds a weak pointer, so waiting for a start does not keep a behaviour alive.
void SceneTree::queue_start(Behaviour& behaviour) {
  behaviour.start_queued_ = true;
  pending_start_.push_back(behaviour.weak_from_this());
}

void SceneTree::sync_subtree(Node& node) {
  // Snapshots: callbacks may add, move or destroy nodes and components. Each
  // call re-checks its own node, so a behaviour whose node an earlier one
  // switched off gets nothing.
  std::vector<std::shared_ptr<Node>> nodes;
  collect_preorder(shared_node(node), nodes);
  for (const auto& n : nodes) {
    const std::vector<std::shared_ptr<Component>> components = n->components();
    for (const auto& c : components) sync_component(*c);
  }
}

// Compares the component's flags with its present state and delivers only what is missing, so
// repeated calls without a change do nothing. Each flag is set before its callback, so a nested
// call from inside that callback cannot deliver it twice.
void SceneTree::sync_component(Component& c) {
  if (c.is_destroyed() || !c.node()) return;
  Node& n = *c.node();
  auto* b = c.is_behaviour() ? static_cast<Behaviour*>(&c) : nullptr;
  if (!b) {
    if (!c.first_active_done_ && n.active_in_hierarchy()) {
      c.first_active_done_ = true;
      c.on_first_active();
    }
    return;
  }
  // Depends on the node alone: a disabled behaviour on an active node is awoken but gets no
  // on_enable or start until it is enabled.
  if (!b->awoken_ && n.active_in_hierarchy()) {
    b->awoken_ = true;
    guarded_call(b, "awake", [b] { b->awake(); });
  }
  // Read after awake, which may itself have switched the behaviour or its node off.
  const bool want_live = b->is_active_and_enabled();
  if (want_live && !b->live_) {
    b->live_ = true;
    // Queued before on_enable, so starts keep the pre-order even when on_enable
    // switches other nodes on.
    if (!b->started_ && !b->start_queued_) queue_start(*b);
    guarded_call(b, "on_enable", [b] { b->on_enable(); });
  } else if (!want_live && b->live_) {
    b->live_ = false;
    routines_->stop_all(*b);
    guarded_call(b, "on_disable", [b] { b->on_disable(); });
  }
}

// Detaches the subtree, marks all its nodes destroyed, then runs the final callbacks. The
// graveyard holds the memory until collect_garbage, so a destroy called from one of the node's own
// callbacks does not free it under the running code.
void SceneTree::destroy_node(Node& node) {
  if (node.is_destroyed()) return;
  std::shared_ptr<Node> keep = shared_node(node);
  std::vector<std::shared_ptr<Node>> nodes;
  collect_preorder(keep, nodes);

  // Out of the tree at once: nothing that runs from here on can reach it.
  const Node* const former_parent = node.parent_;  // for the paths in error lines
  if (node.parent_) {
    auto& siblings = node.parent_->children_;
    std::erase_if(siblings, [&node](const std::shared_ptr<Node>& n) { return n.get() == &node; });
    node.parent_ = nullptr;
  } else {
    detach_root(node);
  }
  graveyard_.push_back(keep);
  shape_changed();
  // A separate loop, so the first callback below already finds every node of the subtree marked.
  for (const auto& n : nodes) {
    n->tree_ = nullptr;
    n->mark_destroyed();
  }

  for (const auto& n : nodes) {
    const std::vector<std::shared_ptr<Component>> components = n->components();
    for (const auto& c : components) {
      if (c->is_destroyed()) continue;
      if (c->is_behaviour()) {
        auto* b = static_cast<Behaviour*>(c.get());
        routines_->stop_all(*b);
        // Callbacks match what was delivered earlier: a live behaviour gets on_disable then
        // on_destroy, one awoken but switched off gets only on_destroy, and one never awoken gets
        // neither.
        if (b->live_) {
          b->live_ = false;
          guarded_call(b, "on_disable", [b] { b->on_disable(); }, former_parent);
        }
        if (b->awoken_) guarded_call(b, "on_destroy", [b] { b->on_destroy(); }, former_parent);
        routines_->stop_all(*b);  // none can start now, but be certain
      } else {
        c->on_node_destroyed();
      }
      // Marked after its own callbacks, unlike the nodes, so a component is not yet flagged
      // destroyed while its on_destroy runs.
      c->mark_destroyed();
    }
  }
}

// For nodes outside the live tree: marks them destroyed without lifecycle callbacks or the
// graveyard, so memory goes with the last owner.
void SceneTree::destroy_detached(Node& node) {
  // Erasing from the parent's children may drop the last other owner, and node is still written to
  // afterwards.
  std::shared_ptr<Node> keep = shared_node(node);
  std::vector<std::shared_ptr<Node>> nodes;
  collect_preorder(keep, nodes);
  for (const auto& n : nodes) {
    n->mark_destroyed();
    for (const auto& c : n->components()) c->mark_destroyed();
  }
  if (node.parent_) {
    std::erase_if(node.parent_->children_,
                  [&node](const std::shared_ptr<Node>& n) { return n.get() == &node; });
    node.parent_ = nullptr;
  }
}

// The caller must hold its own shared_ptr, because node is used after its entry is erased. A node
// that is not a root is left untouched.
void SceneTree::detach_root(Node& node) {
  auto it = std::find_if(roots_.begin(), roots_.end(),
                         [&node](const std::shared_ptr<Node>& n) { return n.get() == &node; });
  if (it == roots_.end()) return;
  shape_changed();
  // Survivors fill the front of roots_, so the index tells the kind. With [S1, S2, A] and a count
  // of 2, removing S2 at index 1 lowers the count to 1, while removing A at index 2 leaves it.
  if (it - roots_.begin() < survivor_count_) --survivor_count_;
  roots_.erase(it);
  node.survives_ = false;
}

// Keeps survivors ahead of scene roots, each group in order of insertion. Adding survivor T to [S,
// A] with a count of 1 gives [S, T, A] and a count of 2.
void SceneTree::insert_root(std::shared_ptr<Node> node, bool survivor) {
  shape_changed();
  node->survives_ = survivor;
  if (survivor) {
    roots_.insert(roots_.begin() + survivor_count_, std::move(node));
    ++survivor_count_;
  } else {
    roots_.push_back(std::move(node));
  }
}

// Validity is judged on each call and the stored button is left alone, so one that is disabled and
// then enabled again is reported as pressed once more.
const Button* SceneTree::pressed_button() const {
  const auto* pressed = static_cast<const Button*>(pressed_button_.get());
  if (!pressed || pressed->is_destroyed() || !pressed->enabled()) return nullptr;
  const Node* node = pressed->node();
  return node && node->active_in_hierarchy() ? pressed : nullptr;
}

void SceneTree::set_pressed_button(Button* button) { pressed_button_.reset(button); }

}  // namespace engine
