// The listeners an inventory item puts on buttons: its own, its frame's and its
// targets'. Needs the engine's nodes and button element.
#pragma once

#include <string>

#include "engine/elements.h"
#include "engine/node.h"
#include "engine/object.h"

namespace game {

// The node's button element, or null for no node or no button.
inline engine::Button* button_of(engine::Node* node) {
  return node ? node->get<engine::Button>() : nullptr;
}

// Adds a use or select listener once only: an item picked up again (SetOnItem
// pressed twice, a restore over a live pick-up) must not spend two uses per press.
void add_once(engine::Button& b, engine::Object* target, const std::string& method);

}  // namespace game
