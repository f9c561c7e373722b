// Writing, reading and clearing an item's records, each by walking the one table.
#include "persistence/ItemRecords.h"

#include <type_traits>
#include <variant>

#include "persistence/HintRecords.h"

namespace game {

namespace {

// Moves an item's optional fields to and from integer or string entries in the preference store.
// The type of the field a table row points at picks the store call, so a new row needs no code
// here if it holds an int or a string. Clearing ignores the fields and follows each row's new-game
// rule instead.
template <class T>
constexpr bool kIsText = std::is_same_v<T, std::optional<std::string>>;

}  // namespace

void write_item_records(engine::Prefs& prefs, int index, const ItemRecords& records) {
  for_each_item_record([&](const char* prefix, auto member, OnNewGame) {
    const auto& value = records.*member;
    // An empty field erases nothing: a value stored earlier under its key stays.
    if (!value) return;
    const std::string key = pref_keys::indexed(prefix, index);
    // Must be settled at compile time, as the visitor is instantiated for both field types.
    if constexpr (kIsText<std::decay_t<decltype(value)>>) {
      prefs.set_string(key, *value);
    } else {
      prefs.set_int(key, *value);
    }
  });
}

ItemRecords read_item_records(const engine::Prefs& prefs, int index) {
  ItemRecords records;
  for_each_item_record([&](const char* prefix, auto member, OnNewGame) {
    const std::string key = pref_keys::indexed(prefix, index);
    // Keeps an absent record distinct from a stored 0 or empty text.
    if (!prefs.has_key(key)) return;
    auto& value = records.*member;
    if constexpr (kIsText<std::decay_t<decltype(value)>>) {
      value = prefs.get_string(key);
    } else {
      value = prefs.get_int(key);
    }
  });
  return records;
}

std::vector<std::string> bad_item_records(const engine::Prefs& prefs, int index) {
  std::vector<std::string> bad;
  const auto& values = prefs.values();
  for_each_item_record([&](const char* prefix, auto member, OnNewGame) {
    const std::string key = pref_keys::indexed(prefix, index);
    const auto it = values.find(key);
    if (it == values.end()) return;
    using Field = std::decay_t<decltype(ItemRecords{}.*member)>;
    const bool right_kind = kIsText<Field> ? std::holds_alternative<std::string>(it->second)
                                           : std::holds_alternative<int>(it->second);
    if (!right_kind) bad.push_back(key);
  });
  const std::string place = pref_keys::indexed(pref_keys::kSavePrefix, index);
  if (const auto it = values.find(place); it != values.end()) {
    const int* value = std::get_if<int>(&it->second);
    // Only an integer gets the range check: a place of 3 is added here, while the text "3" was
    // already added by the walk above, so the key is listed once.
    if (value && (*value < 0 || *value > 2)) bad.push_back(place);
  }
  return bad;
}

void clear_item_records(engine::Prefs& prefs, int index) {
  for_each_item_record([&](const char* prefix, auto, OnNewGame rule) {
    const std::string key = pref_keys::indexed(prefix, index);
    switch (rule) {
      case OnNewGame::kKeep: break;
      // Creates the key if it was absent, so the place then reads as 0, not empty.
      case OnNewGame::kZero: prefs.set_int(key, 0); break;
      case OnNewGame::kRemove: prefs.remove(key); break;
    }
  });
}

void clear_level_records(engine::Prefs& prefs, int item_count) {
  prefs.set_int(pref_keys::M(), 0);
  prefs.set_int(pref_keys::Props_fj(), 0);
  // Records numbered `item_count` or higher stay, so the caller must pass a count that covers
  // every item.
  for (int i = 0; i < item_count; ++i) clear_item_records(prefs, i);
  clear_hint_records(prefs);
}

}  // namespace game
