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

// `doc` is the file's JSON, `scene` its build (listeners bound), `scenes_dir`
// the folder the game finds scenes in (other files there are read for their
// scene names and the app controller's clips).
RuleFindings check_wiring(const nlohmann::json& doc, const engine::SceneData& scene, const std::string& file,
                          const std::string& scenes_dir);

}  // namespace app
