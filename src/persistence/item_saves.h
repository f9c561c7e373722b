// The inventory items' part of the archive controller: their records written
// with every save, the stored items shown again at the scene's start, and
// check-scene's look at the list of items. Needs the engine's store, the
// inventory item and the record table (ItemRecords.h).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/codec.h"
#include "engine/node.h"
#include "engine/object.h"
#include "engine/resources.h"

namespace game {

using ItemList = std::vector<engine::Ref<engine::Node>>;

// The picture an item's "saveitm" record names: "mate1/" + name, or none.
std::shared_ptr<engine::Texture> stored_item_picture(const std::string& name);

// Rewrites the records of every item in the bar or out of play (`holder`); the
// store commits them with the rest of the event.
void save_item_records(const ItemList& props, const engine::Node* bar, const engine::Node* holder);

// Puts every item stored as in the bar back into it (picked up again, a silent
// item with its stored picture), and logs an item whose savenu is not its place.
void reshow_stored_items(const ItemList& props);

// check-scene's part: every entry an inventory item; a warning for more items
// than a new game clears.
void check_items(const ItemList& props, engine::ReadContext& ctx);

}  // namespace game
