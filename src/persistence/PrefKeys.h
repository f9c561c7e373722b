// Every key the game keeps in the preference store, in one place, so no two
// places spell a key differently. Needs nothing but the standard library.
//
// Rooms: each room keeps its own progress (the item records, "M", "Props_fj",
// "finished", the hints seen and the archive's kept file) under its own keys.
// The first room, whose level scene is "level", keeps the bare keys it had
// before there were rooms, so its older saves load as they are; a later room
// puts its name and a dot before each ("room2.save3"). No bare key holds a dot,
// so no room's key is ever another room's. The keys of the game and the player
// ("level", "mute", "language", the rooms escaped) stay one for all rooms.
#pragma once

#include <string>
#include <utility>

namespace game::pref_keys {

// The first room's name: the name of its level scene.
inline constexpr const char* kFirstRoom = "level";

// A room's name is its level scene's: letters a-z, digits and "_" (the scene
// names the rooms). Anything else is read as the first room, so a bad name can
// never make a key that reaches into another room's.
inline bool valid_room(const std::string& room) {
  if (room.empty()) return false;
  for (const char c : room) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  }
  return true;
}

// What goes before each of `room`'s own keys: nothing for the first room.
inline std::string room_prefix(const std::string& room) {
  if (room == kFirstRoom || !valid_room(room)) return "";
  return room + ".";
}

// The room whose keys the per-room key makers below give: the room of the level
// scene being played (its archive controller names it while it lives), else the
// first room. A RoomScope names another for a while (the title's list of rooms).
inline std::string& active_room_slot() {
  static std::string room = kFirstRoom;
  return room;
}
inline const std::string& active_room() { return active_room_slot(); }
inline void set_active_room(std::string room) {
  active_room_slot() = valid_room(room) ? std::move(room) : std::string(kFirstRoom);
}

// Names `room` as the active room until it goes out of scope.
class RoomScope {
 public:
  explicit RoomScope(std::string room) : saved_(active_room()) { set_active_room(std::move(room)); }
  ~RoomScope() { set_active_room(saved_); }
  RoomScope(const RoomScope&) = delete;
  RoomScope& operator=(const RoomScope&) = delete;

 private:
  std::string saved_;
};

// The active room's own copy of `key`.
inline std::string in_room(const std::string& key) { return room_prefix(active_room()) + key; }

// Indexed keys: the prefix followed directly by the item index in decimal
// ("save" and item 12 give "save12"), in the active room: every indexed key is
// an item record, and so the room's own. Item indices start at 0 and are never negative.
inline std::string indexed(const char* prefix, int index) {
  return in_room(std::string(prefix) + std::to_string(index));
}

// Prefixes of the item records; ItemRecords.h is the one table of what each holds,
// who writes it and what a new game does to it.
inline constexpr const char* kSavePrefix = "save";
inline constexpr const char* kButtoPrefix = "butto";
inline constexpr const char* kPropPrefix = "prop";
inline constexpr const char* kSaveitmPrefix = "saveitm";
inline constexpr const char* kColorTruePrefix = "ColorTrue";
inline constexpr const char* kItmCololPrefix = "itm_colol";
inline constexpr const char* kPropsFjnamePrefix = "Props_fjname";
// The item's place in the bar's order of collection: 1 for the first item
// collected, then one more than the highest in the bar at each first pick-up.
inline constexpr const char* kBarOrderPrefix = "bar_order";

inline std::string save(int index) { return indexed(kSavePrefix, index); }
inline std::string butto(int index) { return indexed(kButtoPrefix, index); }
inline std::string prop(int index) { return indexed(kPropPrefix, index); }
inline std::string saveitm(int index) { return indexed(kSaveitmPrefix, index); }
inline std::string ColorTrue(int index) { return indexed(kColorTruePrefix, index); }
inline std::string itm_colol(int index) { return indexed(kItmCololPrefix, index); }
inline std::string Props_fjname(int index) { return indexed(kPropsFjnamePrefix, index); }
inline std::string bar_order(int index) { return indexed(kBarOrderPrefix, index); }

// 1 or more clears `Assemble` on every assembly recipe. The room's own: read
// and write it as Props_fj().
inline constexpr const char* kPropsFj = "Props_fj";
inline std::string Props_fj() { return in_room(kPropsFj); }
// Shown position (0 to 3) of the four-way cycling control; the room's own: M().
inline constexpr const char* kM = "M";
inline std::string M() { return in_room(kM); }
// The level number the app controller mirrors: one for all rooms.
inline constexpr const char* kLevel = "level";
// 1: music and sound effects are muted.
inline constexpr const char* kMute = "mute";
// The language the player chose on the settings panel ("en", "zh-Hans"): the
// engine's own key (engine::Engine::kLanguageKey), kept through a new game.
inline constexpr const char* kLanguage = "language";
// 1: the player has walked out of the level's door; a new game clears it.
// The room's own: finished().
inline constexpr const char* kFinished = "finished";
inline std::string finished() { return in_room(kFinished); }

// The rooms the player has escaped, by name in the order first escaped, each
// followed by ";" ("level;room2;"). Written when a room's level ends; a new game
// keeps it: it says what the player has done, not where a room stands.
inline constexpr const char* kRoomsEscaped = "rooms_escaped";

// The hints: "hint_" followed by a puzzle's id holds how many of its hint's
// tiers the player has seen (1 to 3). The level's progress: a new game clears them.
inline constexpr const char* kHintPrefix = "hint_";
// The active room's prefix of its hint records.
inline std::string hint_prefix() { return in_room(kHintPrefix); }
inline std::string hint(const std::string& puzzle_id) { return hint_prefix() + puzzle_id; }

// A new game clears the item records of indices 0 up to this count (exclusive).
inline constexpr int kNewGameItemCount = 15;

}  // namespace game::pref_keys
