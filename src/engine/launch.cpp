// One launch: the engine on a back end, then its start scene. Needs the engine.
#include "engine/launch.h"

#include <algorithm>
#include <cstddef>

namespace engine {

std::unique_ptr<Engine> launch(const LaunchSettings& settings, const Platform& backend,
                               std::string& error,
                               const std::function<void(Engine&)>& before_start) {
  auto engine = std::make_unique<Engine>(static_cast<const EngineConfig&>(settings), backend);
  engine->log().set_echo(settings.echo_log);
  if (before_start) before_start(*engine);
  const std::size_t written_before = engine->log().written();
  if (engine->start(settings.scene)) return engine;
  // The engine logged the reason. Its last error line says what failed; when the
  // start logged more than one, the first says why (a scene file's problems come
  // a line each, before the line that says the scene did not load), so both go
  // into the message and the caller's line stands on its own.
  error = "the start scene \"" + settings.scene + "\" did not load";
  const auto& lines = engine->log().lines();
  const std::size_t logged = std::min(engine->log().written() - written_before, lines.size());
  const Log::Line* first = nullptr;
  const Log::Line* last = nullptr;
  for (auto it = lines.end() - static_cast<std::ptrdiff_t>(logged); it != lines.end(); ++it) {
    if (it->level != Log::Level::kError) continue;
    if (!first) first = &*it;
    last = &*it;
  }
  if (last) error += ": " + last->text;
  if (first != last) error += "; the first problem: " + first->text;
  return nullptr;
}

}  // namespace engine
