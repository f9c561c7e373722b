// Scene files (JSON) to node trees, through the class registry. A file is built
// into a detached tree first; only a file with no problem at all is ever put
// into play, so a scene is never half-loaded.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/elements.h"

namespace engine {

class Node;
class Resources;

struct SceneData {
  std::string name;
  int build_index = -1;
  // The room's asset folder ("rooms/room2"), or "" for a scene of the shared
  // assets only: the resources look there first while the scene is built and
  // while it is the active scene (Resources::set_room).
  std::string room;
  std::vector<std::shared_ptr<Node>> roots;  // detached, no lifecycle run yet
  // Called once the scene's nodes have had their awake and on_enable, before any
  // start: work that must come before every scene-start step.
  std::vector<Listener> on_load;
};

struct SceneProblems {
  std::vector<std::string> errors;  // "file: /json/path: what is wrong"
  bool ok() const { return errors.empty(); }
};

// Parses and builds a scene. On any problem returns nothing and lists every
// problem found (the build goes on after the first one, to report them all).
std::unique_ptr<SceneData> build_scene(const std::string& file_text, const std::string& file_name,
                                       Resources& resources, SceneProblems& problems);
// "node Canvas/Root/Desk at ": the path of the node a JSON pointer into a scene
// file lies in, for a message to put before the pointer; "" when it is in no node.
std::string node_place(const nlohmann::json& doc, std::string_view pointer);

std::unique_ptr<SceneData> build_scene_file(const std::string& file, Resources& resources,
                                            SceneProblems& problems);

}  // namespace engine
