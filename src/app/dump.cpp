// Builds the state dump from the running engine and the session's records.
// Needs the engine's tree, elements, preference store and files.
#include "app/dump.h"

#include <variant>

#include "app/app_session.h"
#include "app/runner.h"
#include "engine/elements.h"
#include "engine/files.h"
#include "engine/json_input.h"
#include "engine/node.h"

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

Json node_json(engine::Node& node) {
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
  if (const engine::Text* text = node.get<engine::Text>()) out["text"] = text->text;
  if (const engine::Button* button = node.get<engine::Button>()) {
    out["button_enabled"] = button->enabled();
  }
  const engine::Vec3 p = node.world_position();
  out["position"] = Json::array({p.x, p.y, p.z});
  return out;
}

Json archive_json(const std::string& data_dir) {
  const std::optional<std::string> text = engine::read_file(data_dir + "/" + kArchiveFileName);
  if (!text) return nullptr;
  std::string problem;
  std::optional<Json> parsed = engine::parse_json_input<Json>(*text, problem);
  // A file that does not parse (or nests too deep to show as a tree) is shown as
  // it is, so a torn or hand-edited archive can still be read in the dump.
  if (!parsed) return *text;
  return std::move(*parsed);
}

}  // namespace

Json dump_state(RunRecords& session) {
  engine::Engine& engine = session.engine();
  Json out;
  out["scene"] = {{"name", engine.scenes().active_scene()},
                  {"build_index", engine.scenes().active_build_index()}};
  out["time"] = {{"game", engine.time().game_time},
                 {"real", engine.time().real_time},
                 {"frames", engine.time().frame_count}};

  Json nodes = Json::array();
  engine.tree().for_each_node([&](engine::Node& node) { nodes.push_back(node_json(node)); });
  out["nodes"] = std::move(nodes);

  Json prefs = Json::object();
  for (const auto& [key, value] : engine.prefs().values()) {
    if (const int* i = std::get_if<int>(&value)) {
      prefs[key] = *i;
    } else {
      prefs[key] = std::get<std::string>(value);
    }
  }
  out["prefs"] = std::move(prefs);
  out["archive"] = archive_json(session.data_dir());

  Json sounds = Json::array();
  for (const SoundRecord& record : session.sounds()) {
    const headless::AudioEvent& e = record.event;
    sounds.push_back({{"launch", record.launch},
                      {"player", e.player},
                      {"clip", e.clip},
                      {"kind", kind_name(e.kind)},
                      {"muted", e.muted},
                      {"game_time", e.game_time},
                      {"real_time", e.real_time}});
  }
  out["sounds"] = std::move(sounds);
  out["urls"] = session.opened_urls();

  Json log = Json::array();
  for (const engine::Log::Line& line : session.log_lines()) {
    log.push_back({{"level", line.level == engine::Log::Level::kError ? "error" : "info"},
                   {"text", line.text}});
  }
  out["log"] = std::move(log);
  return out;
}

bool write_dump(RunRecords& session, const std::string& path, std::string& error) {
  // Node names and log lines come from data files: replace bad UTF-8 rather
  // than lose the whole dump.
  const std::string text =
      dump_state(session).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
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
