// A level designer's reload: the running scene read from its file again with
// the level kept. The runner's `reload` and the window's reload key share it.
#pragma once

#include <functional>
#include <string>

namespace engine {
class Engine;
}

namespace app {

// Saves as the app going to the background saves (`set_paused` true, then
// false: the host's own pause, so its sound and records follow), then loads the
// active scene from its file anew. The new scene switches in at the end of the
// current event; the level comes back from its save with the player's place,
// and an edit of the file shows. False, with `error` set to one line, when the
// file no longer loads: the scene in play stays as it was.
bool reload_scene(engine::Engine& engine, const std::function<void(bool)>& set_paused,
                  std::string& error);

}  // namespace app
