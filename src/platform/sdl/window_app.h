// The `escape` program's window mode: the game on the SDL back end, from the
// start scene until the window is closed. Needs the engine and app/options.h.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/input.h"
#include "engine/math.h"

namespace app {
struct Options;
}

namespace engine {
class AudioOutput;
class Clock;
class Engine;
}  // namespace engine

namespace sdl {

class SdlAudio;

// Runs the game in a window. Returns the program's exit code: kExitOk when the
// window was closed, kExitFailed when there is no display or the start scene
// cannot be loaded (one line on standard error says which).
int run_window(const app::Options& options);

// One window and the game launched in it, turn by turn: the player's loop
// (run_window) and the autoplay drive it the same way. The window outlives the
// games launched in it, so a relaunch keeps the window and its drawing caches.
class GameWindow {
 public:
  // The options' assets, scene, data folder, network and seed; the data folder
  // must be set ("" means the per-user folder, as in play).
  explicit GameWindow(const app::Options& options);
  ~GameWindow();
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  // SDL, the window, its renderer, the font and the sound device. False, with
  // `error` set to one line, when there is no display or no window.
  bool open(std::string& error);

  // What the next launch's engine uses instead of the window's own real-time
  // clock and SDL sound (null: the window's own). Both outlive the launch.
  void set_clock(engine::Clock* clock) { clock_override_ = clock; }
  void set_audio(engine::AudioOutput* audio) { audio_override_ = audio; }
  SdlAudio& sdl_audio();

  // A fresh engine on the start scene, after the one running (if any) quit.
  bool launch(std::string& error);
  // The game quits: its engine is destroyed, which commits the store.
  void quit_game();
  bool game_running() const;
  engine::Engine& game();

  // One turn of the loop: the window's events (pointer, pauses, resizes, the
  // close), then one frame unless the app is paused, presented, held to 1/60 s.
  // False once the window was closed (or the game could not go on).
  bool turn();
  // The last turn ran a frame of the game (it was not paused).
  bool ran_frame() const { return ran_frame_; }

  // A pointer event as the player's own: while a full-screen card covers the
  // game a release closes it and nothing else sees it.
  void deliver_pointer(const engine::PointerEvent& event);
  // The player's own mouse and touches are dropped (while a script plays).
  void ignore_player_pointer(bool ignore);
  // The app to the background and back, as when the window loses its focus.
  // The system's own pauses and these add up: the game runs when neither holds.
  void set_paused_by_request(bool paused);
  bool paused() const;

  // A pointer drawn over everything at a screen pixel (null: none), and
  // whether it is pressed.
  void show_pointer(std::optional<engine::Vec2> pixel, bool pressed);
  // The internet unreachable (or back), now and for the launches to come.
  void set_offline(bool offline);
  // The window's logical size (the screen's pixels follow on high density).
  void set_size(int width, int height);
  // After drawing elsewhere (a screenshot) the window's font lays text out again.
  void restore_text_metrics();

  static constexpr int kStartWidth = 1280;
  static constexpr int kStartHeight = 720;

 private:
  struct Parts;
  void apply_pause();
  std::unique_ptr<Parts> parts_;
  engine::Clock* clock_override_ = nullptr;
  engine::AudioOutput* audio_override_ = nullptr;
  bool ran_frame_ = false;
  bool system_paused_ = false;
  bool requested_pause_ = false;
  bool game_paused_ = false;  // what the engine last heard
  bool closed_ = false;
  bool ignore_player_pointer_ = false;
};

}  // namespace sdl
