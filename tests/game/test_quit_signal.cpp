// The terminate signal during a scripted walk: no frame runs after it, the script
// stops at its next line, and the game quits as a closed window does, so the
// level's capture at quit keeps what showed after the last press. Needs the app
// session, the runner and the shipped level.
#include <gtest/gtest.h>

#include <csignal>
#include <sstream>
#include <string>

#include "app/app_session.h"
#include "app/quit_signals.h"
#include "app/runner.h"
#include "level/level_play.h"
#include "support/test_session.h"

namespace {

// Puts the default handlers back whatever the test does: a test binary that
// ignored a terminate signal would outlive its time limit.
struct QuitSignalsCaught {
  QuitSignalsCaught() {
    app::testing::forget_quit_signal();
    app::catch_quit_signals();
  }
  ~QuitSignalsCaught() {
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
    app::testing::forget_quit_signal();
  }
};

int run(app::AppSession& session, const std::string& text, std::string* complaints = nullptr) {
  std::ostringstream out, err;
  app::Runner runner(session, "walk", out, err);
  const int code = runner.run_text(text);
  if (complaints) *complaints = err.str();
  return code;
}

TEST(QuitSignal, TheTerminateSignalQuitsTheWalkTheWayClosingTheWindowDoes) {
  for (const int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGINT");
    QuitSignalsCaught caught;
    testing_support::TempFolder folder("escape-quit-signal");
    auto session = testing_support::launch_session(level_play::kAssets, "start", folder.path());
    // The drawer's last arrow, 0.1 s before the signal: its opening (0.7 s)
    // finishes on the way out, and the quit saves the drawer open.
    ASSERT_EQ(run(*session,
                  "click Canvas/Title/NewGame\nclick Canvas/Confirm/Yes\nwait 1.2\n"
                  "click Canvas/Root/Intro/Next\nclick Canvas/Root/Intro/Next\nclick Canvas/Root/Intro/Next\n"
                  "wait 1.2\nclick Canvas/Root/Nav/Right\nclick Canvas/Root/Nav/Right\n"
                  "click Canvas/Root/Walls/Wall2/LampSwitch\nclick Canvas/Root/Walls/Wall2/DrawerClosed\n"
                  "click Canvas/Root/Views/DrawerView/Arrow0\nclick Canvas/Root/Views/DrawerView/Arrow0\n"
                  "click Canvas/Root/Views/DrawerView/Arrow1\nclick Canvas/Root/Views/DrawerView/Arrow2\n"
                  "click Canvas/Root/Views/DrawerView/Arrow2\nclick Canvas/Root/Views/DrawerView/Arrow2\n"
                  "wait 0.1\nexpect active Canvas/Root/Walls/Wall2/DrawerOpen false\n"),
              0);

    std::raise(signal);
    const double clock_before = session->clock().now();
    std::string complaints;
    EXPECT_EQ(run(*session, "wait 3600\nclick Canvas/Root/Walls/Wall2/Screwdriver\n", &complaints),
              app::kExitFailed);
    EXPECT_NE(complaints.find("walk:1: stopped by signal " + std::to_string(signal)), std::string::npos)
        << complaints;
    EXPECT_EQ(session->clock().now(), clock_before) << "no frame runs after the signal";
    session->quit();

    app::testing::forget_quit_signal();
    auto next = testing_support::launch_session(level_play::kAssets, "start", folder.path());
    EXPECT_EQ(run(*next, "click Canvas/Title/Continue\nwait 1.2\nexpect scene level\n"
                         "expect active Canvas/Root/Walls/Wall2/DrawerOpen true\n"
                         "expect key save0 0\n"),
              0);
  }
}

}  // namespace
