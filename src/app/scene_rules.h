// The wiring rules check-scene applies to a scene that built cleanly: what the
// data says about gates, sound effects, listener indices, clip names and scene
// names, read through the registry's declarations. Needs the scene loader's result.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene_loader.h"

namespace app {

struct RuleFindings {
  std::vector<std::string> errors;    // "FILE: /json/path: what is wrong"
  std::vector<std::string> warnings;  // "FILE: warning: ..."
};

// A node of the file: its JSON, its built node and the JSON pointer of its object.
struct ScenePlace {
  const nlohmann::json* json = nullptr;
  engine::Node* node = nullptr;
  std::string pointer;
};

// The checks of what the data means for a level (scene_rules_meaning.cpp): a
// picture the save cannot bring back, a node order that loses a press's save, an
// item whose `savenu` is not its place in the archive controller's list, a gate
// or an item that a static play of the scene never shows, a level whose end it
// never reaches, a use target no press lands on. `places` are every node of the file, in
// pre-order; `on_load` the scene's load listeners.
void check_meaning(const nlohmann::json& doc, const std::vector<ScenePlace>& places,
                   const std::vector<engine::Listener>& on_load, const std::string& file, RuleFindings& findings);

// `doc` is the file's JSON, `scene` its build (listeners bound), `scenes_dir`
// the folder the game finds scenes in (other files there are read for their
// scene names and the app controller's clips).
RuleFindings check_wiring(const nlohmann::json& doc, const engine::SceneData& scene, const std::string& file,
                          const std::string& scenes_dir);

}  // namespace app
