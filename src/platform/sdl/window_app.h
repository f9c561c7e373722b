// The window back end: SDL's window, drawing, sound, clock and device around a
// game the app launches in it, turned by the app's loop. Needs the engine.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/input.h"
#include "engine/math.h"
#include "engine/platform.h"

namespace engine {
class Engine;
}  // namespace engine

namespace sdl {

class SdlAudio;

// One window and the games launched in it, turn by turn: the player's loop and
// the autoplay drive it the same way. The window outlives the games, so a
// relaunch keeps the window and its drawing caches.
class GameWindow {
 public:
  // `asset_dir` holds the font; `data_dir` is the device's data folder ("" the
  // per-user folder).
  GameWindow(const std::string& asset_dir, const std::string& data_dir);
  ~GameWindow();
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  // SDL, the window, its renderer, the font and the sound device. False, with
  // `error` set to one line, when there is no display or no window.
  bool open(std::string& error);

  // The window's clock, sound, device and drawing, for an engine to run on
  // (it has no ad network of its own: the app brings one).
  engine::Platform backend();
  SdlAudio& sdl_audio();
  // "1280x720, drawing with opengl, vsync", for the log.
  std::string description() const;

  // The game the window shows from now on (null: none, before its engine goes).
  // Given before the game's start scene loads: the sound opens and the app is
  // in the foreground; game_started() once the scene is in play.
  void attach(engine::Engine* game);
  void game_started();

  // One turn of the loop: the window's events (pointer, pauses, resizes, the
  // close), then one frame unless the app is paused, presented, held to 1/60 s.
  // False once the window was closed (or there is no game).
  bool turn();
  // The last turn ran a frame of the game (it was not paused).
  bool ran_frame() const { return ran_frame_; }
  // The frames the window ran and their work: the engine's frame with the
  // drawing list and its drawing, not the present or the wait for the next.
  long long frames_run() const { return frames_run_; }
  double frame_work_seconds() const { return frame_work_seconds_; }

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
  // The window's logical size (the screen's pixels follow on high density).
  void set_size(int width, int height);

  // A level designer's keys, for the app to act on: F5 reloads the scene from
  // its file, F2 turns the inspector on and off. Not heard while the player's
  // pointer is ignored (a script plays).
  enum class DesignerKey { kReload, kInspect };
  void on_designer_key(std::function<void(DesignerKey)> handler) { designer_key_ = std::move(handler); }
  // The player's pointer events go to `taker` instead of the game (null: to the
  // game again), as the inspector's presses do.
  void divert_pointer(std::function<void(const engine::PointerEvent&)> taker) {
    pointer_taker_ = std::move(taker);
  }
  // Lines of text in a panel over everything, the card and the pointer
  // included, on the left or the right of the screen (none: no panel).
  void set_overlay(std::vector<std::string> lines, bool on_right = false);
  const std::vector<std::string>& overlay() const;
  // What the window shows now as a PNG file (written atomically). False, with
  // `error` set, when the window cannot be read.
  bool save_screen(const std::string& file, std::string& error);

  static constexpr int kStartWidth = 1280;
  static constexpr int kStartHeight = 720;

 private:
  struct Pieces;
  void apply_pause();
  void present();  // the drawn frame with the overlay on it
  std::unique_ptr<Pieces> pieces_;
  engine::Engine* game_ = nullptr;
  bool ran_frame_ = false;
  bool drew_a_frame_ = false;
  long long frames_run_ = 0;
  double frame_work_seconds_ = 0.0;
  bool system_paused_ = false;
  bool requested_pause_ = false;
  bool game_paused_ = false;  // what the engine last heard
  bool closed_ = false;
  bool ignore_player_pointer_ = false;
  bool overlay_was_shown_ = false;
  std::function<void(DesignerKey)> designer_key_;
  std::function<void(const engine::PointerEvent&)> pointer_taker_;
};

}  // namespace sdl
