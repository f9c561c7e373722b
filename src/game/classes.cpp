// One list of the game's classes, subsystem by subsystem, so the scene loader,
// check-scene and the runner all know them.
#include "game/classes.h"

#include "engine/registry.h"

namespace game {

void register_game_classes() {
  static bool done = false;
  if (done) return;
  done = true;
  // Each subsystem adds its classes here, in the order of its folder.
}

}  // namespace game
