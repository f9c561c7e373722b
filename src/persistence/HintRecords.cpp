// The hint records: one "hint_<id>" key a puzzle.
#include "persistence/HintRecords.h"

#include <algorithm>
#include <vector>

#include "persistence/PrefKeys.h"

namespace game {

namespace {

// The active room's hint records only: a puzzle id holds no dot, so a later
// room's keys ("room2.hint_a") are never the first room's.
bool is_hint_key(const std::string& key) {
  const std::string prefix = pref_keys::hint_prefix();
  return key.rfind(prefix, 0) == 0 && key.find('.', prefix.size()) == std::string::npos;
}

}  // namespace

int hint_tiers_seen(const engine::Prefs& prefs, const std::string& puzzle_id) {
  // A record out of range (edited by hand, or from a level with more tiers) is
  // read within 0 to 3 rather than trusted.
  return std::clamp(prefs.get_int(pref_keys::hint(puzzle_id)), 0, 3);
}

void set_hint_tiers_seen(engine::Prefs& prefs, const std::string& puzzle_id, int tiers) {
  prefs.set_int(pref_keys::hint(puzzle_id), tiers);
}

int hints_used(const engine::Prefs& prefs) {
  int used = 0;
  for (const auto& [key, value] : prefs.values()) {
    if (is_hint_key(key) && std::holds_alternative<int>(value)) used += std::clamp(std::get<int>(value), 0, 3);
  }
  return used;
}

void clear_hint_records(engine::Prefs& prefs) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : prefs.values()) {
    if (is_hint_key(key)) keys.push_back(key);
  }
  for (const std::string& key : keys) prefs.remove(key);
}

}  // namespace game
