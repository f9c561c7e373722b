// What the first entry into the level costs in a fresh process: the shipped
// game on the headless back end, its frames paced at 60 a second as the
// window's are, the title up for a few frames, then the Continue press; the
// entry is the frame that switches the level in and the level's first frame,
// what the player waits for once the transition's clip is over. Once with the
// window's drawing list built (its pictures read as they are first drawn, or
// ahead while the title is up), once with nothing drawn (the engine's and the
// game's own work). Work moved off the entry shows in the longest frame from
// the title's second frame to the switch, which must keep a 60 fps frame.
// Each sample is a process of its own: this program run again with
// --first-level-entry [pictures].
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/elements.h"
#include "engine/engine.h"
#include "engine/launch.h"
#include "engine/node.h"
#include "engine/scenes.h"
#include "game/classes.h"
#include "platform/headless/headless.h"
#include "platform/sdl/font.h"
#include "platform/sdl/sdl_renderer.h"
#include "list_only.h"
#include "summary.h"

extern char** environ;

namespace bench {

namespace {

namespace fs = std::filesystem;

const fs::path kShippedAssets = fs::path(__FILE__).parent_path().parent_path() / "assets";

double now_ms() {
  return std::chrono::duration<double, std::milli>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}


}  // namespace

// The child's part: prints the milliseconds of the entry and of the longest
// frame before it, or a negative entry.
int first_level_entry(bool pictures) {
  std::string data = (fs::temp_directory_path() / "escape-bench-entry-XXXXXX").string();
  if (!::mkdtemp(data.data())) return 1;
  double entry = -1.0;
  double longest = 0.0;
  {
    headless::VirtualClock clock;
    headless::RecordingAudio audio;
    headless::HeadlessDevice device{data};
    device.set_screen_size({1280.0f, 720.0f});
    SoftwareList drawing{1280, 720, kShippedAssets.string()};
    game::register_game_classes();
    engine::LaunchSettings settings;
    settings.asset_dir = kShippedAssets.string();
    settings.data_dir = data;
    settings.echo_log = false;
    engine::Platform platform;
    platform.clock = &clock;
    platform.audio = &audio;
    platform.device = &device;
    platform.renderer = pictures ? &drawing.list : nullptr;
    std::string error;
    std::unique_ptr<engine::Engine> game = engine::launch(settings, platform, error);
    // A frame every 1/60 s of real time, as the window holds them; the
    // milliseconds of its work.
    auto next = std::chrono::steady_clock::now();
    const auto frame = [&] {
      std::this_thread::sleep_until(next);
      next = std::chrono::steady_clock::now() + std::chrono::microseconds(16667);
      const double t0 = now_ms();
      clock.advance(1.0 / 60.0);
      game->frame();
      return now_ms() - t0;
    };
    engine::Node* press = game ? game->tree().find("Canvas/Title/Continue") : nullptr;
    engine::Button* button = press ? press->get<engine::Button>() : nullptr;
    if (button) {
      frame();  // the title's first frame (the start-up bench's)
      for (int i = 0; i < 4; ++i) longest = std::max(longest, frame());  // the title is up
      const double t0 = now_ms();
      button->click();
      game->end_event();
      double press_frame = now_ms() - t0;
      // The clip's frames, then the frame that switches the level in and the
      // level's first frame.
      for (int i = 0; i < 600 && entry < 0.0; ++i) {
        const double ms = frame() + press_frame;
        press_frame = 0.0;
        if (game->scenes().active_scene() == "level") {
          entry = ms + frame();
        } else {
          longest = std::max(longest, ms);
        }
      }
    } else {
      std::fprintf(stderr, "first level entry: %s\n",
                   game ? "no Continue button on the title" : error.c_str());
    }
  }
  std::error_code ec;
  fs::remove_all(data, ec);
  std::printf("%.3f %.3f\n", entry, longest);
  return entry < 0.0 ? 1 : 0;
}

namespace {

struct EntrySample {
  double entry = -1.0;
  double longest = 0.0;
};

EntrySample run_child(bool pictures) {
  int out[2];
  if (::pipe(out) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  char self[] = "/proc/self/exe";
  char flag[] = "--first-level-entry";
  char with[] = "pictures";
  char* argv[] = {self, flag, pictures ? with : nullptr, nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, self, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  std::string text;
  char buffer[64];
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
  ::close(out[0]);
  if (spawned != 0) return {};
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  EntrySample sample;
  if (std::sscanf(text.c_str(), "%lf %lf", &sample.entry, &sample.longest) != 2) return {};
  return sample;
}

void BM_FirstLevelEntry(benchmark::State& state) {
  std::vector<double> entries;
  std::vector<double> longest;
  for (auto _ : state) {
    const EntrySample sample = run_child(state.range(0) != 0);
    if (sample.entry < 0.0) {
      state.SkipWithError("the level could not be entered (see above)");
      return;
    }
    entries.push_back(sample.entry);
    longest.push_back(sample.longest);
  }
  std::sort(entries.begin(), entries.end());
  std::sort(longest.begin(), longest.end());
  state.counters["entry_ms"] = entries[entries.size() / 2];
  state.counters["longest_before_ms"] = longest[longest.size() / 2];
}

BENCHMARK(BM_FirstLevelEntry)->Arg(1)->Arg(0)->Iterations(9)->Unit(benchmark::kMillisecond);

const AddSummary entry_summary([](const Figures& v) {
  if (has(v, "BM_FirstLevelEntry/1.entry_ms")) {
    print_figure("first entry into the level, fresh process, with its pictures",
                 v.at("BM_FirstLevelEntry/1.entry_ms"), "ms", 8.0);
  }
  if (has(v, "BM_FirstLevelEntry/1.longest_before_ms")) {
    print_figure("  longest frame while the title is up and the clip plays",
                 v.at("BM_FirstLevelEntry/1.longest_before_ms"), "ms", 1000.0 / 60.0);
  }
  if (has(v, "BM_FirstLevelEntry/0.entry_ms")) {
    print_figure("  of which the engine and game, nothing drawn",
                 v.at("BM_FirstLevelEntry/0.entry_ms"), "ms", 8.0);
  }
});

}  // namespace

}  // namespace bench
