// The item re-show of scenes that carry AutomaticSave.
// Needs the engine's prefs and log, and the inventory item.
#include "inventory/AutomaticSave.h"

#include <string>

#include "engine/engine.h"
#include "engine/log.h"
#include "inventory/Props_button.h"
#include "inventory/node_lists.h"
#include "persistence/ItemRecords.h"

namespace game {

// Puts items back on screen at scene start by walking `props` and checking each item's stored
// record. An entry's position is the index its record is read under, so reordering the list would
// pair items with other items' records.
void AutomaticSave::describe(engine::ClassBuilder<AutomaticSave>& b) {
  b.field("props", &AutomaticSave::props)
      .note("items by item index")
      .validate([](const AutomaticSave& self, engine::ReadContext& ctx) {
    engine::ReadContext::Scope s(ctx, "props");
    for (std::size_t k = 0; k < self.props.size(); ++k) {
      const engine::Node* n = self.props[k].get();
      if (!n || !n->get<Props_button>()) ctx.error_at(std::to_string(k), "is not an inventory item");
    }
  });
}

void AutomaticSave::start() {
  engine::Prefs& prefs = engine::Engine::current().prefs();
  for (std::size_t i = 0; i < props.size(); ++i) {
    // Place 1 is the bar; items stored elsewhere keep the state the scene gave them.
    if (read_item_records(prefs, static_cast<int>(i)).place != 1) continue;
    engine::Node* n = props[i].get();
    Props_button* item = n ? n->get<Props_button>() : nullptr;
    // An empty entry and a node without Props_button are treated alike: logged and skipped, so the
    // remaining items are still restored.
    if (!item) {
      engine::log_error(where("AutomaticSave", *this) + ": props[" + std::to_string(i) +
                        "] is not an inventory item");
      continue;
    }
    n->set_active(true);
    item->OnProps();
  }
}

}  // namespace game
