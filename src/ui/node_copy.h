// Copies a node and its subtree, components included, the way a template entry
// is multiplied: references inside the subtree point into the copy. Needs the registry.
#pragma once

#include <memory>

#include "engine/node.h"

namespace game {

// A detached copy of `source` and everything under it: names, own active flags,
// placement, and every registered component with its fields and enabled flag.
// A button keeps its scene-defined listeners (retargeted into the copy where they
// aimed into the subtree) but none of those added at run time. Add the copy to
// a live tree with Node::add_child; its behaviours then start like new ones.
// Components of unregistered classes are left out, with one error line each.
std::shared_ptr<engine::Node> copy_subtree(const engine::Node& source);

}  // namespace game
