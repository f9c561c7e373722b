// The use target's button follows the selection.
#include "inventory/NeedsItem.h"

#include "engine/elements.h"
#include "inventory/Props_button.h"

namespace game {

// Each update turns the selection into the enabled state of the button on this component's own
// node, comparing the frame's parent with `item`. The validator reports missing references, which
// `update` then passes over silently, leaving the button as it was.
void NeedsItem::describe(engine::ClassBuilder<NeedsItem>& b) {
  b.summary("a use target that takes presses only while its item is selected")
      .field("item", &NeedsItem::item)
      .note("the inventory item the target wants")
      .field("itm", &NeedsItem::itm)
      .note("the selection frame: its parent is the selected item")
      .validate([](const NeedsItem& self, engine::ReadContext& ctx) {
        if (!self.item || !self.item->get<Props_button>()) {
          ctx.error_at("item", "item names no inventory item (a node with a Props_button)");
        }
        if (!self.itm) ctx.error_at("itm", "itm names no node: nothing tells what is selected");
        if (!self.node() || !self.node()->get<engine::Button>()) {
          ctx.error("the target has no button element");
        }
      });
}

void NeedsItem::update() {
  engine::Button* button = node() ? node()->get<engine::Button>() : nullptr;
  if (!button || !item || !itm) return;  // check-scene says so
  // Both tests count: a hidden frame may still be parented to the item.
  const bool selected = itm->active_self() && itm->parent() == item.get();
  // Writes only on a change, so an unchanged selection costs no call.
  if (button->enabled() != selected) button->set_enabled(selected);
}

}  // namespace game
