// Playing a runner script in the window: the runner's parser and checks, the
// window's loop turn by turn, a pointer that glides to each target and clicks
// through the engine's pointer input, and the records `expect` and `dump` read.
#include "app/autoplay.h"

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "app/app_session.h"
#include "app/dump.h"
#include "app/options.h"
#include "app/runner.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "platform/headless/headless.h"
#include "platform/sdl/screenshot.h"
#include "platform/sdl/sdl_audio.h"
#include "app/window_game.h"

namespace app {

double PacedClock::advance(double real_seconds) {
  const double step = std::clamp(real_seconds * speed_, 0.0, kMaxStep);
  now_ += step;
  return step;
}

engine::Vec2 glide_point(engine::Vec2 from, engine::Vec2 to, double t) {
  const double u = std::clamp(t, 0.0, 1.0);
  const float e = static_cast<float>(u * u * (3.0 - 2.0 * u));  // smoothstep
  return {from.x + (to.x - from.x) * e, from.y + (to.y - from.y) * e};
}

namespace {

// The window's sound, with every request recorded for `expect sound` and the dump.
class RecordedAudio : public engine::AudioOutput {
 public:
  explicit RecordedAudio(engine::AudioOutput& out) : out_(out) {}
  void play(const engine::AudioPlayer& player, const engine::AudioClip& clip, bool loop) override {
    out_.play(player, clip, loop);
    record_.play(player, clip, loop);
  }
  void play_one_shot(const engine::AudioPlayer& player, const engine::AudioClip& clip) override {
    out_.play_one_shot(player, clip);
    record_.play_one_shot(player, clip);
  }
  void stop(const engine::AudioPlayer& player) override {
    out_.stop(player);
    record_.stop(player);
  }
  void set_muted(const engine::AudioPlayer& player, bool muted) override {
    out_.set_muted(player, muted);
    record_.set_muted(player, muted);
  }
  bool is_playing(const engine::AudioPlayer& player) const override { return out_.is_playing(player); }
  void forget(const engine::AudioPlayer& player) override {
    out_.forget(player);
    record_.forget(player);
  }
  const std::vector<headless::AudioEvent>& events() const { return record_.events(); }
  void clear() { record_.clear(); }

 private:
  engine::AudioOutput& out_;
  headless::RecordingAudio record_;
};

// A data folder of its own, removed when the autoplay ends.
struct TemporaryFolder {
  std::string path;
  TemporaryFolder() {
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "escape-autoplay-XXXXXX").string();
    if (ec) pattern = "/tmp/escape-autoplay-XXXXXX";
    if (mkdtemp(pattern.data())) path = pattern;
  }
  ~TemporaryFolder() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
};

class Autoplay : public ScriptHost {
 public:
  Autoplay(WindowGame& window, const Options& options, std::string data_dir, std::ostream& out,
           std::ostream& err)
      : window_(window),
        options_(options),
        data_dir_(std::move(data_dir)),
        out_(out),
        clock_(options.autoplay_speed),
        audio_(window.sdl_audio()),
        executor_(*this, options.script, out, err) {
    window_.set_clock(&clock_);
    window_.set_audio(&audio_);
    window_.ignore_player_pointer(true);
  }

  // The game quits before the clock and the sound it borrows go.
  ~Autoplay() override {
    window_.quit_game();
    window_.set_clock(nullptr);
    window_.set_audio(nullptr);
  }
  Autoplay(const Autoplay&) = delete;
  Autoplay& operator=(const Autoplay&) = delete;

  bool launch(std::string& error) {
    // The quit may play sounds (a lock's opening finished on the way out): the
    // sounds are kept once the game is gone, its log lines while it holds them.
    if (window_.game_running()) {
      const std::deque<engine::Log::Line> lines = window_.game().log().lines();
      window_.quit_game();
      history_.keep(launches_ - 1, audio_.events(), {}, lines);
    }
    audio_.clear();
    if (!window_.launch(error)) return false;
    ++launches_;
    const engine::Vec2 screen = window_.game().device().screen_size();
    pointer_ = {screen.x * 0.5f, screen.y * 0.5f};
    window_.show_pointer(pointer_, false);
    return true;
  }

  // Plays the commands; kExitOk at the end, else the runner's exit code.
  int play(const std::vector<ScriptCommand>& commands);
  // The game is the player's from now on, at its own pace, until the window closes.
  void hand_over();
  bool closed() const { return closed_; }

  // ---- RunRecords ----
  engine::Engine& engine() override { return window_.game(); }
  std::string data_dir() const override { return data_dir_; }
  std::vector<SoundRecord> sounds() const override { return history_.sounds(launches_ - 1, &audio_.events()); }
  // The window hands addresses to the system's browser and keeps no list.
  std::vector<std::string> opened_urls() const override { return {}; }
  std::vector<engine::Log::Line> log_lines() const override {
    return history_.log_lines(window_.game_running() ? &window_.game().log().lines() : nullptr);
  }

  // ---- ScriptHost ----
  bool paused() const override { return window_.paused(); }
  void set_paused(bool paused) override { window_.set_paused_by_request(paused); }
  std::string click(const std::string* path, engine::Vec2 pixel, std::string& warning) override;
  void wait(double seconds) override { play_for(seconds, [](double) {}); }
  void frames(long long n) override {
    for (long long i = 0; i < n && !closed_;) {
      double played = 0.0;
      if (!turn(played)) break;
      if (window_.ran_frame()) ++i;
    }
  }
  bool relaunch(std::string& error) override { return launch(error); }
  void set_offline(bool offline) override { window_.set_offline(offline); }
  void set_screen(engine::Vec2 size) override {
    // The window takes the size (as far as the desktop lets it); the game
    // sees it from the next frame, as when the player resizes it.
    window_.set_size(static_cast<int>(size.x), static_cast<int>(size.y));
    double played = 0.0;
    turn(played);
  }
  std::string ad(const std::string&) override {
    // The window's house ads load, show and close their cards by themselves.
    return "skipped, the window's house ads answer by themselves";
  }
  bool screenshot(const std::string& file, std::string& error) override {
    return sdl::write_screenshot(window_.game(), file, &error);
  }
  void clear_sounds() override {
    history_.clear_sounds();
    audio_.clear();
  }

 private:
  // One turn of the window; the game seconds it played (0 while the system
  // holds the app paused: the script holds too). False once the window closed.
  bool turn(double& played);
  // Turns until `seconds` of game clock were played, calling `each` with the
  // share done after every turn. False once the window closed.
  template <typename Each>
  bool play_for(double seconds, Each each);

  WindowGame& window_;
  const Options& options_;
  std::string data_dir_;
  std::ostream& out_;
  PacedClock clock_;
  RecordedAudio audio_;
  int launches_ = 0;
  int line_ = 0;  // the script line playing, for the log of presses
  engine::Vec2 pointer_;
  bool closed_ = false;
  std::chrono::steady_clock::time_point last_turn_ = std::chrono::steady_clock::now();
  RunHistory history_;
  ScriptExecutor executor_;
};

bool Autoplay::turn(double& played) {
  const auto now = std::chrono::steady_clock::now();
  const double real = std::chrono::duration<double>(now - last_turn_).count();
  last_turn_ = now;
  const double step = clock_.advance(real);
  if (!window_.turn()) {
    closed_ = true;
    return false;
  }
  // A pause asked for by the script lets time run, as on a phone in the
  // background; one of the system's (the window lost its focus) holds the script.
  played = window_.ran_frame() || !window_.paused() ? step : 0.0;
  return true;
}

template <typename Each>
bool Autoplay::play_for(double seconds, Each each) {
  double done = 0.0;
  while (done < seconds - 1e-9) {
    double played = 0.0;
    if (!turn(played)) return false;
    done += played;
    each(seconds > 0.0 ? std::min(1.0, done / seconds) : 1.0);
  }
  return true;
}

std::string Autoplay::click(const std::string* path, engine::Vec2 pixel, std::string& warning) {
  engine::Vec2 target = pixel;
  if (path) {
    const ClickAim aim = aim_click(window_.game(), *path);
    if (!aim.found) return aim.missing;
    target = aim.pixel;
  }
  const engine::Vec2 from = pointer_;
  // The target is aimed at again each turn: a node may move while the pointer goes.
  const bool open = play_for(kGlideSeconds, [&](double t) {
    if (path && window_.game_running()) {
      const ClickAim aim = aim_click(window_.game(), *path);
      if (aim.found) target = aim.pixel;
    }
    pointer_ = glide_point(from, target, t);
    window_.show_pointer(pointer_, false);
  });
  if (!open) return {};
  if (path) {
    const ClickAim aim = aim_click(window_.game(), *path);
    if (!aim.found) return aim.missing;
    target = aim.pixel;
    warning = aim.warning;
  }
  pointer_ = target;
  window_.show_pointer(pointer_, true);
  window_.deliver_pointer({engine::PointerEvent::Kind::kDown, target});
  window_.deliver_pointer({engine::PointerEvent::Kind::kUp, target});
  // When the press happened on the sound device's clock: what the press plays
  // is heard from this frame on, so a recording of the device can be checked
  // against it without trusting the wall clock.
  const sdl::SdlAudio& sound = window_.sdl_audio();
  if (!sound.silent()) {
    window_.game().log().info("autoplay: press at " + options_.script + ":" + std::to_string(line_) +
                              ", sound frame " + std::to_string(sound.frames_mixed()) + " at " +
                              std::to_string(sound.device_rate()) + " Hz");
  }
  double played = 0.0;
  if (!turn(played)) return {};
  if (!play_for(kPressSeconds, [](double) {})) return {};
  window_.show_pointer(pointer_, false);
  return {};
}

int Autoplay::play(const std::vector<ScriptCommand>& commands) {
  for (const ScriptCommand& command : commands) {
    line_ = command.line;
    const ScriptOutcome outcome = executor_.execute(command);
    if (closed_) {
      out_ << "autoplay: the window was closed at " << options_.script << ":" << command.line << "\n";
      return kExitOk;
    }
    if (outcome.code != kExitOk) {
      executor_.report(command.line, outcome.message);
      return outcome.code;
    }
  }
  return kExitOk;
}

void Autoplay::hand_over() {
  window_.show_pointer(std::nullopt, false);
  window_.ignore_player_pointer(false);
  clock_.set_speed(1.0);
  double played = 0.0;
  while (turn(played)) {
  }
}

}  // namespace

int run_autoplay(const Options& options, std::ostream& out, std::ostream& err) {
  // The whole script is checked before the window opens.
  std::optional<std::vector<ScriptCommand>> script = read_script_file(options.script, err);
  if (!script) return kExitUsage;
  std::vector<ScriptCommand>& commands = *script;

  // Never the player's own save: a folder of its own unless one is named.
  std::optional<TemporaryFolder> temporary;
  Options window_options = options;
  if (window_options.data_dir.empty()) {
    temporary.emplace();
    if (temporary->path.empty()) {
      err << "escape: cannot make a temporary data folder\n";
      return kExitUsage;
    }
    window_options.data_dir = temporary->path;
  }
  if (!engine::make_dirs(window_options.data_dir)) {
    err << "escape: cannot create the data folder " << window_options.data_dir << "\n";
    return kExitUsage;
  }

  int code = kExitOk;
  {
    WindowGame window(window_options);
    std::string open_error;
    if (!window.open(open_error)) {
      err << "escape: " << open_error << "; run `escape --headless --script FILE` to play without a window\n";
      return kExitFailed;
    }
    Autoplay autoplay(window, window_options, window_options.data_dir, out, err);
    if (!autoplay.launch(open_error)) {
      err << "escape: " << open_error << "\n";
      return kExitUsage;
    }
    out << "autoplay: " << options.script << " at speed " << options.autoplay_speed << ", data in "
        << window_options.data_dir << "\n"
        << std::flush;
    code = autoplay.play(commands);
    if (code == kExitOk && !autoplay.closed()) {
      out << "autoplay: the script ended in scene \"" << window.game().scenes().active_scene() << "\"";
      if (options.autoplay_exit) {
        out << "\n" << std::flush;
      } else {
        out << "; the game is yours (close the window to quit)\n" << std::flush;
        autoplay.hand_over();
      }
    }
  }
  return code;
}

}  // namespace app
