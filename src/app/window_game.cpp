// Launching the game in the window and the player's loop. Needs the window back
// end, the engine's launch and the house-ad network.
#include "app/window_game.h"

#include <cmath>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "ads/house_ads.h"
#include "app/inspector.h"
#include "app/scene_reload.h"
#include "engine/engine.h"
#include "engine/launch.h"
#include "engine/log.h"

namespace app {

namespace {

// Keeps at most one game engine in a window: launch builds an ad network and an engine on the
// window's back end, quit_game takes them down in reverse, and run_window keeps taking turns until
// the window reports the end. The designer's keys arrive through a callback set in the
// constructor. A null game_ is the shared sign that no game runs, so code that needs the engine
// tests it first.
constexpr const char* kInspectorHelp = "inspector: press a node to see it (F2 to leave)";

}  // namespace

WindowGame::WindowGame(const Options& options)
    : options_(options), window_(options.asset_dir, options.data_dir) {
  window_.on_designer_key([this](sdl::GameWindow::DesignerKey key) {
    if (key == sdl::GameWindow::DesignerKey::kInspect) {
      toggle_inspector();
      return;
    }
    std::string error;
    if (!reload(error)) std::cerr << "escape: reload: " << error << "\n";
  });
}

bool WindowGame::reload(std::string& error) {
  if (!game_) {
    error = "no game is running";
    return false;
  }
  // What the panel showed belongs to the scene that goes.
  if (inspecting_) window_.set_overlay({kInspectorHelp});
  const std::string scene = game_->scenes().active_scene();
  if (!reload_scene(*game_, [this](bool paused) { window_.set_paused_by_request(paused); }, error)) {
    game_->log().error("window: reload: " + error);
    return false;
  }
  game_->log().info("window: the scene " + scene + " read again from its file");
  return true;
}

void WindowGame::toggle_inspector() {
  inspecting_ = !inspecting_;
  if (!inspecting_) {
    window_.divert_pointer(nullptr);
    window_.set_overlay({});
    return;
  }
  window_.set_overlay({kInspectorHelp});
  window_.divert_pointer([this](const engine::PointerEvent& event) {
    // The inspector can be switched on with no game running, hence the null test; moves and
    // releases leave the panel as it is.
    if (!game_ || event.kind != engine::PointerEvent::Kind::kDown) return;
    std::vector<std::string> lines = inspect_at(*game_, event.position);
    lines.push_back(kInspectorHelp);
    // The panel keeps to the half of the screen away from the press.
    window_.set_overlay(std::move(lines), event.position.x < game_->device().screen_size().x / 2.0f);
  });
}

WindowGame::~WindowGame() { quit_game(); }

bool WindowGame::launch(std::string& error) {
  // The old engine borrows ads_, so it must be gone before the next line replaces that network.
  quit_game();
  ads_ = std::make_unique<game::HouseAds>(options_.seed);
  engine::Platform backend = window_.backend();
  if (clock_override_) backend.clock = clock_override_;
  if (audio_override_) backend.audio = audio_override_;
  backend.ads = ads_.get();
  // game_ is assigned only once launch returns, so the callback works from its own reference.
  game_ = engine::launch(launch_settings(options_), backend, error, [this](engine::Engine& game) {
    game.log().info("window: " + window_.description());
    window_.attach(&game);
  });
  if (!game_) {
    // A launch that fails late may already have attached its engine; detaching keeps the window
    // from pointing at it.
    window_.attach(nullptr);
    ads_.reset();
    return false;
  }
  window_.game_started();
  return true;
}

void WindowGame::quit_game() {
  if (!game_) return;
  game_->end_event();
  // How much the frames cost (the web bench reads it beside the page's figure).
  const long long frames = window_.frames_run();
  std::string work;
  if (frames > 0) {
    // Rounded to whole microseconds, then split: 0.4005 s over 100 frames gives 4005, whose
    // remainder 5 becomes "1005" and then "005", so the text reads 4.005.
    const long long micros = std::llround(window_.frame_work_seconds() * 1e6 /
                                          static_cast<double>(frames));
    const std::string fraction = std::to_string(1000 + micros % 1000).substr(1);
    work = ", " + std::to_string(micros / 1000) + "." + fraction + " ms of work a frame";
  }
  game_->log().info("window: closed after " + std::to_string(frames) + " frames" + work);
  window_.attach(nullptr);
  game_.reset();  // the engine commits the preference store as it goes
  ads_.reset();
}

void WindowGame::set_offline(bool offline) {
  // Kept in the options too, because the next launch builds its settings from them.
  options_.offline = offline;
  if (game_) game_->device().set_offline(offline);
}

int run_window(const Options& options) {
  WindowGame window(options);
  std::string error;
  if (!window.open(error)) {
    // Searching backwards from position 0 can match only there, which makes this a prefix test.
    if (error.rfind("no display", 0) == 0) {
      std::cerr << "escape: " << error
                << "; run `escape --headless --script FILE` to play without a window\n";
    } else {
      std::cerr << "escape: " << error << "\n";
    }
    return kExitFailed;
  }
  if (!window.launch(error)) {
    std::cerr << "escape: " << error << "\n";
    return kExitFailed;
  }
  while (window.turn()) {
  }
  return kExitOk;
}

}  // namespace app
