// The inventory bar as the items see it: where an item's records say it is,
// the order items came into the bar, and which used item a full bar lets go.
// Needs the engine's nodes and image element, the inventory item and its records.
#pragma once

#include "engine/node.h"

namespace game {

class Props_button;

// The bar holds this many items before a pick-up evicts a used one.
inline constexpr int kBarCapacity = 15;

// Item `index`'s stored place: 1 in the bar, 2 out of play, 0 never stored.
int stored_place(int index);

// The bar order an item coming into `bar` now takes: after every other item there.
int next_bar_order(const engine::Node& bar, const Props_button& coming);

// What a pick-up into an overfull bar finds among its first kBarCapacity children.
struct BarScan {
  engine::Node* used = nullptr;           // the first used item (not white): it leaves
  engine::Node* without_image = nullptr;  // the first child before it that has no image
};
// Scans `bar` when it holds more than kBarCapacity children; finds nothing otherwise.
BarScan scan_full_bar(const engine::Node& bar);

}  // namespace game
