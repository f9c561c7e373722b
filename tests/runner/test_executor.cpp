// The one executor of script commands, on a host that only records what it is
// asked: what the runner and autoplay share (argument handling, pause checks,
// warnings, log lines) is done once, before or instead of the host's work.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "app/runner.h"

namespace {

class RecordingHost : public app::ScriptHost {
 public:
  // No script here may use a command that needs the engine, since that would end the whole test
  // program.
  engine::Engine& engine() override { std::abort(); }
  std::string data_dir() const override { return "."; }
  std::vector<app::SoundRecord> sounds() const override { return {}; }
  std::vector<std::string> opened_urls() const override { return {}; }
  std::vector<engine::Log::Line> log_lines() const override { return {}; }

  bool paused() const override { return paused_; }
  // Recorded even when nothing changes, so the empty list for a lone "resume" shows that the
  // executor refused it before calling.
  void set_paused(bool paused) override {
    paused_ = paused;
    calls.push_back(paused ? "pause" : "resume");
  }
  // A null path means a click at a pixel and is recorded as "-". The returned text is an error
  // that stops the script, while the warning is only reported: "Gone" fails unrecorded, "Covered"
  // is recorded and carries on.
  std::string click(const std::string* path, engine::Vec2 pixel, std::string& warning) override {
    if (path && *path == "Gone") return "no node at Gone";
    if (path && *path == "Covered") warning = "taken by Cover";
    std::ostringstream s;
    s << "click " << (path ? *path : "-") << " " << pixel.x << " " << pixel.y;
    calls.push_back(s.str());
    return {};
  }
  void wait(double seconds) override { calls.push_back("wait " + std::to_string(seconds)); }
  void frames(long long n) override { calls.push_back("frames " + std::to_string(n)); }
  bool relaunch(std::string&) override {
    calls.push_back("relaunch");
    return true;
  }
  void set_offline(bool offline) override { calls.push_back(offline ? "offline" : "online"); }
  void set_screen(engine::Vec2 size) override {
    calls.push_back("screen " + std::to_string(static_cast<int>(size.x)) + "x" +
                    std::to_string(static_cast<int>(size.y)));
  }
  // The returned text is a remark, not a failure: the "banner_loaded" row expects it on the error
  // stream with a good exit code.
  std::string ad(const std::string& event) override {
    calls.push_back("ad " + event);
    return event == "banner_loaded" ? "skipped" : "";
  }
  bool screenshot(const std::string&, std::string&) override { return true; }
  void clear_sounds() override { calls.push_back("clear-sounds"); }

  std::vector<std::string> calls;

 private:
  bool paused_ = false;
};

TEST(ScriptExecutor, HandsEachCommandToItsHostAndChecksWhatTheyShare) {
  struct Case {
    std::string script;
    std::vector<std::string> calls;
    int code;
    std::string out;
    std::string err;
  };
  const std::vector<Case> cases = {
      {"click Root/A\ntap 10 20", {"click Root/A 0 0", "click - 10 20"}, app::kExitOk, "", ""},
      {"click Covered", {"click Covered 0 0"}, app::kExitOk, "", "t:1: click Covered: taken by Cover\n"},
      {"click Gone\nframes 1", {}, app::kExitUsage, "", "t:1: click: no node at Gone\n"},
      // Nothing that needs a frame reaches the host while the app is paused.
      {"pause\nwait 2\nclick Root/A", {"pause", "wait 2.000000"}, app::kExitUsage, "",
       "t:3: click: the app is paused (resume first)\n"},
      {"pause\nframes 3", {"pause"}, app::kExitUsage, "", "t:2: frames: the app is paused (resume first)\n"},
      {"resume", {}, app::kExitUsage, "", "t:1: resume: the app is not paused\n"},
      {"pause\nresume\nframes 3", {"pause", "resume", "frames 3"}, app::kExitOk, "", ""},
      {"offline on\noffline off\nscreen 1080 1920\nrelaunch\nclear-sounds",
       {"offline", "online", "screen 1080x1920", "relaunch", "clear-sounds"}, app::kExitOk, "", ""},
      {"ad banner_loaded\nlog two words", {"ad banner_loaded"}, app::kExitOk, "two words\n",
       "t:1: ad banner_loaded: skipped\n"},
  };
  for (const Case& c : cases) {
    RecordingHost host;
    std::ostringstream out, err;
    app::ScriptExecutor executor(host, "t", out, err);
    std::vector<app::ScriptCommand> commands;
    app::ScriptError error;
    ASSERT_TRUE(app::parse_script(c.script, commands, error)) << error.message;
    int code = app::kExitOk;
    for (const app::ScriptCommand& command : commands) {
      const app::ScriptOutcome outcome = executor.execute(command);
      // The loop stops at the first failure, as the "Gone" row needs: its "frames 1" must never be
      // recorded. Only failures are reported here, so warnings must already have been written by
      // execute().
      if (outcome.code != app::kExitOk) {
        executor.report(command.line, outcome.message);
        code = outcome.code;
        break;
      }
    }
    // Compares the order as well as the contents, so a call made too early or twice fails.
    EXPECT_EQ(host.calls, c.calls) << c.script;
    EXPECT_EQ(code, c.code) << c.script;
    EXPECT_EQ(out.str(), c.out) << c.script;
    EXPECT_EQ(err.str(), c.err) << c.script;
  }
}

}  // namespace
