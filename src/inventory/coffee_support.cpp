/*
 * Finds the inventory item on a node, and flips a lid, the node under it and the item's itme flag
 * together.
 */
#include "inventory/coffee_support.h"

#include "inventory/Props_button.h"

namespace game {

Props_button* item_or_report(const engine::Ref<engine::Node>& node, const engine::Behaviour& owner,
                             const char* class_name, const char* field) {
  // The node is dereferenced unchecked, so callers confirm it first, as change_lid does.
  Props_button* item = node->get<Props_button>();
  if (!item) {
    engine::log_error(where(class_name, owner) + ": " + field + " (" + node->path() +
                      ") carries no Props_button; nothing changes");
  }
  return item;
}

void flip_lid(const engine::Ref<engine::Node>& lid, const engine::Ref<engine::Node>& under, Props_button& item) {
  // Read before the writes: a shown lid gives true, so it gets hidden.
  const bool lid_off = on(lid);
  set(lid, !lid_off);
  set(under, lid_off);
  item.itme = lid_off;
}

void require_item(const engine::Ref<engine::Node>& node, const char* field, engine::ReadContext& ctx) {
  if (node && !node->get<Props_button>()) ctx.error_at(field, node->path() + " carries no Props_button");
}

}  // namespace game
