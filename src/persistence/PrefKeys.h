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

// 1 or more clears `Assemble` on every assembly recipe.
inline constexpr const char* kPropsFj = "Props_fj";
// Shown position (0 to 3) of the four-way cycling control.
inline constexpr const char* kM = "M";
// The level number the app controller mirrors.
inline constexpr const char* kLevel = "level";
// 1: music and sound effects are muted.
inline constexpr const char* kMute = "mute";
// The language the player chose on the settings panel ("en", "zh-Hans"): the
// engine's own key (engine::Engine::kLanguageKey), kept through a new game.
inline constexpr const char* kLanguage = "language";
// 1: the player has walked out of the level's door; a new game clears it.
inline constexpr const char* kFinished = "finished";

// The hints: "hint_" followed by a puzzle's id holds how many of its hint's
// tiers the player has seen (1 to 3). The level's progress: a new game clears them.
inline constexpr const char* kHintPrefix = "hint_";
inline std::string hint(const std::string& puzzle_id) { return std::string(kHintPrefix) + puzzle_id; }

// A new game clears the item records of indices 0 up to this count (exclusive).
inline constexpr int kNewGameItemCount = 15;

}  // namespace game::pref_keys
