// Fuzzes the launch into the level with whatever a device kept as
// "ArchiveFile.Json": the shipped assets, a fresh data folder holding only the
// fuzzed archive, the level scene started, a few frames and a press, then quit.
// The game must play on, and leave an archive that reads.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/app_session.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/node.h"
#include "game/classes.h"
#include "persistence/GameInfo.h"
#include "persistence/JsonArchiveControl.h"
#include "scratch_folder.h"

namespace {

std::string g_data_dir;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  game::register_game_classes();
  g_data_dir = fuzz::make_scratch_folder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::empty_folder(g_data_dir);
  const std::string archive = g_data_dir + "/" + game::kArchiveFileName;
  if (!engine::write_file_atomic(archive, std::string(reinterpret_cast<const char*>(data), size))) {
    std::abort();
  }
  app::SessionOptions options;
  options.asset_dir = ESCAPE_SOURCE_DIR "/assets";
  options.scene = "level";
  options.data_dir = g_data_dir;
  options.echo_log = false;
  {
    app::AppSession session(options);
    std::string error;
    if (!session.launch(error)) {  // the shipped level always loads
      std::fprintf(stderr, "the level did not launch: %s\n", error.c_str());
      std::abort();
    }
    for (int i = 0; i < 3; ++i) session.run_frame(1.0 / 60.0);
    // A press on the first button under the level's root saves the level.
    engine::Node* pressed = nullptr;
    session.engine().tree().for_each_node([&](engine::Node& node) {
      if (!pressed && node.get<engine::Button>() && node.active_in_hierarchy()) pressed = &node;
    });
    if (pressed) {
      if (auto* button = pressed->get<engine::Button>()) button->click();
    }
    session.run_frame(1.0 / 60.0);
    session.quit();
  }
  // Whatever was there, the game leaves an archive it can read.
  const auto text = engine::read_file(archive);
  if (text && !game::parse_archive_text(*text)) std::abort();
  return 0;
}
