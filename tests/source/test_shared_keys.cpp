// Keys that two folders spell because neither may include the other's: the
// sound switch keeps the player's choice under its own key (the sound's folder
// does not include the store's), which the store's table of every key names too.
#include <string_view>

#include "audio/Mute.h"
#include "persistence/PrefKeys.h"

static_assert(std::string_view(game::kMuteKey) == game::pref_keys::kMute,
              "the sound switch and the store's key table name the mute choice differently");
