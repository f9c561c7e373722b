// Scene switching: a load builds the scene at once and switches it in between
// events; a background load waits at least a frame and for its switch to be
// allowed. Names are looked up among the shipped scenes only.
#include "engine/scenes.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/elements.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/scene_loader.h"

namespace engine {

namespace {

bool plain_name(const std::string& name) {
  return !name.empty() && name.find('/') == std::string::npos &&
         name.find('\\') == std::string::npos && name.find("..") == std::string::npos;
}

// Builds a shipped scene, or logs why it cannot.
std::unique_ptr<SceneData> build_named(Engine& engine, const std::string& name) {
  if (!plain_name(name)) {
    log_error("scene \"" + name + "\" refused: a scene is named, never given as a path");
    return nullptr;
  }
  const std::optional<std::string> file = engine.resources().scene_file(name);
  if (!file) {
    log_error("no scene named \"" + name + "\" is shipped");
    return nullptr;
  }
  SceneProblems problems;
  std::unique_ptr<SceneData> data;
  if (const std::optional<std::string> text = engine.resources().scene_text(name)) {
    data = build_scene(*text, *file, engine.resources(), problems);
  } else {
    problems.errors.push_back(*file + ": cannot read the file");
  }
  // The scan that found the file read it only up to its first "scene" key; a
  // second one (the parser keeps the last) or a file changed since then names
  // another scene, which is not the one asked for.
  if (data && problems.ok() && data->name != name) {
    problems.errors.push_back(*file + ": the file's \"scene\" is \"" + data->name +
                              "\" where it was found as \"" + name +
                              "\" (a second \"scene\" key, or the file changed)");
  }
  if (!data || !problems.ok()) {
    for (const auto& e : problems.errors) log_error(e);
    log_error("scene \"" + name + "\" not loaded: its file has problems");
    return nullptr;
  }
  return data;
}

// The pictures of the images a built scene shows as it comes in (its nodes
// active, their images enabled), each once, in the order they are drawn.
void add_pictures_shown(const Node& node, std::vector<std::shared_ptr<Texture>>& out) {
  if (!node.active_self()) return;
  for (const auto& c : node.components()) {
    if (!c || !c->enabled() || c->is_behaviour()) continue;
    if (c->drawing() != Component::Drawing::kImage) continue;
    const auto& image = static_cast<const Image&>(*c);
    if (image.texture && std::find(out.begin(), out.end(), image.texture) == out.end()) {
      out.push_back(image.texture);
    }
  }
  for (const auto& child : node.children()) {
    if (child) add_pictures_shown(*child, out);
  }
}

// Tells the renderer what the built scene shows first.
void prepare_pictures(Engine& engine, const SceneData& data, bool soon) {
  Renderer* renderer = engine.renderer();
  if (!renderer) return;
  std::vector<std::shared_ptr<Texture>> pictures;
  for (const auto& root : data.roots) {
    if (root) add_pictures_shown(*root, pictures);
  }
  renderer->prepare(pictures, soon);
}

}  // namespace

SceneSwitcher::SceneSwitcher(Engine& engine) : engine_(engine) {}

SceneSwitcher::~SceneSwitcher() = default;

bool SceneSwitcher::load(const std::string& name) {
  std::unique_ptr<SceneData> data = build_named(engine_, name);
  if (!data) return false;
  prepare_pictures(engine_, *data, true);
  immediate_ = std::move(data);  // a later load in the same event wins
  return true;
}

std::shared_ptr<AsyncLoad> SceneSwitcher::load_async(const std::string& name) {
  auto handle = std::make_shared<AsyncLoad>();
  handle->scene_ = name;
  handle->requested_frame_ = engine_.time().frame_count;
  handle->data_ = build_named(engine_, name);
  if (!handle->data_) {
    handle->failed_ = true;
    return handle;
  }
  pending_.push_back(handle);
  prepare_pictures(engine_, *handle->data_, false);
  return handle;
}

const std::string& SceneSwitcher::active_scene() const { return engine_.tree().scene_name(); }

int SceneSwitcher::active_build_index() const { return engine_.tree().build_index(); }

bool SceneSwitcher::process(std::int64_t frame) {
  std::unique_ptr<SceneData> chosen;
  std::shared_ptr<AsyncLoad> chosen_async;
  if (immediate_) {
    chosen = std::move(immediate_);
  } else {
    for (const auto& load : pending_) {
      if (frame <= load->requested_frame_) continue;  // at the earliest a frame later
      load->progress_ = 0.9f;
      if (!chosen_async && load->allow_switch) chosen_async = load;
    }
    if (chosen_async) chosen = std::move(chosen_async->data_);
  }
  if (!chosen) return false;

  // The loads left behind are dropped before the switch: a load asked for while
  // the new scene starts is a new one and stays.
  for (const auto& load : pending_) {
    if (load == chosen_async) continue;
    load->dropped_ = true;
    load->data_.reset();
  }
  pending_.clear();
  if (chosen_async) {
    chosen_async->done_ = true;
    chosen_async->progress_ = 1.0f;
  }
  // The new scene's lookups (its on_load and everything after) try its room first.
  engine_.resources().set_room(chosen->room);
  engine_.tree().replace_scene(chosen->name, chosen->build_index, std::move(chosen->roots),
                               chosen->on_load);
  return true;
}

bool SceneSwitcher::switch_pending() const { return immediate_ != nullptr || !pending_.empty(); }

}  // namespace engine
