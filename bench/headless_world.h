// What the bench files share: the fixture level's assets, scratch folders, and a
// headless engine on a virtual clock over a data folder of its own.
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "engine/engine.h"
#include "game/classes.h"
#include "platform/headless/headless.h"

namespace bench {

// The fixture level beside this folder (CMake compiles the benches by their full paths).
inline const std::filesystem::path kFixtureAssets =
    std::filesystem::path(__FILE__).parent_path().parent_path() / "tests" / "fixtures" / "level" / "assets";

// A new empty folder in the system's temporary folder; the bench stops when it cannot make one.
inline std::string make_temp_folder(const char* tag) {
  std::string pattern = (std::filesystem::temp_directory_path() / (std::string(tag) + "-XXXXXX")).string();
  if (!::mkdtemp(pattern.data())) {
    std::perror("mkdtemp");
    std::exit(1);
  }
  return pattern;
}

// The game's classes and a headless engine, made by start_engine once what it
// draws with exists; the data folder goes with it.
struct HeadlessWorld {
  std::string data;
  headless::VirtualClock clock;
  headless::RecordingAudio audio;
  headless::HeadlessDevice device{data};
  std::unique_ptr<engine::Engine> engine;

  explicit HeadlessWorld(const char* tag) : data(make_temp_folder(tag)) { game::register_game_classes(); }
  ~HeadlessWorld() {
    engine.reset();
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
  }
  HeadlessWorld(const HeadlessWorld&) = delete;
  HeadlessWorld& operator=(const HeadlessWorld&) = delete;

  void start_engine(const std::string& assets, engine::Renderer* renderer = nullptr) {
    engine::EngineConfig config;
    config.asset_dir = assets;
    config.data_dir = data;
    engine::Platform platform;
    platform.clock = &clock;
    platform.audio = &audio;
    platform.device = &device;
    platform.renderer = renderer;
    engine = std::make_unique<engine::Engine>(config, platform);
    engine->log().set_echo(false);
  }
  void frame() {
    clock.advance(1.0 / 60.0);
    engine->frame();
  }
};

}  // namespace bench
