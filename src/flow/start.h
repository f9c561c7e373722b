// The title screen: makes sure a level number is stored, and the new game that
// erases all progress. Needs the app controller, the preference store and the archive.
#pragma once

#include "engine/behaviour.h"
#include "engine/node.h"
#include "engine/object.h"
#include "engine/registry.h"

namespace game {

// A class named `start` cannot declare a member function `start` (it would be a
// constructor), so the scene-start entry point reaches it through this base.
class SceneStartHook : public engine::Behaviour {
 public:
  void start() final { scene_started(); }

 protected:
  virtual void scene_started() = 0;
};

class start : public SceneStartHook {
 public:
  bool m = false;  // scene data; nothing reads it
  // Optional: the new-game question's warning that the started game will be
  // erased. Shown only when there is a saved game to erase.
  engine::Ref<engine::Node> warning;

  static void describe(engine::ClassBuilder<start>& b);

  // New game: the item records of indices 0 to 14 and the archive file go.
  void OnLevel_0();

 protected:
  // Stores level 1 on a fresh install, then mirrors the stored level; shows the
  // warning only when there is a saved game.
  void scene_started() override;
};

}  // namespace game
