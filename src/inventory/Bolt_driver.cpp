// The hotspot that follows one item's close-up picture.
// Needs the engine's button element and log, and the inventory item.
#include "inventory/Bolt_driver.h"

#include "engine/elements.h"
#include "engine/log.h"
#include "inventory/Props_button.h"
#include "inventory/node_lists.h"

namespace game {

void Bolt_driver::describe(engine::ClassBuilder<Bolt_driver>& b) {
  b.field("props", &Bolt_driver::props)
      .note("the item in hand: selected, or in close-up")
      .field("driver1", &Bolt_driver::driver1)
      .note("close-up picture that enables the button")
      .field("driver2", &Bolt_driver::driver2)
      .note("item picture that disables it")
      .validate([](const Bolt_driver& self, engine::ReadContext& ctx) {
        if (!self.props) ctx.error_at("props", "props names no inventory item");
        if (self.node() && !self.node()->get<engine::Button>()) {
          ctx.error("the node has no button element to enable");
        }
      });
}

void Bolt_driver::update() {
  engine::Button* own = node() ? node()->get<engine::Button>() : nullptr;
  Props_button* item = props.get();
  const engine::Image* close_up = item ? item->PropsXX.get() : nullptr;
  if (!own || !close_up) {
    if (!reported_) {
      reported_ = true;
      engine::log_error(where("Bolt_driver", *this) +
                        ": needs its own button and an item with a close-up picture");
    }
    return;
  }
  // The tool in hand is the tool selected in the bar: the player picks the
  // screwdriver there and taps the screws. Its close-up showing `driver1` works
  // too, as it always has.
  const engine::Node* frame = item->itm.get();
  const bool selected = frame && frame->active_self() && frame->parent() == item->node();
  const bool in_hand = selected || close_up->texture == driver1;
  const bool enabled = in_hand && item->current_picture() != driver2;
  own->set_enabled(enabled);
  // The diagnostic line marks each change of state (and the first frame), so the
  // log is not flooded with one line per frame.
  if (logged_ != enabled) {
    logged_ = enabled;
    engine::log_info(enabled ? "2ss" : "212");
  }
}

}  // namespace game
