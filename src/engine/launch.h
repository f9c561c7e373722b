// Launching the game on a back end: the one way every front end (the window, the
// headless runner, the browser) builds an engine and puts its start scene in play.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/engine.h"

namespace engine {

// The engine's configuration plus what a launch adds: the start scene, and
// whether the log's lines go to standard error too.
struct LaunchSettings : EngineConfig {
  std::string scene = "start";
  bool echo_log = true;
};

// Builds an engine on the back end's services (they outlive it), runs
// `before_start` on it (the back end's own set-up: opening its sound, a line in
// the log), then starts the start scene. Null when the scene does not load, with
// `error` set to one line ending with the engine's last error; nothing is left
// running then.
std::unique_ptr<Engine> launch(const LaunchSettings& settings, const Platform& backend,
                               std::string& error,
                               const std::function<void(Engine&)>& before_start = {});

}  // namespace engine
