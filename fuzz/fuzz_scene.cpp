// Fuzzes the scene loader: any bytes as a scene file, built against the shipped
// asset folder with every game class registered. A bad file must come back as
// problems, never as a crash, a hang or a half-built scene.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/log.h"
#include "engine/resources.h"
#include "engine/scene_loader.h"
#include "game/classes.h"

namespace {
engine::Resources* g_resources = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  game::register_game_classes();
  g_resources = new engine::Resources(ESCAPE_SOURCE_DIR "/assets");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  engine::SceneProblems problems;
  auto scene = engine::build_scene(text, "fuzz.json", *g_resources, problems);
  // Either a whole scene and no problem, or nothing and at least one problem.
  if (static_cast<bool>(scene) == !problems.ok()) std::abort();
  return 0;
}
