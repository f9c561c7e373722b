// A component is anything that hangs on a node: the built-in elements (image,
// button, text, ...) and the game's behaviours.
#pragma once

#include <cstdint>

#include "engine/drawn.h"
#include "engine/object.h"

namespace engine {

class Node;

class Component : public Object {
 public:
  Node* node() const { return node_; }

  // Elements can be switched off on their own (a disabled button ignores presses;
  // a disabled behaviour gets no calls). Setting it runs the lifecycle for behaviours.
  bool enabled() const { return enabled_; }
  virtual void set_enabled(bool enabled) {
    if (enabled_ != enabled) note_drawn_change();
    enabled_ = enabled;
  }

  // A game behaviour (the lifecycle applies), not a built-in element. Asked on
  // every lifecycle pass, so it is a flag rather than a cast.
  bool is_behaviour() const { return is_behaviour_; }

  // What the drawing list makes of it, asked for every component of every
  // shown node in every frame it builds, so a tag rather than a cast.
  enum class Drawing : std::uint8_t { kNothing, kImage, kText };
  Drawing drawing() const { return drawing_; }

 protected:
  // Hooks for built-in elements, called by the scene tree: once when the node
  // first becomes active in a live tree (play on awake, play on start), and when
  // the node is destroyed (let go of what the back end holds for the element).
  virtual void on_first_active() {}
  virtual void on_node_destroyed() {}

  bool enabled_ = true;
  bool is_behaviour_ = false;
  Drawing drawing_ = Drawing::kNothing;

 private:
  friend class Node;
  friend class SceneTree;
  Node* node_ = nullptr;
  bool first_active_done_ = false;
};

}  // namespace engine
