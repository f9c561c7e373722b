// Reads the build settings file once per asset folder and answers lookups from
// the copy in memory. Needs the engine's resources, files and log.
#include "settings/build_settings.h"

#include <map>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/files.h"
#include "engine/json_input.h"
#include "engine/log.h"

namespace game {

namespace {

constexpr const char* kSettingsFile = "settings.json";

struct SettingsFile {
  std::string path;
  std::optional<nlohmann::json> values;  // nothing: missing or unreadable
  std::string problem;                   // why there are no values
};

const SettingsFile& settings_for(const std::string& asset_dir) {
  // Tests run engines on different asset folders one after another.
  static std::map<std::string, SettingsFile> cache;
  auto it = cache.find(asset_dir);
  if (it != cache.end()) return it->second;

  SettingsFile file;
  file.path = asset_dir + "/" + kSettingsFile;
  if (const auto text = engine::read_file(file.path)) {
    std::optional<nlohmann::json> parsed = engine::parse_json_input(*text, file.problem);
    if (!parsed) {
      file.problem = "cannot be used: " + file.problem;
    } else if (parsed->is_object()) {
      file.values = std::move(*parsed);
    } else {
      file.problem = "is not a JSON object";
    }
  } else {
    file.problem = "cannot be read";
  }
  return cache.emplace(asset_dir, std::move(file)).first->second;
}

}  // namespace

std::string build_setting(const std::string& key) {
  const std::string asset_dir =
      engine::Engine::running() ? engine::Engine::current().resources().asset_dir() : "assets";
  const SettingsFile& file = settings_for(asset_dir);
  if (!file.values) {
    engine::log_error("build settings: no \"" + key + "\": " + file.path + " " + file.problem);
    return {};
  }
  const auto it = file.values->find(key);
  if (it == file.values->end() || !it->is_string()) {
    engine::log_error("build settings: " + file.path + " has no string \"" + key + "\"");
    return {};
  }
  return it->get<std::string>();
}

}  // namespace game
