/*
 * Walks the subtree depth first without checking active flags, since a button hidden now may be
 * pressed later.
 */
#include "persistence/press_hooks.h"

#include "engine/elements.h"

namespace game {

void hook_presses(engine::Node* node, engine::Object* target, const char* method) {
  if (!node) return;
  if (auto* button = node->get<engine::Button>()) button->add_listener(target, method);
  for (const auto& child : node->children()) hook_presses(child.get(), target, method);
}

}  // namespace game
