// Sound buttons that play on their own node's press: the scene check that the
// node has a button element, and the hook of the press onto the behaviour.
#pragma once

#include <string>

#include "engine/behaviour.h"
#include "engine/elements.h"
#include "engine/node.h"
#include "engine/registry.h"

namespace game {

// Installs the scene check of a class whose presses come from its own node's button.
template <class T>
void needs_own_button(engine::ClassBuilder<T>& b, const std::string& class_name) {
  b.validate([class_name](const T& self, engine::ReadContext& ctx) {
    if (self.node() && !self.node()->template get<engine::Button>()) {
      ctx.error(class_name + " needs a button element on its node");
    }
  });
}

// Adds `operation` of `self` to its own node's button; logs when there is none.
void hook_own_button(engine::Behaviour& self, const std::string& class_name, const std::string& operation);

}  // namespace game
