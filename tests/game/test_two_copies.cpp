// Two copies of the game on one data folder (two windows started on one desktop):
// the second shows the save with a notice that it is not saving, and nothing it
// plays reaches the folder, so the first copy's progress comes back whole at the
// next launch. Needs the app session, the runner and the shipped level.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "app/app_session.h"
#include "app/runner.h"
#include "engine/log.h"
#include "level/level_play.h"
#include "support/other_process.h"
#include "support/test_session.h"

namespace {

constexpr const char* kNotice = "Canvas/SaveNotice/Notice";

// Runs a few lines of script on a session; a failure names the copy and the line.
void run(app::AppSession& session, const std::string& who, const std::string& text) {
  std::ostringstream out, err;
  app::Runner runner(session, who, out, err);
  ASSERT_EQ(runner.run_text(text), 0) << err.str();
}

// The same in a process with no test of its own: "" or what went wrong.
std::string run_quietly(app::AppSession& session, const std::string& who, const std::string& text) {
  std::ostringstream out, err;
  app::Runner runner(session, who, out, err);
  return runner.run_text(text) == 0 ? std::string() : err.str();
}

int error_lines(const app::AppSession& session) {
  int n = 0;
  for (const auto& line : session.log_lines()) n += line.level == engine::Log::Level::kError;
  return n;
}

// The second copy: a process of its own (the game's behaviours know one engine a
// process), started on the folder, playing `before`, then, once told to go on,
// `after` and quitting. Each part's result comes back as one line.
class SecondCopy {
 public:
  SecondCopy(const std::string& folder, const std::string& before, const std::string& after) {
    if (::pipe(go_) != 0 || ::pipe(said_) != 0) return;
    pid_ = ::fork();
    if (pid_ != 0) {
      ::close(go_[0]);
      ::close(said_[1]);
      return;
    }
    ::close(go_[1]);
    ::close(said_[0]);
    // Never the parent's sessions: their copies here must not commit anything.
    auto session = testing_support::launch_session(level_play::kAssets, "start", folder);
    std::string result = session->running() ? run_quietly(*session, "second", before) : "no launch";
    if (result.empty() && error_lines(*session) != 1) {
      result = std::to_string(error_lines(*session)) + " error lines, not one";
    }
    say(result);
    char byte = 0;
    (void)!::read(go_[0], &byte, 1);
    result = run_quietly(*session, "second", after);
    session->quit();
    say(result);
    ::_exit(0);
  }
  ~SecondCopy() { wait_for_end(); }
  void wait_for_end() {
    if (pid_ <= 0) return;
    ::close(go_[1]);
    ::close(said_[0]);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
  }
  SecondCopy(const SecondCopy&) = delete;
  SecondCopy& operator=(const SecondCopy&) = delete;

  // What the part played so far said ("" when all held).
  std::string heard() {
    std::string line;
    char c = 0;
    while (::read(said_[0], &c, 1) == 1 && c != '\0') line += c;
    return line;
  }
  void go_on() {
    const char byte = 1;
    (void)!::write(go_[1], &byte, 1);
  }

 private:
  void say(const std::string& text) {
    (void)!::write(said_[1], text.c_str(), text.size() + 1);
  }
  int go_[2] = {-1, -1};
  int said_[2] = {-1, -1};
  pid_t pid_ = -1;
};

TEST(TwoCopies, TheSecondCopyShowsTheNoticeAndNothingItPlaysReachesTheSave) {
  testing_support::TempFolder folder("escape-two-copies");
  auto first = testing_support::launch_session(level_play::kAssets, "start", folder.path());
  run(*first, "first",
      "expect active " + std::string(kNotice) + " false\n"
      "click Canvas/Title/NewGame\nclick Canvas/Confirm/Yes\nwait 1.2\n"
      "click Canvas/Root/Intro/Next\nclick Canvas/Root/Intro/Next\nclick Canvas/Root/Intro/Next\nwait 1.2\n"
      "click Canvas/Root/Nav/Right\nclick Canvas/Root/Nav/Right\n"
      "click Canvas/Root/Walls/Wall2/LampSwitch\n");

  // The second copy shows what the first had saved when it started, with the
  // notice; after the first copy quits it turns to the next wall (a press that
  // saves, in a copy that saves) and quits too.
  SecondCopy second(folder.path(),
                    "frames 1\nexpect active " + std::string(kNotice) + " true\n"
                    "click Canvas/Title/Continue\nwait 1.2\nexpect scene level\n"
                    "expect active " + std::string(kNotice) + " true\n"
                    "expect active Canvas/Root/Walls/Wall2/LampLight true\n",
                    "click Canvas/Root/Nav/Right\nframes 2\n");
  EXPECT_EQ(second.heard(), "");
  run(*first, "first", "frames 1\nexpect active " + std::string(kNotice) + " false\n");

  // The first copy takes the screwdriver and quits.
  run(*first, "first",
      "click Canvas/Root/Walls/Wall2/DrawerClosed\n"
      "click Canvas/Root/Views/DrawerView/Arrow0\nclick Canvas/Root/Views/DrawerView/Arrow0\n"
      "click Canvas/Root/Views/DrawerView/Arrow1\nclick Canvas/Root/Views/DrawerView/Arrow2\n"
      "click Canvas/Root/Views/DrawerView/Arrow2\nclick Canvas/Root/Views/DrawerView/Arrow2\nwait 0.8\n"
      "click Canvas/Root/Walls/Wall2/Screwdriver\nframes 1\nclick Canvas/CloseUp/Close\n"
      "expect key save0 1\n");
  first->quit();
  second.go_on();
  EXPECT_EQ(second.heard(), "");
  second.wait_for_end();

  auto next = testing_support::launch_session(level_play::kAssets, "start", folder.path());
  run(*next, "next",
      "expect active " + std::string(kNotice) + " false\n"
      "click Canvas/Title/Continue\nwait 1.2\nexpect scene level\n"
      "expect active Canvas/Root/Walls/Wall2/DrawerOpen true\n"
      "expect key save0 1\n");
  EXPECT_EQ(error_lines(*next), 0);
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    EXPECT_EQ(entry.path().filename().string().find(".bad-"), std::string::npos)
        << entry.path() << " was set aside";
  }
}

// A data folder that takes no write (here a small file system remounted
// read-only, in a process of its own): the saved level shows with the notice,
// nothing is set aside, and once the folder can be written the next press saves
// and the notice goes.
TEST(ReadOnlyFolder, TheSavedLevelShowsWithTheNoticeAndSavingResumesByItself) {
  testing_support::TempFolder folder("escape-read-only");
  const std::string dir = folder.path();
  const std::string result = testing_support::with_small_file_system(dir, 4096, [&]() -> std::string {
    {
      auto first = testing_support::launch_session(level_play::kAssets, "start", dir);
      std::string failed = run_quietly(*first, "first",
                                       "click Canvas/Title/NewGame\nclick Canvas/Confirm/Yes\nwait 1.2\n"
                                       "click Canvas/Root/Intro/Next\nclick Canvas/Root/Intro/Next\n"
                                       "click Canvas/Root/Intro/Next\nwait 1.2\n"
                                       "click Canvas/Root/Nav/Right\nclick Canvas/Root/Nav/Right\n"
                                       "click Canvas/Root/Walls/Wall2/LampSwitch\n");
      if (!failed.empty()) return failed;
    }
    if (!testing_support::remount_read_only(dir, true)) return "skip: cannot remount read-only";
    auto session = testing_support::launch_session(level_play::kAssets, "start", dir);
    std::string failed = run_quietly(*session, "read-only",
                                     "frames 1\nexpect active " + std::string(kNotice) + " true\n"
                                     "click Canvas/Title/Continue\nwait 1.2\nexpect scene level\n"
                                     "expect active Canvas/Root/Walls/Wall2/LampLight true\n"
                                     "expect active " + std::string(kNotice) + " true\n"
                                     "click Canvas/Root/Nav/Right\nframes 1\n"
                                     "expect active " + std::string(kNotice) + " true\n");
    if (!failed.empty()) return failed;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      if (entry.path().string().find(".bad-") != std::string::npos) return "set aside: " + entry.path().string();
    }
    if (!testing_support::remount_read_only(dir, false)) return "cannot remount writable";
    failed = run_quietly(*session, "writable",
                         "click Canvas/Root/Nav/Right\nframes 1\n"
                         "expect active " + std::string(kNotice) + " false\n");
    if (!failed.empty()) {
      for (const auto& line : session->log_lines()) failed += "\n  log: " + line.text;
      return failed;
    }
    session->quit();
    auto next = testing_support::launch_session(level_play::kAssets, "start", dir);
    return run_quietly(*next, "next",
                       "click Canvas/Title/Continue\nwait 1.2\nexpect scene level\n"
                       "expect active Canvas/Root/Walls/Wall2/LampLight true\n"
                       "expect active Canvas/Root/Walls/Wall0 true\n");
  });
  if (result.rfind("skip:", 0) == 0) GTEST_SKIP() << result;
  EXPECT_EQ(result, "");
}

}  // namespace
