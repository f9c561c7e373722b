// The house-ad network's build settings (fill rate, load delay, card time, cards)
// from the build settings file. Needs engine/house_ads.h and settings/build_settings.h.
#pragma once

#include "ads/house_ads.h"

namespace game {

// Keys "house_ads_fill_rate", "house_ads_load_delay", "house_ads_card_seconds"
// (decimal numbers, as strings) and "house_ads_cards" (texture paths separated by
// commas; each must be a shipped texture). A missing or malformed value keeps the
// network's default and logs one line.
game::HouseAdsConfig house_ads_settings();

}  // namespace game
