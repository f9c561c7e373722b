// The hints a player has seen, kept in the preference store beside the level's
// other records: they are committed with the press that showed them, survive a
// relaunch, count on the title's finished mark and go with a new game. Needs the
// preference store and the key table.
#pragma once

#include <string>

#include "engine/prefs.h"

namespace game {

// How many tiers of the puzzle's hint the player has seen: 0 to 3.
int hint_tiers_seen(const engine::Prefs& prefs, const std::string& puzzle_id);
void set_hint_tiers_seen(engine::Prefs& prefs, const std::string& puzzle_id, int tiers);
// Every tier of every puzzle seen since the new game: the hints used.
int hints_used(const engine::Prefs& prefs);
// Forgets them all (a new game).
void clear_hint_records(engine::Prefs& prefs);

}  // namespace game
