// The explorer's walks and the `escape explore` mode. Needs the app session, the
// runner and the finisher.
#include "app/explore.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <system_error>

#include "app/app_session.h"
#include "app/options.h"
#include "engine/elements.h"
#include "engine/engine.h"
#include "engine/launch.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/scene_tree.h"
#include "hints/Hints.h"
#include "persistence/JsonArchiveControl.h"

namespace app {

// The seed drives the random rolls and, by being odd or even, how `finish` ends the level when
// there is no finish script. `play` is used throughout the walk and must outlive it.
ExploreWalk::ExploreWalk(ExplorePlay& play, std::string level_scene, unsigned seed, int steps,
                         std::vector<ScriptCommand> finish)
    : play_(play),
      level_scene_(std::move(level_scene)),
      finish_(std::move(finish)),
      random_(seed),
      steps_(steps),
      seed_(seed) {}

// True when the run's exit code is 0. On failure, read `play_.said()` before running another
// script, which may replace the text.
bool ExploreWalk::script(const std::string& text) { return play_.run(text) == 0; }

bool ExploreWalk::in_level() { return play_.engine().scenes().active_scene() == level_scene_; }

// Returns "" when the walk got through, otherwise the report from `found`. Random steps come
// first, then an attempt to finish the level from wherever they led; the first trouble ends the
// walk.
std::string ExploreWalk::run() {
  if (!script("ad house\nwait 0.1\n")) return found("the first scene does not start: " + play_.said());
  for (step_ = 1; step_ <= steps_; ++step_) {
    // Rolls run from 0 to 99: 0 and 1 relaunch (2%), 2 to 5 wait (4%), and 6 to 99 press something
    // (94%).
    const int roll = std::uniform_int_distribution<int>(0, 99)(random_);
    std::string what;
    if (roll < 2) {
      note("relaunch");
      what = relaunch();
    } else if (roll < 6) {
      note("wait 0.5");
      if (!script("wait 0.5\n")) what = "a wait failed: " + play_.said();
    } else {
      what = press_something();
    }
    // A later check runs only if the earlier ones found nothing, so the report gives the first
    // trouble. `errors_logged` also empties the log, which ties an error to the step that caused
    // it.
    if (what.empty()) what = errors_logged();
    if (what.empty()) what = after_step();
    if (!what.empty()) return found(what);
  }
  // The loop leaves `step_` one too high: after 40 steps, a report from the finish would say
  // "after step 41 of 40".
  step_ = steps_;
  // A scene change the last press started lands first.
  if (!script("wait 1.5\n")) return found("a wait failed: " + play_.said());
  if (std::string what = finish(); !what.empty()) return found(what);
  if (std::string what = errors_logged(); !what.empty()) return found("while finishing: " + what);
  return {};
}

// The state is taken first, because the attempt changes it and the report must show where the walk
// got stuck. A given finish script is used for any seed; without one, odd seeds follow the hints
// and even seeds run the puzzles' steps, so neighbouring seeds cover both.
std::string ExploreWalk::finish() {
  const std::string state = level_state(play_.engine());
  std::string why;
  std::string how;
  std::string said;
  if (!finish_.empty()) {
    how = "the finish script";
    std::string error;
    std::ostringstream out;
    // Commands are turned back into text and run one at a time, so a failure can name its line in
    // the finish script. Quoting and escaping keep each word whole, even with spaces or line
    // breaks in it: tap 10 20 is run as "tap" "10" "20".
    for (const ScriptCommand& command : finish_) {
      std::string text;
      for (const std::string& word : command.words) {
        std::string quoted;
        for (char c : word) {
          if (c == '"' || c == '\\') quoted += '\\';
          quoted += c == '\n' ? std::string("\\n") : std::string(1, c);
        }
        text += (text.empty() ? "" : " ") + ("\"" + quoted + "\"");
      }
      if (!script(text + "\n")) {
        why = "line " + std::to_string(command.line) + ": " + play_.said();
        break;
      }
    }
  } else if (seed_ % 2 == 1) {
    how = "following the hints";
    why = follow_hints(play_, level_scene_);
  } else {
    how = "every puzzle's steps";
    Finisher finisher(play_, level_scene_);
    if (!finisher.finish_level()) why = finisher.failure;
    said = finisher.said;
  }
  // The steps ran: the level must be over.
  if (why.empty() && !level_finished(play_.engine())) {
    why = "they ran, but the level is not over: " + level_state(play_.engine());
    if (!said.empty()) why += "\n  the steps said:\n" + said;
  }
  if (why.empty()) return {};
  return "a dead end: the level cannot be finished from here by " + how + "\n  the state: " + state + "\n  " + why;
}

std::string ExploreWalk::found(const std::string& what) {
  std::ostringstream out;
  out << "walk with seed " << seed_ << ", after step " << step_ << " of " << steps_ << ": " << what
      << "\nits presses (tap X Y, as the runner takes them):\n"
      << trail_;
  return out.str();
}

// Gathers the buttons that can be hit now and taps one, each equally likely. The hit test uses the
// same rounded point as the tap: a position of 10.6, 20.2 is tested and pressed at 11, 20. A
// button covered by another at that point is left out.
std::string ExploreWalk::press_something() {
  engine::Engine& engine = play_.engine();
  struct Target {
    std::string path;
    int x, y;
  };
  std::vector<Target> targets;
  engine.tree().for_each_node_in_draw_order([&](engine::Node& node) {
    engine::Button* button = node.get<engine::Button>();
    if (!button || !button->enabled() || !node.active_in_hierarchy()) return;
    const engine::Vec2 at = engine.screen_position(node);
    const int x = static_cast<int>(std::lround(at.x));
    const int y = static_cast<int>(std::lround(at.y));
    if (engine.button_at(engine::Vec2{static_cast<float>(x), static_cast<float>(y)}) != button) return;
    targets.push_back({node.path(), x, y});
  });
  // With nothing to press, one frame passes so the game can move on. The return also guards the
  // pick below, where size() - 1 would wrap round on an empty list.
  if (targets.empty()) {
    note("frames 1");
    return script("frames 1\n") ? "" : "a frame failed: " + play_.said();
  }
  const Target& t = targets[std::uniform_int_distribution<std::size_t>(0, targets.size() - 1)(random_)];
  const std::string tap = "tap " + std::to_string(t.x) + " " + std::to_string(t.y);
  // The path goes into the note for the reader, while the script gets the bare tap. Noting it
  // first keeps a failing press on record.
  note(tap + "    # " + t.path);
  return script(tap + "\n") ? "" : "the press on " + t.path + " failed: " + play_.said();
}

std::string ExploreWalk::relaunch() {
  // Must be read before the relaunch changes the scene. A walk that was in the level is taken back
  // into it before the next step.
  const bool was_in_level = in_level();
  std::string error;
  if (!play_.relaunch(error)) return "the relaunch failed: " + error;
  if (!script("ad house\nwait 0.1\n")) return "the first scene does not start after a relaunch: " + play_.said();
  if (!was_in_level) return {};
  Finisher finisher(play_, level_scene_);
  if (!finisher.enter_level()) return "the level cannot be entered again after a relaunch: " + finisher.failure;
  return {};
}

std::string ExploreWalk::errors_logged() {
  engine::Log& log = play_.engine().log();
  std::string lines;
  for (const auto& line : log.lines()) {
    if (line.level == engine::Log::Level::kError) lines += "  " + line.text + "\n";
  }
  // Cleared on every call, after the error texts are copied, so an error is reported once.
  log.clear_lines();
  return lines.empty() ? "" : "the game logged an error:\n" + lines;
}

// Gives one line such as "scene X; puzzles done: a; open: b; not yet open: none; in the bar:
// nothing". Without live hints the puzzle part is left out, and without an archive control or its
// bar, the last part.
std::string level_state(engine::Engine& engine) {
  std::string out = "scene " + engine.scenes().active_scene();
  if (const game::Hints* hints = live_hints(engine)) {
    std::string done, open, waiting;
    for (const game::HintPuzzle& p : hints->puzzles) {
      // Done is tested first, so a puzzle whose `done` and `open` conditions both hold is listed
      // as done.
      std::string& list = game::Hints::all_hold(p.done) ? done : game::Hints::all_hold(p.open) ? open : waiting;
      list += (list.empty() ? "" : ", ") + p.id;
    }
    out += "; puzzles done: " + (done.empty() ? "none" : done) + "; open: " + (open.empty() ? "none" : open) +
           "; not yet open: " + (waiting.empty() ? "none" : waiting);
  }
  const game::JsonArchiveControl* archive = game::JsonArchiveControl::instance.get();
  if (const engine::Node* bar = archive ? archive->prpo.get() : nullptr) {
    std::string items;
    for (const auto& child : bar->children()) {
      if (child->active_self() && child->get<engine::Image>()) items += (items.empty() ? "" : ", ") + child->name();
    }
    out += "; in the bar: " + (items.empty() ? "nothing" : items);
  }
  return out;
}

namespace {

// A headless session as the explorer's play.
class SessionPlay : public ExplorePlay {
 public:
  explicit SessionPlay(AppSession& session) : session_(session) {}
  int run(const std::string& text) override {
    // Emptied first, so `said` returns the errors of the latest run alone.
    err_.str("");
    std::ostringstream out;
    Runner runner(session_, "explore", out, err_);
    return runner.run_text(text);
  }
  std::string said() const override { return err_.str(); }
  // Uses streams of its own, so a failed expectation does not disturb what `said` returns.
  bool holds(const std::string& expectation) override {
    std::ostringstream out, err;
    Runner runner(session_, "check", out, err);
    return runner.run_text("expect " + expectation + "\n") == kExitOk;
  }
  engine::Engine& engine() override { return session_.engine(); }
  bool relaunch(std::string& error) override { return session_.relaunch(error); }

 private:
  AppSession& session_;
  std::ostringstream err_;
};

}  // namespace

// A walk that finds something is counted and the next one still runs, ending in kExitFailed. An
// unreadable finish script, a folder that cannot be made or a failed launch stops the run at once
// with kExitUsage.
int run_explore(const Options& options, const ExploreSettings& settings, std::ostream& out, std::ostream& err) {
  std::vector<ScriptCommand> finish;
  if (!settings.finish_script.empty()) {
    const std::optional<std::vector<ScriptCommand>> script = read_script_file(settings.finish_script, err);
    if (!script) return kExitUsage;
    finish = *script;
  }
  int found = 0;
  for (int w = 0; w < settings.walks; ++w) {
    // A data folder of its own for each walk: a new phone.
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    // Seeds count up from settings.seed: seed 7 with 3 walks uses 7, 8 and 9, so the third can be
    // repeated alone with seed 9. mkdtemp needs the six X's at the end and overwrites them in
    // place, so `folder` then holds the real name.
    std::string folder = (base / ("escape-explore-" + std::to_string(settings.seed + static_cast<unsigned>(w)) +
                                  "-XXXXXX")).string();
    if (!::mkdtemp(folder.data())) {
      err << "escape: cannot make a data folder in " << base.string() << "\n";
      return kExitUsage;
    }
    SessionOptions session_options;
    static_cast<engine::LaunchSettings&>(session_options) = launch_settings(options);
    session_options.data_dir = folder;
    session_options.echo_log = false;
    int result = kExitOk;
    {
      // The enclosing block destroys the session before its folder is removed. A failed launch
      // sets `result` instead of returning, so the folder is removed on that path too.
      AppSession session(session_options);
      std::string error;
      if (!session.launch(error)) {
        err << "escape: " << error << "\n";
        result = kExitUsage;
      } else {
        SessionPlay play(session);
        const unsigned seed = settings.seed + static_cast<unsigned>(w);
        ExploreWalk walk(play, settings.level_scene, seed, settings.steps, finish);
        const std::string what = walk.run();
        out << "walk " << (w + 1) << " of " << settings.walks << " (seed " << seed << "): "
            << (what.empty() ? "finished" : "found something") << "\n";
        if (!what.empty()) {
          err << what;
          ++found;
        }
      }
    }
    std::filesystem::remove_all(folder, ec);
    if (result != kExitOk) return result;
  }
  return found == 0 ? kExitOk : kExitFailed;
}

}  // namespace app
