// The title screen: makes sure a level number is stored, and a room's new game
// that erases that room's progress. Needs the app controller, the preference
// store and the archive.
#pragma once

#include <string>

#include "engine/behaviour.h"
#include "engine/node.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "persistence/PrefKeys.h"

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
  // The room whose progress the new game erases, by its level scene's name;
  // the first room unless set. The title has one `start` a room it lists.
  std::string room = pref_keys::kFirstRoom;
  // Optional: the new-game question's warning that the started game will be
  // erased. Shown only when the room has a saved game to erase.
  engine::Ref<engine::Node> warning;

  static void describe(engine::ClassBuilder<start>& b);

  // New game in `room`: its item records of indices 0 to 14, "M", "Props_fj",
  // its hints seen and its archive go; every other room's stay as they are.
  void OnLevel_0();

 protected:
  // Stores level 1 on a fresh install, then mirrors the stored level; shows the
  // warning only when the room has a saved game.
  void scene_started() override;
};

// True when `room` has a saved game: an archive its level will restore.
bool room_has_save(const std::string& room);

}  // namespace game
