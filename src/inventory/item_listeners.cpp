/*
 * Keeps a button from holding the same target and method twice by searching its runtime listeners
 * before adding.
 */
#include "inventory/item_listeners.h"

#include "engine/registry.h"

namespace game {

namespace {

bool has_listener(const engine::Button& b, const engine::Object* target, const std::string& method) {
  for (const engine::Listener& l : b.runtime_listeners()) {
    // Both must match: another item's "Onback" on a shared target does not count.
    if (l.method && l.method->name == method && l.target.get() == target) return true;
  }
  return false;
}

}  // namespace

void add_once(engine::Button& b, engine::Object* target, const std::string& method) {
  if (!has_listener(b, target, method)) b.add_listener(target, method);
}

}  // namespace game
