// One run of the headless app: back end plus engine, quit and launched again on the
// same data folder by `relaunch`, with the run's records. Needs the engine and headless.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/scripted_ads.h"
#include "engine/engine.h"
#include "engine/launch.h"
#include "engine/log.h"
#include "platform/headless/headless.h"

namespace app {

// Draws the running engine's frame into a PNG file, or says why not: the
// window back end's drawing (sdl::write_screenshot) where the program has it.
using ScreenshotWriter =
    std::function<bool(engine::Engine& engine, const std::string& file, std::string* error)>;

// A launch's settings ("" data folder: the per-user one), and how the runner's
// `screenshot` draws (empty: this program cannot).
struct SessionOptions : engine::LaunchSettings {
  ScreenshotWriter screenshot;
};

// A sound the audio output was asked for, and in which launch of the run.
struct SoundRecord {
  int launch = 0;  // 0 for the first launch, 1 after the first relaunch, ...
  headless::AudioEvent event;
};

// What the launches of a run that have ended left behind: their sounds, opened
// addresses and log lines, earlier launches first. The headless session and the
// window's autoplay both keep one, so `expect` and `dump` see a whole run.
class RunHistory {
 public:
  // Adds the records of launch `launch` (0 for the first) as it ends.
  void keep(int launch, const std::vector<headless::AudioEvent>& sounds,
            const std::vector<std::string>& urls, const std::deque<engine::Log::Line>& log);
  // The history, then the running launch's records (null when none runs).
  std::vector<SoundRecord> sounds(int launch, const std::vector<headless::AudioEvent>* current) const;
  std::vector<std::string> urls(const std::vector<std::string>* current) const;
  std::vector<engine::Log::Line> log_lines(const std::deque<engine::Log::Line>* current) const;
  void clear_sounds() { sounds_.clear(); }

 private:
  std::vector<SoundRecord> sounds_;
  std::vector<std::string> urls_;
  std::vector<engine::Log::Line> log_;
};

class AppSession {
 public:
  explicit AppSession(SessionOptions options);
  ~AppSession();
  AppSession(const AppSession&) = delete;
  AppSession& operator=(const AppSession&) = delete;

  // Builds a fresh back end (clock at 0, empty audio record, new device) and an
  // engine on it, then starts the start scene. On failure nothing is left
  // running and `error` says why.
  bool launch(std::string& error);
  // Quits the app: the engine is destroyed, which commits the store.
  void quit();
  bool relaunch(std::string& error) {
    quit();
    return launch(error);
  }
  bool running() const { return engine_ != nullptr; }

  // Advances the virtual clock by `seconds` and runs one frame.
  void run_frame(double seconds);

  // The app in the background (true) or the foreground: the engine's pause
  // notifications. A launch always starts in the foreground.
  void set_paused(bool paused);
  bool paused() const { return paused_; }

  // Valid while running().
  engine::Engine& engine() { return *engine_; }
  headless::VirtualClock& clock() { return backend_->clock; }
  headless::RecordingAudio& audio() { return backend_->audio; }
  headless::HeadlessDevice& device() { return backend_->device; }
  game::ScriptedAds& ads() { return backend_->ads; }

  const SessionOptions& options() const { return options_; }
  const std::string& data_dir() const { return data_dir_; }
  int launch_count() const { return launches_; }

  // The phone's surroundings, kept across relaunches: network and screen size.
  void set_offline(bool offline);
  void set_screen_size(engine::Vec2 size);
  engine::Vec2 screen_size() const { return screen_; }

  // What happened during the whole run, earlier launches first.
  std::vector<SoundRecord> sounds() const;
  void clear_sounds();
  std::vector<std::string> opened_urls() const;
  std::vector<engine::Log::Line> log_lines() const;

 private:
  struct Backend {
    Backend(const std::string& data_dir, unsigned seed) : device(data_dir), ads(seed) {}
    headless::VirtualClock clock;
    headless::RecordingAudio audio;
    headless::HeadlessDevice device;
    game::ScriptedAds ads;
  };
  // Moves the ended launch's records into the history, with its log's lines.
  void keep_records(const std::deque<engine::Log::Line>& lines);

  SessionOptions options_;
  std::string data_dir_;
  engine::Vec2 screen_{1920.0f, 1080.0f};
  int launches_ = 0;
  bool paused_ = false;
  // The back end outlives the engine that borrows it: declared first, and
  // quit() resets the engine before the back end.
  std::unique_ptr<Backend> backend_;
  std::unique_ptr<engine::Engine> engine_;

  RunHistory history_;
};

}  // namespace app
