// The `escape` program's window mode: the game launched, relaunched and quit in
// the SDL window, from the start scene until the window is closed. Needs the
// window back end, the engine's launch and the house-ad network.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/options.h"
#include "engine/input.h"
#include "engine/math.h"
#include "platform/sdl/window_app.h"

namespace engine {
class AudioOutput;
class Clock;
class Engine;
}  // namespace engine

namespace game {
class HouseAds;
}

namespace app {

// Runs the game in a window. Returns the program's exit code: kExitOk when the
// window was closed, kExitFailed when there is no display or the start scene
// cannot be loaded (one line on standard error says which).
int run_window(const Options& options);

// The window and the game in it: each launch is a fresh engine on the window's
// back end with a house-ad network of its own, like the ad objects the game
// makes on it.
class WindowGame {
 public:
  // The options' assets, scene, data folder, network and seed ("" data folder:
  // the per-user folder, as in play).
  explicit WindowGame(const Options& options);
  ~WindowGame();
  WindowGame(const WindowGame&) = delete;
  WindowGame& operator=(const WindowGame&) = delete;

  bool open(std::string& error) { return window_.open(error); }

  // What the next launch's engine uses instead of the window's own real-time
  // clock and SDL sound (null: the window's own). Both outlive the launch.
  void set_clock(engine::Clock* clock) { clock_override_ = clock; }
  void set_audio(engine::AudioOutput* audio) { audio_override_ = audio; }
  sdl::SdlAudio& sdl_audio() { return window_.sdl_audio(); }

  // A fresh engine on the start scene, after the one running (if any) quit.
  bool launch(std::string& error);
  // The game quits: its engine is destroyed, which commits the store.
  void quit_game();
  bool game_running() const { return game_ != nullptr; }
  engine::Engine& game() { return *game_; }

  // The internet unreachable (or back), now and for the launches to come.
  void set_offline(bool offline);

  // The window's own turn, pointer, pauses and size (see sdl::GameWindow).
  bool turn() { return window_.turn(); }
  bool ran_frame() const { return window_.ran_frame(); }
  void deliver_pointer(const engine::PointerEvent& event) { window_.deliver_pointer(event); }
  void ignore_player_pointer(bool ignore) { window_.ignore_player_pointer(ignore); }
  void set_paused_by_request(bool paused) { window_.set_paused_by_request(paused); }
  bool paused() const { return window_.paused(); }
  void show_pointer(std::optional<engine::Vec2> pixel, bool pressed) {
    window_.show_pointer(pixel, pressed);
  }
  void set_size(int width, int height) { window_.set_size(width, height); }

  // The designer's keys (docs/scripting.md, "In the window"), also called by
  // the window when F5 or F2 is pressed. The reload saves as a pause does and
  // reads the scene's file again: the level comes back from its save with the
  // player's place (false, with `error` set and logged, when the file does not
  // load; the scene stays). The inspector, while on, takes the player's presses:
  // each shows what it would have pressed in a panel instead.
  bool reload(std::string& error);
  void toggle_inspector();
  bool inspecting() const { return inspecting_; }
  // The panel's lines (empty: none).
  const std::vector<std::string>& overlay() const { return window_.overlay(); }
  bool save_screen(const std::string& file, std::string& error) { return window_.save_screen(file, error); }

 private:
  Options options_;
  sdl::GameWindow window_;
  engine::Clock* clock_override_ = nullptr;
  engine::AudioOutput* audio_override_ = nullptr;
  bool inspecting_ = false;
  // The engine borrows the network and the window: declared after them, it goes first.
  std::unique_ptr<game::HouseAds> ads_;
  std::unique_ptr<engine::Engine> game_;
};

}  // namespace app
