// The item companion that switches scene nodes on the first pick-up press.
// Needs the engine's button element, prefs and log, and the inventory item.
#include "inventory/fj_button.h"

#include <string>

#include "engine/elements.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "inventory/Props_button.h"
#include "inventory/node_lists.h"
#include "persistence/ItemRecords.h"

namespace game {

void fj_button::describe(engine::ClassBuilder<fj_button>& b) {
  b.field("raw", &fj_button::raw)
      .note("nodes to switch")
      .field("t", &fj_button::t)
      .note("the active flag each one gets")
      .method("OnProps", &fj_button::OnProps)
      .note("switches the listed nodes, then lets go of the press")
      .validate([](const fj_button& self, engine::ReadContext& ctx) {
        // Flags pair with nodes by position, so three nodes with two flags is an error, while
        // surplus flags pass and are ignored.
        if (self.t.size() < self.raw.size()) {
          ctx.error_at("t", "t has " + std::to_string(self.t.size()) + " flags for " + std::to_string(self.raw.size()) +
                                " nodes in raw");
        }
        report_empty_entries(self.raw, "raw", ctx);
        if (engine::Node* own = self.node()) {
          if (!own->get<Props_button>()) ctx.error("the node carries no Props_button");
          if (!own->get<engine::Button>()) ctx.error("the node has no button element");
        }
      });
}

void fj_button::start() {
  engine::Node* own = node();
  const Props_button* item = own ? own->get<Props_button>() : nullptr;
  engine::Button* button = own ? own->get<engine::Button>() : nullptr;
  if (!item || !button) {
    engine::log_error(where("fj_button", *this) + ": needs a Props_button and a button on its node");
    return;
  }
  // A missing record counts as place 0 and gets the listener. Any other recorded place leaves it
  // off, so pressing an item that already has a place does not switch the nodes again.
  if (read_item_records(engine::Engine::current().prefs(), item->savenu).place.value_or(0) != 0) return;
  button->add_listener(this, "OnProps");
}

void fj_button::OnProps() {
  for (std::size_t k = 0; k < raw.size(); ++k) {
    // With three nodes and two flags, raw[0] and raw[1] are switched and raw[2] keeps its state.
    // The break leaves only the loop, so the listener is still removed below.
    if (k >= t.size()) {
      engine::log_error(where("fj_button", *this) + ": t is shorter than raw; the rest stay as they are");
      break;
    }
    if (engine::Node* n = raw[k].get()) {
      n->set_active(t[k]);
    } else {
      engine::log_error(where("fj_button", *this) + ": raw[" + std::to_string(k) + "] names no node");
    }
  }
  // Removing the listener makes the switch happen once per start, even if some entries were
  // missing. The name must match the one given to add_listener in start().
  if (engine::Button* button = node() ? node()->get<engine::Button>() : nullptr) {
    button->remove_listener(this, "OnProps");
  }
}

}  // namespace game
