// A whole engine on the headless back end, in a fresh data folder, for tests:
// a virtual clock, recorded audio, a settable device. Needs the engine and gtest.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/node.h"
#include "platform/headless/headless.h"

namespace testing_support {

// A data folder of its own under the system's temporary folder, removed with it.
inline std::string make_temp_folder(const std::string& tag = "escape-test") {
  const std::string pattern =
      (std::filesystem::temp_directory_path() / (tag + "-XXXXXX")).string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (!::mkdtemp(name.data())) {
    ADD_FAILURE() << "cannot create a temporary folder from " << pattern;
    return {};
  }
  return name.data();
}

inline const char* kFixtureAssets = ESCAPE_SOURCE_DIR "/tests/fixtures/scenes/assets";

}  // namespace testing_support

struct TestEngine {
  explicit TestEngine(std::string asset_dir = testing_support::kFixtureAssets,
                      bool offline = false, engine::AdNetwork* ads = nullptr,
                      engine::Renderer* renderer = nullptr)
      : data_dir(testing_support::make_temp_folder()), device(data_dir) {
    engine::EngineConfig config;
    config.asset_dir = std::move(asset_dir);
    config.data_dir = data_dir;
    config.offline = offline;
    engine::Platform platform;
    platform.clock = &clock;
    platform.audio = &audio;
    platform.device = &device;
    platform.ads = ads;
    platform.renderer = renderer;
    engine = std::make_unique<engine::Engine>(std::move(config), platform);
  }

  ~TestEngine() {
    engine.reset();  // commits and closes the store before its folder goes
    if (!data_dir.empty()) {
      std::error_code ec;
      std::filesystem::remove_all(data_dir, ec);
    }
  }

  TestEngine(const TestEngine&) = delete;
  TestEngine& operator=(const TestEngine&) = delete;

  // Advances the virtual clock frame by frame, running one engine frame each; a
  // last, shorter frame makes up any remainder.
  void run_for(double seconds, double frame = 1.0 / 60.0) {
    double left = seconds;
    while (left > 1e-9) {
      const double step = left < frame ? left : frame;
      clock.advance(step);
      engine->frame();
      left -= step;
    }
  }

  // One frame with no time passing beyond the given step.
  void step(double frame = 1.0 / 60.0) { run_for(frame, frame); }

  // A pointer press and release at the node's screen position, then one frame:
  // the same path a finger takes, so a hidden or covered button does not take it.
  void click(const std::string& node_path) {
    engine::Node* node = engine->tree().find(node_path);
    if (!node) {
      ADD_FAILURE() << "click: no node at " << node_path;
      return;
    }
    tap(engine->screen_position(*node));
  }

  // A press and release at a screen point (pixels, origin top-left), then one frame.
  void tap(engine::Vec2 pixel) {
    engine->input().push(engine::PointerEvent{engine::PointerEvent::Kind::kDown, pixel});
    engine->input().push(engine::PointerEvent{engine::PointerEvent::Kind::kUp, pixel});
    step();
  }

  std::string data_dir;  // first: the device is built on it
  headless::VirtualClock clock;
  headless::RecordingAudio audio;
  headless::HeadlessDevice device;
  std::unique_ptr<engine::Engine> engine;
};
