// Every key the game keeps in the preference store, in one place, so no two
// places spell a key differently. Needs nothing but the standard library.
#pragma once

#include <string>

namespace game::pref_keys {

// Indexed keys: the prefix followed directly by the item index in decimal
// ("save" and item 12 give "save12"). Item indices start at 0 and are never negative.
inline std::string indexed(const char* prefix, int index) {
  return std::string(prefix) + std::to_string(index);
}

// Where item i is: 0 or absent never collected, 1 in the inventory bar, 2 out of play.
inline std::string save(int index) { return indexed("save", index); }
// The item's `button` flag, 1 or 0.
inline std::string butto(int index) { return indexed("butto", index); }
// The item's `prop` flag (first-use stage), 1 or 0.
inline std::string prop(int index) { return indexed("prop", index); }
// String: texture name, under "mate1/", of the item's current picture.
inline std::string saveitm(int index) { return indexed("saveitm", index); }
// The item's `ColorTrue` flag (spare use), 1 or 0.
inline std::string ColorTrue(int index) { return indexed("ColorTrue", index); }
// 1 when the item carries the used tint.
inline std::string itm_colol(int index) { return indexed("itm_colol", index); }
// Never written; a new game removes it.
inline std::string Props_fjname(int index) { return indexed("Props_fjname", index); }

// 1 or more clears `Assemble` on every assembly recipe.
inline constexpr const char* kPropsFj = "Props_fj";
// Shown position (0 to 3) of the four-way cycling control.
inline constexpr const char* kM = "M";
// The level number the app controller mirrors.
inline constexpr const char* kLevel = "level";
// 1: music and sound effects are muted.
inline constexpr const char* kMute = "mute";

// A new game clears the item records of indices 0 up to this count (exclusive).
inline constexpr int kNewGameItemCount = 15;

}  // namespace game::pref_keys
