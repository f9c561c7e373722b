// Resources from the asset source: textures and clips by identity (cached, misses
// too), text read fresh, scene files by the name they declare. Needs log, JSON.
#include "engine/resources.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/json_input.h"
#include "engine/log.h"

namespace engine {

namespace {

// A resource path is a relative path of plain names: no way up, no absolute
// path, no backslash (a Windows separator here would name a different file on
// the device than on the desktop), no empty segment, no control character.
bool valid_resource_path(const std::string& path) {
  if (path.empty() || path.front() == '/' || path.back() == '/') return false;
  if (path.find("..") != std::string::npos) return false;
  if (path.find("//") != std::string::npos) return false;
  for (const char c : path) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '\\' || u < 0x20 || u == 0x7f) return false;
  }
  return true;
}

std::string base_name(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Reads a scene file's declared name, without building its tree or reading
// past the name: the scan of every scene file at start-up then costs next to
// nothing, however large the level. It stops at the first top-level "scene"
// string. A problem before it (syntax, depth, a number too large) stops it
// too, and the caller parses again for the error's wording; one after it is
// the loader's to report, when the scene is loaded (and the whole file is
// what `check-scene` checks).
class SceneNameReader {
 public:
  using Json = nlohmann::json;
  bool null() { return value(nullptr); }
  bool boolean(bool) { return value(nullptr); }
  bool number_integer(Json::number_integer_t) { return value(nullptr); }
  bool number_unsigned(Json::number_unsigned_t) { return value(nullptr); }
  bool number_float(Json::number_float_t, const Json::string_t&) { return value(nullptr); }
  bool binary(Json::binary_t&) { return value(nullptr); }
  bool string(Json::string_t& v) { return value(&v); }
  bool start_object(std::size_t) {
    if (depth_ == 0) object_ = true;
    value(nullptr);
    return ++depth_ <= kMaxJsonDepth;
  }
  bool start_array(std::size_t) {
    value(nullptr);
    return ++depth_ <= kMaxJsonDepth;
  }
  bool end_object() { return --depth_, true; }
  bool end_array() { return --depth_, true; }
  bool key(Json::string_t& k) {
    at_name_ = depth_ == 1 && k == "scene";
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
    return false;
  }

  bool object() const { return object_; }
  // The first top-level "scene" string, once read (the reading stops there).
  const std::optional<std::string>& name() const { return name_; }

 private:
  // False stops the reading: the name is there.
  bool value(const std::string* text) {
    if (depth_ != 1 || !at_name_) return true;
    at_name_ = false;
    if (!text) return true;
    name_ = *text;
    return false;
  }
  int depth_ = 0;
  bool object_ = false;
  bool at_name_ = false;
  std::optional<std::string> name_;
};

}  // namespace

Resources::Resources(std::string asset_dir, AssetSource* source)
    : asset_dir_(std::move(asset_dir)), folder_(asset_dir_), source_(source ? source : &folder_) {
  while (asset_dir_.size() > 1 && asset_dir_.back() == '/') asset_dir_.pop_back();
}

void Resources::set_room(const std::string& folder) {
  if (!folder.empty() && !valid_resource_path(folder)) {
    log_error("room folder refused: \"" + folder + "\"");
    room_.clear();
    return;
  }
  if (folder != room_) room_has_.clear();
  room_ = folder;
}

std::string Resources::in_room(const std::string& asset) {
  if (room_.empty()) return asset;
  // Remembered, as the misses of the shared lookups are: a room holds few files
  // of its own, and every other lookup would cost a stat for nothing.
  std::string own = room_ + "/" + asset;
  const auto [it, added] = room_has_.emplace(own, false);
  if (added) it->second = source_->exists(own);
  return it->second ? own : asset;
}

std::shared_ptr<Texture> Resources::texture(const std::string& path) {
  // A picture with words may have a drawing of its own for the language spoken
  // ("textures/zh-Hans/UI/menu.png"): the same texture to the game (its name and
  // path), another file to draw.
  const std::string& language = languages_.current();
  if (!valid_resource_path(path)) {
    const std::string key = language + "/" + path;
    if (const auto it = textures_.find(key); it != textures_.end()) return it->second;
    log_error("texture path refused: \"" + path + "\"");
    textures_.emplace(key, nullptr);
    return nullptr;
  }
  const std::string own = in_room("textures/" + language + "/" + path + ".png");
  const std::string asset = in_room("textures/" + path + ".png");
  // The room's own picture is cached apart from the shared one of that path.
  const bool in_room_folder = !room_.empty() && (own.rfind(room_ + "/", 0) == 0 || asset.rfind(room_ + "/", 0) == 0);
  const std::string key = (in_room_folder ? room_ + "|" : std::string()) + language + "/" + path;
  if (const auto it = textures_.find(key); it != textures_.end()) return it->second;
  std::shared_ptr<Texture> texture;
  {
    const bool has_own = language != Languages::kFallback && source_->exists(own);
    if (has_own || source_->exists(asset)) {
      texture = std::make_shared<Texture>();
      texture->name = base_name(path);
      texture->path = path;
      texture->file = source_->locate(has_own ? own : asset);
    }
  }
  // A miss is remembered as well: lookups of absent pictures are common (a
  // snapshot names a picture another asset set lacks) and cost a stat each.
  textures_.emplace(key, texture);
  return texture;
}

std::shared_ptr<AudioClip> Resources::audio_clip(const std::string& name) {
  if (!valid_resource_path(name)) {
    if (const auto it = clips_.find(name); it != clips_.end()) return it->second;
    log_error("audio clip name refused: \"" + name + "\"");
    clips_.emplace(name, nullptr);
    return nullptr;
  }
  std::string key = name;
  std::vector<std::string> assets;
  for (const char* extension : {".wav", ".ogg"}) {
    std::string asset = in_room(std::string("sounds/") + name + extension);
    if (!room_.empty() && asset.rfind(room_ + "/", 0) == 0) key = room_ + "|" + name;
    assets.push_back(std::move(asset));
  }
  if (const auto it = clips_.find(key); it != clips_.end()) return it->second;
  std::shared_ptr<AudioClip> clip;
  {
    for (const std::string& asset : assets) {
      if (source_->exists(asset)) {
        clip = std::make_shared<AudioClip>();
        clip->name = name;
        clip->file = source_->locate(asset);
        break;
      }
    }
  }
  clips_.emplace(key, clip);
  return clip;
}

std::optional<std::string> Resources::text(const std::string& name) {
  if (!valid_resource_path(name)) {
    log_error("text resource name refused: \"" + name + "\"");
    return std::nullopt;
  }
  for (const char* extension : {".json", ".txt"}) {
    if (auto content = source_->read(in_room("text/" + name + extension))) return content;
  }
  return std::nullopt;
}

std::optional<std::string> Resources::scene_file(const std::string& scene_name) {
  // A scene is named, never addressed: nothing that looks like a path gets in.
  if (scene_name.empty() || scene_name.find('/') != std::string::npos ||
      scene_name.find('\\') != std::string::npos ||
      scene_name.find("..") != std::string::npos) {
    return std::nullopt;
  }
  if (!scenes_) scan_scenes();
  const auto it = scenes_->find(scene_name);
  if (it == scenes_->end()) return std::nullopt;
  return source_->locate(it->second);
}

std::optional<std::string> Resources::scene_text(const std::string& scene_name) {
  if (!scene_file(scene_name)) return std::nullopt;
  return source_->read(scenes_->at(scene_name));
}

std::vector<std::string> Resources::scene_names() {
  if (!scenes_) scan_scenes();
  std::vector<std::string> names;
  names.reserve(scenes_->size());
  for (const auto& [name, file] : *scenes_) names.push_back(name);
  return names;
}

void Resources::scan_scenes() {
  scenes_.emplace();
  // Sorted, so which of two files declaring one name wins does not depend on
  // the order the source lists them in.
  std::vector<std::string> assets;
  for (const std::string& name : source_->list("scenes")) {
    if (name.size() > 5 && name.compare(name.size() - 5, 5, ".json") == 0) {
      assets.push_back("scenes/" + name);
    }
  }
  std::sort(assets.begin(), assets.end());
  for (const auto& asset : assets) {
    const std::string file = source_->locate(asset);
    const auto content = source_->read(asset);
    if (!content) {
      log_error("scene file " + file + ": cannot be read; skipped");
      continue;
    }
    SceneNameReader reader;
    bool read = false;
    try {
      read = nlohmann::json::sax_parse(*content, &reader, nlohmann::json::input_format_t::json,
                                       /*strict=*/true);
    } catch (const nlohmann::json::exception&) {
      read = false;
    }
    bool object = reader.object();
    std::optional<std::string> name = reader.name();
    if (!read && !name) {
      // The full parser says what is wrong and where.
      std::string problem = "is not JSON";
      const auto parsed = parse_json_input(*content, problem);
      if (!parsed) {
        log_error("scene file " + file + ": " + problem + "; skipped");
        continue;
      }
      object = parsed->is_object();
      const auto it = object ? parsed->find("scene") : parsed->end();
      name = object && it != parsed->end() && it->is_string()
                 ? std::optional<std::string>(it->get<std::string>())
                 : std::nullopt;
    }
    if (!object) {
      log_error("scene file " + file + " is not a JSON object; skipped");
      continue;
    }
    if (!name || name->empty()) {
      log_error("scene file " + file + " has no \"scene\" name; skipped");
      continue;
    }
    const auto [it, added] = scenes_->emplace(*name, asset);
    if (!added) {
      log_error("scene file " + file + " declares \"" + it->first +
                "\", already declared by " + source_->locate(it->second) + "; skipped");
    }
  }
}

}  // namespace engine
