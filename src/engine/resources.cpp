// Resources from the asset folder: textures and clips by identity (cached, misses
// too), text read fresh, scene files by the name they declare. Needs files, log, JSON.
#include "engine/resources.h"

#include <algorithm>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/files.h"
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

}  // namespace

Resources::Resources(std::string asset_dir) : asset_dir_(std::move(asset_dir)) {
  while (asset_dir_.size() > 1 && asset_dir_.back() == '/') asset_dir_.pop_back();
}

std::shared_ptr<Texture> Resources::texture(const std::string& path) {
  if (const auto it = textures_.find(path); it != textures_.end()) return it->second;
  std::shared_ptr<Texture> texture;
  if (!valid_resource_path(path)) {
    log_error("texture path refused: \"" + path + "\"");
  } else {
    const std::string file = asset_dir_ + "/textures/" + path + ".png";
    if (file_exists(file)) {
      texture = std::make_shared<Texture>();
      texture->name = base_name(path);
      texture->path = path;
      texture->file = file;
    }
  }
  // A miss is remembered as well: lookups of absent pictures are common (a
  // snapshot names a picture another asset set lacks) and cost a stat each.
  textures_.emplace(path, texture);
  return texture;
}

std::shared_ptr<AudioClip> Resources::audio_clip(const std::string& name) {
  if (const auto it = clips_.find(name); it != clips_.end()) return it->second;
  std::shared_ptr<AudioClip> clip;
  if (!valid_resource_path(name)) {
    log_error("audio clip name refused: \"" + name + "\"");
  } else {
    for (const char* extension : {".wav", ".ogg"}) {
      const std::string file = asset_dir_ + "/sounds/" + name + extension;
      if (file_exists(file)) {
        clip = std::make_shared<AudioClip>();
        clip->name = name;
        clip->file = file;
        break;
      }
    }
  }
  clips_.emplace(name, clip);
  return clip;
}

std::optional<std::string> Resources::text(const std::string& name) {
  if (!valid_resource_path(name)) {
    log_error("text resource name refused: \"" + name + "\"");
    return std::nullopt;
  }
  for (const char* extension : {".json", ".txt"}) {
    if (auto content = read_file(asset_dir_ + "/text/" + name + extension)) return content;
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
  return it->second;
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
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(asset_dir_) / "scenes";
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return;
  // Sorted, so which of two files declaring one name wins does not depend on
  // the order the file system lists them in.
  std::vector<std::string> files;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().extension() == ".json" && it->is_regular_file(ec)) {
      files.push_back(it->path().string());
    }
  }
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    const auto content = read_file(file);
    std::string problem = "cannot be read";
    const auto parsed = content ? parse_json_input(*content, problem) : std::nullopt;
    if (!parsed) {
      log_error("scene file " + file + ": " + problem + "; skipped");
      continue;
    }
    const nlohmann::json& json = *parsed;
    if (!json.is_object()) {
      log_error("scene file " + file + " is not a JSON object; skipped");
      continue;
    }
    const auto name = json.find("scene");
    if (name == json.end() || !name->is_string() || name->get<std::string>().empty()) {
      log_error("scene file " + file + " has no \"scene\" name; skipped");
      continue;
    }
    const auto [it, added] = scenes_->emplace(name->get<std::string>(), file);
    if (!added) {
      log_error("scene file " + file + " declares \"" + it->first +
                "\", already declared by " + it->second + "; skipped");
    }
  }
}

}  // namespace engine
