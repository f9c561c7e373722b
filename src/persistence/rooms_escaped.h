// The record of the rooms the player has escaped: one key for all rooms
// (pref_keys::kRoomsEscaped), kept by every new game, since it tells what the
// player has done rather than where a room stands. Needs the preference store.
#pragma once

#include <string>
#include <vector>

#include "engine/prefs.h"

namespace game {

// The rooms escaped, in the order first escaped; a name that is no room's is left out.
std::vector<std::string> rooms_escaped(const engine::Prefs& prefs);
bool room_escaped(const engine::Prefs& prefs, const std::string& room);
// Adds `room` at the end, once: escaping it again writes nothing.
void record_room_escaped(engine::Prefs& prefs, const std::string& room);

}  // namespace game
