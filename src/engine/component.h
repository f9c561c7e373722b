// A component is anything that hangs on a node: the built-in elements (image,
// button, text, ...) and the game's behaviours.
#pragma once

#include "engine/object.h"

namespace engine {

class Node;

class Component : public Object {
 public:
  Node* node() const { return node_; }

  // Elements can be switched off on their own (a disabled button ignores presses;
  // a disabled behaviour gets no calls). Setting it runs the lifecycle for behaviours.
  bool enabled() const { return enabled_; }
  virtual void set_enabled(bool enabled) { enabled_ = enabled; }

 private:
  friend class Node;
  Node* node_ = nullptr;

 protected:
  bool enabled_ = true;
};

}  // namespace engine
