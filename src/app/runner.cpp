// The script runner on a headless session: the session as a script host (a
// virtual clock that moves only when the script says so), where a click lands,
// and the `--headless --script` mode. The words are in runner_words.cpp, the
// commands in runner_commands.cpp, the expect forms in runner_expect.cpp.
#include "app/runner.h"

#include <ostream>

#include "app/app_session.h"
#include "app/options.h"
#include "app/quit_signals.h"
#include "app/runner_table.h"
#include "engine/elements.h"
#include "engine/engine.h"
#include "engine/nearest.h"
#include "engine/node.h"

namespace app {

namespace script {

// "no node at PATH", with the nearest names where the path leaves the tree: the
// children of the deepest node on the path that is there (or the tree's roots).
std::string no_node_at(engine::Engine& engine, const std::string& path) {
  // For "Room/Desk/Lamp" where only "Room" exists, the loop tries "Room/Desk", then "Room", and
  // stops with `cut` at the slash after "Room".
  const engine::Node* parent = nullptr;
  std::size_t cut = path.rfind('/');
  // Shortens the path by one step at a time. A slash at position 0 ends the search, as the part
  // before it would be empty.
  while (cut != std::string::npos && cut > 0) {
    parent = engine.tree().find(path.substr(0, cut));
    if (parent) break;
    cut = path.rfind('/', cut - 1);
  }
  // With "Room" found, the prefix is "Room/", the rest is "Desk/Lamp" and the step to look up is
  // "Desk". With no ancestor found the prefix is empty and the step is the first name of the path.
  const std::string prefix = parent ? path.substr(0, cut + 1) : std::string();
  const std::string rest = path.substr(prefix.size());
  const std::string step = rest.substr(0, rest.find('/'));
  std::vector<std::string> names;
  if (parent) {
    for (int i = 0; i < parent->child_count(); ++i) names.push_back(parent->child(i)->name());
  } else {
    for (const auto& root : engine.tree().roots()) names.push_back(root->name());
  }
  std::vector<std::string> close = engine::nearest_names(step, names);
  // The prefix is put back so that a suggestion is a full path, ready to paste into the script.
  for (std::string& name : close) name = prefix + name;
  return "no node at " + path + engine::did_you_mean(close);
}

}  // namespace script

using script::no_node_at;

// The headless session as a script host: a virtual clock that moves only when
// the script says so.
class Runner::SessionHost : public ScriptHost {
 public:
  // Keeps only a reference: the session must outlive this host and the Runner that owns it.
  explicit SessionHost(AppSession& session) : session_(session) {}

  engine::Engine& engine() override { return session_.engine(); }
  std::string data_dir() const override { return session_.data_dir(); }
  std::vector<SoundRecord> sounds() const override { return session_.sounds(); }
  std::vector<std::string> opened_urls() const override { return session_.opened_urls(); }
  std::vector<engine::Log::Line> log_lines() const override { return session_.log_lines(); }

  bool paused() const override { return session_.paused(); }
  void set_paused(bool paused) override { session_.set_paused(paused); }
  std::string click(const std::string* path, engine::Vec2 pixel, std::string& warning) override {
    if (path) {
      const ClickAim aim = aim_click(session_.engine(), *path);
      if (!aim.found) return aim.missing;
      pixel = aim.pixel;
      warning = aim.warning;
    }
    session_.engine().input().push({engine::PointerEvent::Kind::kDown, pixel});
    session_.engine().input().push({engine::PointerEvent::Kind::kUp, pixel});
    session_.run_frame(kFrameSeconds);
    return {};
  }
  void wait(double seconds) override {
    if (session_.paused()) {
      // In the background no frame runs, but real time goes on.
      session_.clock().advance(seconds);
    } else {
      run_frames_for(seconds);
    }
  }
  void frames(long long n) override {
    for (long long i = 0; i < n; ++i) session_.run_frame(kFrameSeconds);
  }
  bool relaunch(std::string& error) override { return session_.relaunch(error); }
  void set_offline(bool offline) override { session_.set_offline(offline); }
  void set_screen(engine::Vec2 size) override { session_.set_screen_size(size); }
  std::string ad(const std::string& event) override {
    session_.ads().inject(event);
    return {};
  }
  bool screenshot(const std::string& file, std::string& error) override {
    const ScreenshotWriter& write = session_.options().screenshot;
    if (!write) {
      error = "this program draws nothing (it has no window back end); use `escape`";
      return false;
    }
    return write(session_.engine(), file, &error);
  }
  void clear_sounds() override { session_.clear_sounds(); }

 private:
  void run_frames_for(double seconds) {
    // Whole frames at 60 a second, the last one shortened so the clock lands
    // exactly on start + seconds. Steps are taken from fixed targets rather than
    // summed, so rounding never piles up over a long wait.
    if (seconds <= 0.0) return;
    // For a wait of 0.04 the targets lie at about 0.0167 and 0.0333 after the start; the third,
    // 0.05, is past the end, so the last frame covers the remaining 0.0067.
    const double start = session_.clock().now();
    const double target = start + seconds;
    for (long long k = 1;; ++k) {
      const double next = start + static_cast<double>(k) * kFrameSeconds;
      // The margin absorbs rounding. Without it, a target falling a hair short of the end would be
      // run as a full frame and leave a last one of almost no length.
      if (next >= target - 1e-9) break;
      // Measured from the clock's present reading, so a small error in one step is made up by the
      // next.
      session_.run_frame(next - session_.clock().now());
    }
    // Runs for any wait above 0, so even one much shorter than a frame gives the game one update.
    session_.run_frame(target - session_.clock().now());
  }

  // Not owned.
  AppSession& session_;
};

// The executor receives a reference to the host, so host_ has to be declared before executor_ in
// the class: members are built in the order of their declaration, whatever the order written here.
Runner::Runner(AppSession& session, std::string script_name, std::ostream& out, std::ostream& err)
    : host_(std::make_unique<SessionHost>(session)), executor_(*host_, std::move(script_name), out, err) {}

// Defined here because SessionHost is complete only in this file, and destroying the unique_ptr
// needs the complete type.
Runner::~Runner() = default;

// A script with a mistake runs none of its commands: the message goes out with its line number and
// the result is kExitUsage.
int Runner::run_text(std::string_view text) {
  std::vector<ScriptCommand> commands;
  ScriptError error;
  if (!parse_script(text, commands, error)) {
    executor_.report(error.line, error.message);
    return kExitUsage;
  }
  return run(commands);
}

int Runner::run(const std::vector<ScriptCommand>& commands) {
  for (const ScriptCommand& command : commands) {
    if (quit_signalled()) {
      executor_.report(command.line, "stopped by signal " + std::to_string(quit_signal()) +
                                         " before this line; the game quits as a closed window does");
      return kExitFailed;
    }
    const ScriptOutcome outcome = executor_.execute(command);
    if (outcome.code != kExitOk) {
      executor_.report(command.line, outcome.message);
      return outcome.code;
    }
  }
  return kExitOk;
}

namespace {

// Why a node's press reaches no button: the node itself, or what covers it.
std::string why_no_button(engine::Engine& engine, const engine::Node& node, const engine::Button* own,
                          engine::Vec2 pixel) {
  if (!node.active_in_hierarchy()) {
    const engine::Node* off = &node;
    while (off->active_self() && off->parent()) off = off->parent();
    return off == &node ? ": the node is hidden" : ": the node is hidden (" + off->path() + " is off)";
  }
  if (own && !own->enabled()) return ": its button is disabled";
  if (!own) {
    const engine::Node* above = node.parent();
    while (above && !above->get<engine::Button>()) above = above->parent();
    if (!above) return ": neither the node nor a node above it has a button";
  }
  // A picture drawn over the point takes the press even without a button.
  const engine::Node* cover = engine.node_at(pixel);
  if (cover && cover != &node) return ": " + cover->path() + " is drawn over the point and has no button";
  return ": something drawn over the point has no button";
}

}  // namespace

ClickAim aim_click(engine::Engine& engine, const std::string& path) {
  ClickAim aim;
  engine::Node* node = engine.tree().find(path);
  if (!node) {
    aim.missing = no_node_at(engine, path);
    return aim;
  }
  aim.found = true;
  aim.pixel = engine.screen_position(*node);
  // Who will take the press, named before the frame: the click may destroy it.
  const engine::Button* own = node->get<engine::Button>();
  const engine::Button* taker = engine.button_at(aim.pixel);
  // A node without a button of its own (an icon) passes its clicks to the
  // button above it: that is the click the script meant.
  bool meant = taker == own;
  for (const engine::Node* n = node->parent(); !own && taker && n && !meant; n = n->parent()) {
    meant = taker->node() == n;
  }
  if (!taker) {
    aim.warning = "no button took the click" + why_no_button(engine, *node, own, aim.pixel);
  } else if (!meant) {
    aim.warning = "taken by " + (taker->node() ? taker->node()->path() : std::string());
  }
  return aim;
}

int run_script_file(const Options& options, const ScreenshotWriter& screenshot, std::ostream& out,
                    std::ostream& err) {
  const std::optional<std::vector<ScriptCommand>> script = read_script_file(options.script, err);
  if (!script) return kExitUsage;
  const std::vector<ScriptCommand>& commands = *script;

  SessionOptions session_options;
  static_cast<engine::LaunchSettings&>(session_options) = launch_settings(options);
  session_options.screenshot = screenshot;
  // The session quits the way the window does when asked to by a signal.
  catch_quit_signals();
  AppSession session(session_options);
  std::string launch_error;
  if (!session.launch(launch_error)) {
    err << "escape: " << launch_error << "\n";
    return kExitUsage;
  }
  Runner runner(session, options.script, out, err);
  return runner.run(commands);
}

}  // namespace app
