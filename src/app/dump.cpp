// Builds the state dump from the running engine and the session's records.
// Needs the engine's tree, elements, preference store and files.
#include "app/dump.h"

#include <algorithm>
#include <map>
#include <variant>

#include "app/app_session.h"
#include "app/runner.h"
#include "engine/ads.h"
#include "engine/elements.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/json_input.h"
#include "engine/node.h"
#include "engine/registry.h"
#include "persistence/archive_file.h"

namespace app {
namespace {

using Json = nlohmann::ordered_json;

Json color_json(const engine::Color& c) { return Json::array({c.r, c.g, c.b, c.a}); }

const char* kind_name(headless::AudioEvent::Kind kind) {
  switch (kind) {
    case headless::AudioEvent::Kind::kPlay: return "play";
    case headless::AudioEvent::Kind::kOneShot: return "one_shot";
    case headless::AudioEvent::Kind::kStop: return "stop";
    case headless::AudioEvent::Kind::kMute: return "mute";
    case headless::AudioEvent::Kind::kUnmute: return "unmute";
  }
  return "unknown";
}

Json vec3_json(const engine::Vec3& v) { return Json::array({v.x, v.y, v.z}); }

// The box the laid-out characters fill, after the node's behaviours have moved
// them: [left, bottom, right, top] in the node's own units, measured with the
// metrics of code that draws nothing (the window's font differs a little).
// Null for an empty string.
Json text_bounds_json(const engine::Text& text) {
  const std::vector<engine::TextVertex> vertices = text.build_geometry();
  if (vertices.empty()) return nullptr;
  float left = vertices[0].position.x, right = left;
  float bottom = vertices[0].position.y, top = bottom;
  for (const engine::TextVertex& v : vertices) {
    left = std::min(left, v.position.x);
    right = std::max(right, v.position.x);
    bottom = std::min(bottom, v.position.y);
    top = std::max(top, v.position.y);
  }
  return Json::array({left, bottom, right, top});
}

// Every registered component of the node with its enabled flag, every field its
// class describes and then its run-time state, keyed by class name ("Lock", a
// second one "Lock#2"), so a new class shows up in the dump without a line here.
Json components_json(const engine::Node& node) {
  Json out = Json::object();
  for (const std::shared_ptr<engine::Component>& component : node.components()) {
    if (!component) continue;
    const engine::ClassInfo* info = engine::registry().class_of(*component);
    if (!info) continue;
    std::string key = info->name;
    for (int n = 2; out.contains(key); ++n) key = info->name + "#" + std::to_string(n);
    Json fields;
    fields["enabled"] = component->enabled();
    for (const engine::FieldInfo& field : info->fields) fields[field.name] = field.write(*component);
    for (const engine::StateInfo& state : info->state) {
      if (!fields.contains(state.name)) fields[state.name] = state.write(*component);
    }
    out[key] = std::move(fields);
  }
  return out;
}

}  // namespace

Json dump_node(const engine::Node& node) {
  Json out;
  out["path"] = node.path();
  out["active"] = node.active_self();
  out["shown"] = node.active_in_hierarchy();
  const engine::Image* image = node.get<engine::Image>();
  if (image && image->texture) {
    out["texture"] = image->texture->name;
  } else {
    out["texture"] = nullptr;
  }
  if (image) out["tint"] = color_json(image->color);
  if (const engine::Text* text = node.get<engine::Text>()) {
    out["text"] = text->text;
    out["text_color"] = color_json(text->color);
    out["text_bounds"] = text_bounds_json(*text);
  }
  if (const engine::Button* button = node.get<engine::Button>()) {
    out["button_enabled"] = button->enabled();
  }
  if (const engine::Animator* animator = node.get<engine::Animator>()) {
    out["clip"] = animator->is_playing() ? Json(animator->playing()) : Json(nullptr);
  }
  if (const engine::AudioPlayer* player = node.get<engine::AudioPlayer>()) out["muted"] = player->mute();
  out["position"] = vec3_json(node.world_position());
  out["rotation"] = node.world_rotation();
  out["scale"] = vec3_json(node.world_scale());
  out["rect"] = Json::array({node.size->x, node.size->y});
  out["parent"] = node.parent() ? Json(node.parent()->path()) : Json(nullptr);
  out["components"] = components_json(node);
  return out;
}

namespace {

// Clip name to sound-effect index, from the sound tables of the live behaviours
// that keep one (the app controller's clips by index); the first index wins
// when a clip sits at several.
std::map<std::string, int> sound_effect_indices(engine::Engine& engine) {
  std::map<std::string, int> out;
  engine.tree().for_each_node([&](engine::Node& node) {
    for (const std::shared_ptr<engine::Component>& component : node.components()) {
      if (!component) continue;
      const engine::ClassInfo* info = engine::registry().class_of(*component);
      const engine::FieldInfo* table = info && !info->sound_table.empty() ? info->field(info->sound_table) : nullptr;
      if (!table) continue;
      const Json clips = table->write(*component);
      if (!clips.is_array()) continue;
      for (std::size_t i = 0; i < clips.size(); ++i) {
        if (clips[i].is_string()) out.emplace(clips[i].get<std::string>(), static_cast<int>(i));
      }
    }
  });
  return out;
}

// The ad network as the game left it: what it was asked, its banners, the card up.
Json ads_json(engine::Engine& engine) {
  Json out;
  engine::AdNetwork* ads = engine.ads();
  out["requests"] = ads ? ads->requests() : std::vector<std::string>();
  Json banners = Json::array();
  if (ads) {
    for (const engine::AdNetwork::BannerState& banner : ads->banners()) {
      Json position = banner.position.kind == engine::AdPosition::Kind::kTop
                          ? Json("top")
                          : Json::array({banner.position.x, banner.position.y});
      banners.push_back({{"unit_id", banner.unit_id}, {"position", std::move(position)}, {"visible", banner.visible}});
    }
  }
  out["banners"] = std::move(banners);
  out["card"] = ads && ads->showing() ? Json(ads->card_on_screen()) : Json(nullptr);
  return out;
}

Json archive_json(const std::string& data_dir) {
  const std::optional<std::string> text = engine::read_file(data_dir + "/" + game::archive_file_name());
  if (!text) return nullptr;
  std::string problem;
  std::optional<Json> parsed = engine::parse_json_input<Json>(*text, problem);
  // A file that does not parse (or nests too deep to show as a tree) is shown as
  // it is, so a torn or hand-edited archive can still be read in the dump.
  if (!parsed) return *text;
  return std::move(*parsed);
}

// The fields after the sounds: the opened addresses, the ad network, the log.
template <typename Wants>
Json rest_of_dump(RunRecords& session, Json out, const Wants& wants) {
  if (wants("urls")) out["urls"] = session.opened_urls();
  if (wants("ads")) out["ads"] = ads_json(session.engine());
  if (wants("log")) {
    Json log = Json::array();
    for (const engine::Log::Line& line : session.log_lines()) {
      log.push_back({{"level", line.level == engine::Log::Level::kError ? "error" : "info"},
                     {"text", line.text}});
    }
    out["log"] = std::move(log);
  }
  return out;
}

}  // namespace

const std::vector<std::string>& dump_parts() {
  static const std::vector<std::string> parts = {"scene", "time",    "nodes", "muted", "prefs",
                                                 "archive", "sounds", "urls", "ads",   "log"};
  return parts;
}

Json dump_state(RunRecords& session) { return dump_state(session, {}); }

Json dump_state(RunRecords& session, const std::vector<std::string>& parts) {
  const auto wants = [&parts](const char* part) {
    return parts.empty() || std::find(parts.begin(), parts.end(), part) != parts.end();
  };
  engine::Engine& engine = session.engine();
  Json out;
  if (wants("scene")) out["scene"] = {{"name", engine.scenes().active_scene()},
                  {"build_index", engine.scenes().active_build_index()}};
  if (wants("time")) out["time"] = {{"game", engine.time().game_time},
                 {"real", engine.time().real_time},
                 {"frames", engine.time().frame_count},
                 {"scale", engine.time().time_scale}};

  if (wants("nodes") || wants("muted")) {
    Json nodes = Json::array();
    Json muted = Json::array();
    const bool with_nodes = wants("nodes");
    engine.tree().for_each_node([&](engine::Node& node) {
      if (with_nodes) nodes.push_back(dump_node(node));
      const engine::AudioPlayer* player = node.get<engine::AudioPlayer>();
      if (player && player->mute()) muted.push_back(node.path());
    });
    if (with_nodes) out["nodes"] = std::move(nodes);
    if (wants("muted")) out["muted"] = std::move(muted);
  }

  if (wants("prefs")) {
    Json prefs = Json::object();
    for (const auto& [key, value] : engine.prefs().values()) {
      if (const int* i = std::get_if<int>(&value)) {
        prefs[key] = *i;
      } else {
        prefs[key] = std::get<std::string>(value);
      }
    }
    out["prefs"] = std::move(prefs);
  }
  if (wants("archive")) out["archive"] = archive_json(session.data_dir());
  if (!wants("sounds")) return rest_of_dump(session, std::move(out), wants);

  Json sounds = Json::array();
  const std::map<std::string, int> effects = sound_effect_indices(engine);
  for (const SoundRecord& record : session.sounds()) {
    const headless::AudioEvent& e = record.event;
    Json sound = {{"launch", record.launch},
                  {"player", e.player},
                  {"clip", e.clip},
                  {"kind", kind_name(e.kind)},
                  {"muted", e.muted},
                  {"game_time", e.game_time},
                  {"real_time", e.real_time}};
    const auto effect = effects.find(e.clip);
    if (e.kind == headless::AudioEvent::Kind::kOneShot && effect != effects.end()) {
      sound["sound_effect"] = effect->second;
    }
    sounds.push_back(std::move(sound));
  }
  out["sounds"] = std::move(sounds);
  return rest_of_dump(session, std::move(out), wants);
}

bool write_dump(RunRecords& session, const std::string& path, std::string& error) {
  return write_dump(session, path, {}, error);
}

bool write_dump(RunRecords& session, const std::string& path, const std::vector<std::string>& parts,
                std::string& error) {
  // Node names and log lines come from data files: replace bad UTF-8 rather
  // than lose the whole dump.
  const std::string text =
      dump_state(session, parts).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  return engine::write_file_atomic(path, text, &error);
}

Json dump_state(AppSession& session) {
  SessionRecords records(session);
  return dump_state(records);
}

bool write_dump(AppSession& session, const std::string& path, std::string& error) {
  SessionRecords records(session);
  return write_dump(records, path, error);
}

}  // namespace app
