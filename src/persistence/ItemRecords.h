// An item's records in the preference store as one value, and the one table of
// their keys: the capture writes through it, the level restorer reads through it
// and a new game clears through it, so a record cannot be written and never read,
// or read and never cleared. Needs the preference store and the key table.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/prefs.h"
#include "persistence/PrefKeys.h"

namespace game {

// Every field is optional: empty means the record is absent (reading) or is not
// written (writing), so a capture leaves the records it has nothing to say about.
struct ItemRecords {
  std::optional<int> place;            // "save": 1 in the bar, 2 out of play, 0 never stored
  std::optional<int> button;           // "butto": the item's `button` flag, 1 or 0
  std::optional<int> prop;             // "prop": the first-use stage, 1 or 0
  std::optional<std::string> picture;  // "saveitm": texture name under "mate1/"
  std::optional<int> spare_use;        // "ColorTrue": a spare use is left, 1 or 0
  std::optional<int> used_tint;        // "itm_colol": 1 when the item is greyed
  std::optional<std::string> fj_name;  // "Props_fjname": never written, only cleared
  std::optional<int> bar_order;        // "bar_order": order of collection in the bar

  bool operator==(const ItemRecords&) const = default;
};

// What a new game does to one record.
enum class OnNewGame { kKeep, kZero, kRemove };

// The table: key prefix, field, new-game rule, in the order the store lists them.
// A visitor gets (prefix, member pointer, rule) for each record.
template <class Visitor>
void for_each_item_record(Visitor&& visit) {
  visit(pref_keys::kSavePrefix, &ItemRecords::place, OnNewGame::kZero);
  visit(pref_keys::kButtoPrefix, &ItemRecords::button, OnNewGame::kRemove);
  visit(pref_keys::kPropPrefix, &ItemRecords::prop, OnNewGame::kRemove);
  visit(pref_keys::kSaveitmPrefix, &ItemRecords::picture, OnNewGame::kRemove);
  // The spare use is only read for an item stored in the bar, and every capture
  // that stores it there rewrites it: a new game has no need to touch it.
  visit(pref_keys::kColorTruePrefix, &ItemRecords::spare_use, OnNewGame::kKeep);
  visit(pref_keys::kItmCololPrefix, &ItemRecords::used_tint, OnNewGame::kZero);
  visit(pref_keys::kPropsFjnamePrefix, &ItemRecords::fj_name, OnNewGame::kRemove);
  // Written at the first pick-up, read by the restore to lay the bar out again
  // in the order the player collected the items.
  visit(pref_keys::kBarOrderPrefix, &ItemRecords::bar_order, OnNewGame::kRemove);
}

// Writes the fields that hold a value under item `index`; leaves the others.
void write_item_records(engine::Prefs& prefs, int index, const ItemRecords& records);
// Reads every record of item `index`; a field is empty when its key is absent.
ItemRecords read_item_records(const engine::Prefs& prefs, int index);
// The keys of item `index`'s records that hold what no capture writes: a string
// where an integer belongs (an integer the store cannot read as one comes as a
// string too), an integer where a string belongs, a place other than 0, 1 or 2.
std::vector<std::string> bad_item_records(const engine::Prefs& prefs, int index);
// What a new game leaves of item `index`'s records.
void clear_item_records(engine::Prefs& prefs, int index);
// The level's progress as a new game clears it: "M", "Props_fj", the records
// of items 0 to `item_count` - 1 and the hints seen. ("level" and "mute" are
// the title's and the player's.)
void clear_level_records(engine::Prefs& prefs, int item_count);

}  // namespace game
