// The build's own settings (the privacy-policy address, the ad network's
// identifiers) from "settings.json" in the asset folder. Needs the engine's resources.
#pragma once

#include <string>

namespace game {

// The string under `key` in "<asset dir>/settings.json" of the running engine, or ""
// (with one error line in the log) when the file, the key or a string value is
// missing. The file is read once per asset folder and kept.
std::string build_setting(const std::string& key);

}  // namespace game
