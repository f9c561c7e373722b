// check-scene's static play of a scene: which nodes may ever be shown, and
// which operations a press or a clip may ever call, as far as the scene's data
// tells. Needs the scene's places (scene_rules.h).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/scene_rules.h"

namespace engine {
class Component;
class Node;
struct Listener;
}  // namespace engine

namespace app {

// What the play starts from: a node whose own flag is set in the file; a
// listener (of a press that may be made, or of the scene's load) that shows a
// node or calls an operation of one of its components; an animation track on a
// node's active flag or an event that shows it; a node named in a behaviour's
// field, as its code may show it (a lock's only once its gate may be shown, an
// item's once it may be picked up; a gate's own field, the archive's and the
// level restorer's lists only read it); a node with a behaviour of its own
// other than an item's (on a node without a button). It plays until nothing
// more may be shown. What hides a node is never played, nor what a lock or an
// item needs first: the play says what may be, so "never" means nothing here
// can, and what check-scene finds from it are warnings.
class ScenePlay {
 public:
  ScenePlay(const std::vector<ScenePlace>& places, const std::vector<engine::Listener>& on_load);
  ~ScenePlay();
  ScenePlay(const ScenePlay&) = delete;
  ScenePlay& operator=(const ScenePlay&) = delete;

  // The node's own flag may be set, and its parents' too.
  bool may_show(const engine::Node* node) const;
  bool may_show_itself(const engine::Node* node) const;
  // Something in the scene names the node as one to show, reachable or not.
  bool named(const engine::Node* node) const;
  // A listener of a press that may be made (or of the scene's load), or an event
  // of an animation on a node that may be shown, calls the operation.
  bool called(const engine::Component* component, const std::string& method) const;

 private:
  class Play;
  std::unique_ptr<Play> play_;
};

}  // namespace app
