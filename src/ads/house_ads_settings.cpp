// Reads the house-ad network's settings through the build settings lookup.
// Needs settings/build_settings.h and the engine's log.
#include "ads/house_ads_settings.h"

#include <string>

#include "engine/decimal.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "settings/build_settings.h"

namespace game {

namespace {

void read_number(const char* key, double low, double high, double& value) {
  const std::string text = build_setting(key);
  if (text.empty()) return;  // build_setting has logged the missing key
  const std::optional<double> parsed = engine::parse_decimal(text);
  if (!parsed || !(*parsed >= low && *parsed <= high)) {
    engine::log_error(std::string("build settings: \"") + key + "\" is \"" + text +
                      "\", not a number from " + std::to_string(low) + " to " +
                      std::to_string(high) + "; kept " + std::to_string(value));
    return;
  }
  value = *parsed;
}

}  // namespace

game::HouseAdsConfig house_ads_settings() {
  game::HouseAdsConfig config;
  read_number("house_ads_fill_rate", 0.0, 1.0, config.fill_rate);
  read_number("house_ads_load_delay", 0.0, 60.0, config.load_delay);
  read_number("house_ads_card_seconds", 0.0, 600.0, config.card_seconds);
  const std::string cards = build_setting("house_ads_cards");
  std::string::size_type from = 0;
  while (from <= cards.size() && !cards.empty()) {
    const std::string::size_type comma = cards.find(',', from);
    const std::string card =
        cards.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
    // Cards are the game's own pictures: one that is not shipped is left out.
    if (!card.empty()) {
      if (!engine::Engine::running() || engine::Engine::current().resources().texture(card)) {
        config.cards.push_back(card);
      } else {
        engine::log_error("build settings: house ad card \"" + card + "\" is not a shipped texture");
      }
    }
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  return config;
}

}  // namespace game
