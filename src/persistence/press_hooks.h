// The archive controller's hold on the presses: every button of the level's
// tree saves the level when pressed. Needs the engine's nodes and button element.
#pragma once

#include "engine/node.h"
#include "engine/object.h"

namespace game {

// Adds `method` of `target` to the listeners of every button of the subtree.
void hook_presses(engine::Node* node, engine::Object* target, const char* method);

}  // namespace game
