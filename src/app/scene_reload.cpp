// The reload: a save as at a pause, then the active scene built again from its file.
#include "app/scene_reload.h"

#include "engine/engine.h"
#include "engine/scenes.h"

namespace app {

bool reload_scene(engine::Engine& engine, const std::function<void(bool)>& set_paused,
                  std::string& error) {
  const std::string scene = engine.scenes().active_scene();
  set_paused(true);
  set_paused(false);
  if (!engine.scenes().load(scene)) {
    error = "the scene " + scene + " does not load (see the log)";
    return false;
  }
  return true;
}

}  // namespace app
