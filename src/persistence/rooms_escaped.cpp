// The rooms escaped, as "level;room2;" in the one key.
#include "persistence/rooms_escaped.h"

#include <algorithm>

#include "persistence/PrefKeys.h"

namespace game {

std::vector<std::string> rooms_escaped(const engine::Prefs& prefs) {
  const std::string text = prefs.get_string(pref_keys::kRoomsEscaped);
  std::vector<std::string> rooms;
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t end = text.find(';', from);
    if (end == std::string::npos) end = text.size();
    std::string room = text.substr(from, end - from);
    // A record edited by hand reads as what it says of real rooms.
    if (pref_keys::valid_room(room) && std::find(rooms.begin(), rooms.end(), room) == rooms.end()) {
      rooms.push_back(std::move(room));
    }
    from = end + 1;
  }
  return rooms;
}

bool room_escaped(const engine::Prefs& prefs, const std::string& room) {
  const std::vector<std::string> rooms = rooms_escaped(prefs);
  return std::find(rooms.begin(), rooms.end(), room) != rooms.end();
}

void record_room_escaped(engine::Prefs& prefs, const std::string& room) {
  if (!pref_keys::valid_room(room) || room_escaped(prefs, room)) return;
  std::string text;
  for (const std::string& r : rooms_escaped(prefs)) text += r + ";";
  prefs.set_string(pref_keys::kRoomsEscaped, text + room + ";");
}

}  // namespace game
