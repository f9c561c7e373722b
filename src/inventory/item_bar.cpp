#include "inventory/item_bar.h"

#include <algorithm>

#include "engine/elements.h"
#include "engine/engine.h"
#include "inventory/Props_button.h"
#include "persistence/ItemRecords.h"

namespace game {

int stored_place(int index) {
  return read_item_records(engine::Engine::current().prefs(), index).place.value_or(0);
}

// The bar's layout follows the order of its children, which a relaunch builds
// anew from the records: the item remembers that it came after every item in
// the bar now, so the restore can lay them out as the player collected them.
int next_bar_order(const engine::Node& bar, const Props_button& coming) {
  const engine::Prefs& prefs = engine::Engine::current().prefs();
  int last = 0;
  for (const auto& child : bar.children()) {
    const Props_button* other = child->get<Props_button>();
    if (!other || other == &coming) continue;
    last = std::max(last, read_item_records(prefs, other->savenu).bar_order.value_or(0));
  }
  return last + 1;
}

// With a 16th child in the bar, the first used item among the first 15 leaves
// for the holder; a full bar of unused items stays as it is.
BarScan scan_full_bar(const engine::Node& bar) {
  BarScan scan;
  if (bar.child_count() <= kBarCapacity) return scan;
  for (int k = 0; k < kBarCapacity; ++k) {
    engine::Node* child = bar.child(k);
    const engine::Image* image = child->get<engine::Image>();
    if (!image) {
      if (!scan.without_image) scan.without_image = child;
      continue;
    }
    if (engine::approx_equal(image->color, engine::Color::white())) continue;
    scan.used = child;
    break;
  }
  return scan;
}

}  // namespace game
