// One launch: the engine on a back end, then its start scene. Needs the engine.
#include "engine/launch.h"

namespace engine {

std::unique_ptr<Engine> launch(const LaunchSettings& settings, const Platform& backend,
                               std::string& error,
                               const std::function<void(Engine&)>& before_start) {
  auto engine = std::make_unique<Engine>(static_cast<const EngineConfig&>(settings), backend);
  engine->log().set_echo(settings.echo_log);
  if (before_start) before_start(*engine);
  if (engine->start(settings.scene)) return engine;
  // The engine logged the reason; its last error line goes into the message so
  // the caller's line stands on its own.
  error = "the start scene \"" + settings.scene + "\" did not load";
  const auto& lines = engine->log().lines();
  for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
    if (it->level == Log::Level::kError) {
      error += ": " + it->text;
      break;
    }
  }
  return nullptr;
}

}  // namespace engine
