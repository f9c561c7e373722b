// The title, level and settings fixture on the headless back end, launched and
// relaunched on one data folder. Needs the engine, headless and tests/fixtures/flow.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "../support/test_engine.h"
#include "engine/elements.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/node.h"
#include "game/classes.h"
#include "platform/headless/headless.h"

namespace flow_tests {

inline const char* kFlowAssets = ESCAPE_SOURCE_DIR "/tests/fixtures/flow/assets";
inline constexpr double kFrame = 1.0 / 60.0;

// One app on one data folder: launch, quit and launch again as a phone would, each
// launch with a fresh back end (clock at 0, empty audio record).
class FlowApp {
 public:
  FlowApp() : data_dir_(testing_support::make_temp_folder("escape-flow")) {
    game::register_game_classes();
  }
  ~FlowApp() {
    quit();
    std::error_code ec;
    if (!data_dir_.empty()) std::filesystem::remove_all(data_dir_, ec);
  }
  FlowApp(const FlowApp&) = delete;
  FlowApp& operator=(const FlowApp&) = delete;

  // Quits any running launch, then starts `scene`. Keys set through `before`
  // are in the store before the first scene starts.
  bool launch(const std::string& scene, const std::function<void(engine::Engine&)>& before = {}) {
    quit();
    clock_ = std::make_unique<headless::VirtualClock>();
    audio_ = std::make_unique<headless::RecordingAudio>();
    device_ = std::make_unique<headless::HeadlessDevice>(data_dir_);
    engine::EngineConfig config;
    config.asset_dir = kFlowAssets;
    config.data_dir = data_dir_;
    engine::Platform platform;
    platform.clock = clock_.get();
    platform.audio = audio_.get();
    platform.device = device_.get();
    engine_ = std::make_unique<engine::Engine>(std::move(config), platform);
    engine_->log().set_echo(false);
    if (before) before(*engine_);
    return engine_->start(scene);
  }
  // The engine goes first: it commits the store and lets go of the back end.
  void quit() {
    engine_.reset();
    device_.reset();
    audio_.reset();
    clock_.reset();
  }

  engine::Engine& engine() { return *engine_; }
  headless::RecordingAudio& audio() { return *audio_; }
  const std::string& data_dir() const { return data_dir_; }

  void step() {
    clock_->advance(kFrame);
    engine_->frame();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) step();
  }
  void run_for(double seconds) {
    double left = seconds;
    while (left > 1e-9) {
      const double dt = left < kFrame ? left : kFrame;
      clock_->advance(dt);
      engine_->frame();
      left -= dt;
    }
  }
  // A real pointer press and release on the node's screen position, then a frame.
  void click(const std::string& path) {
    engine::Node* n = engine_->tree().find(path);
    ASSERT_NE(n, nullptr) << "click: no node at " << path;
    const engine::Vec2 at = engine_->screen_position(*n);
    engine_->input().push(engine::PointerEvent{engine::PointerEvent::Kind::kDown, at});
    engine_->input().push(engine::PointerEvent{engine::PointerEvent::Kind::kUp, at});
    step();
  }

  engine::Node* node(const std::string& path) {
    engine::Node* n = engine_->tree().find(path);
    EXPECT_NE(n, nullptr) << "no node " << path;
    return n;
  }
  template <class T>
  T* get(const std::string& path) {
    engine::Node* n = node(path);
    T* c = n ? n->get<T>() : nullptr;
    EXPECT_NE(c, nullptr) << "no such component on " << path;
    return c;
  }
  const std::string& scene() { return engine_->scenes().active_scene(); }

  // Sound requests of one kind (and clip, when given), in order.
  std::vector<headless::AudioEvent> sounds(headless::AudioEvent::Kind kind,
                                           const std::string& clip = {}) const {
    std::vector<headless::AudioEvent> out;
    for (const auto& e : audio_->events()) {
      if (e.kind == kind && (clip.empty() || e.clip == clip)) out.push_back(e);
    }
    return out;
  }
  std::vector<std::string> errors() const {
    std::vector<std::string> out;
    for (const auto& line : engine_->log().lines()) {
      if (line.level == engine::Log::Level::kError) out.push_back(line.text);
    }
    return out;
  }

 private:
  std::string data_dir_;
  std::unique_ptr<headless::VirtualClock> clock_;
  std::unique_ptr<headless::RecordingAudio> audio_;
  std::unique_ptr<headless::HeadlessDevice> device_;
  std::unique_ptr<engine::Engine> engine_;
};

}  // namespace flow_tests
