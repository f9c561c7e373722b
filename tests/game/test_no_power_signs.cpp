// The register and the safe say that they have no power, as the front door does:
// each view's WrongSign has a "shut" sign over the view, outside Root, like
// Canvas/DoorNoPower. A right code and a wrong one get the same answer while
// the power is off. Plays the shipped level; needs the app session and runner.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "app/app_session.h"
#include "app/runner.h"
#include "engine/elements.h"
#include "engine/engine.h"
#include "engine/node.h"
#include "puzzles/WrongSign.h"
#include "support/test_session.h"

namespace {

const char* kAssets = ESCAPE_SOURCE_DIR "/assets";
const std::string kViews = "Canvas/Root/Views/";

class NoPowerSigns : public ::testing::Test {
 protected:
  void SetUp() override {
    session_ = testing_support::launch_session(kAssets, "level", folder_.path());
    expect_shut_sign("RegisterView", "RegisterNoPower", "No power: the register is dead.");
    expect_shut_sign("SafeView", "SafeNoPower", "No power: the safe's lock is dead.");
    ASSERT_EQ(play("frames 2\nclick Canvas/Root/Intro/Next\nclick Canvas/Root/Intro/Next\n"
                   "click Canvas/Root/Intro/Next\nwait 1.2\n"),
              0);
  }
  void TearDown() override { session_.reset(); }

  // The level's own sign under Canvas, hidden until a try, is the view's shut sign.
  void expect_shut_sign(const std::string& view, const std::string& name, const std::string& text) {
    engine::SceneTree& tree = session_->engine().tree();
    engine::Node* sign = tree.find("Canvas/" + name);
    ASSERT_NE(sign, nullptr) << name;
    EXPECT_FALSE(sign->active_self()) << name;
    const auto* words = sign->get<engine::Text>();
    ASSERT_NE(words, nullptr) << name;
    EXPECT_EQ(words->text.get(), text);
    game::WrongSign* wrong = tree.find(kViews + view)->get<game::WrongSign>();
    ASSERT_NE(wrong, nullptr) << view;
    EXPECT_EQ(wrong->shut.get(), sign) << view;
  }

  int play(const std::string& script) {
    app::Runner runner(*session_, "no-power", out_, err_);
    const int code = runner.run_text(script);
    EXPECT_EQ(code, 0) << err_.str();
    return code;
  }

  testing_support::TempFolder folder_{"escape-no-power"};
  std::unique_ptr<app::AppSession> session_;
  std::ostringstream out_, err_;
};

TEST_F(NoPowerSigns, TheRegisterSaysSoForARightCodeAndAWrongOne) {
  const std::string v = kViews + "RegisterView/";
  for (const char* code : {"7315", "1111"}) {
    SCOPED_TRACE(code);
    std::string keys;
    for (const char* c = code; *c; ++c) keys += "click " + v + "Key" + *c + "\n";
    play("click Canvas/Root/Walls/Wall0/Register\n" + keys + "click " + v + "Enter\n" +
         "expect active Canvas/RegisterNoPower true\n"
         "wait 1.0\n"
         "expect active Canvas/RegisterNoPower false\n"
         "expect active " + v + "Wrong false\n"
         "expect active Canvas/Root/Walls/Wall0/CashDrawer false\n"
         "click " + v + "Clear\nclick " + v + "Back\n");
  }
}

TEST_F(NoPowerSigns, TheSafeSaysSoForARightCodeAndAWrongOne) {
  const std::string v = kViews + "SafeView/";
  auto turns = [&](int disk, int n) {
    std::string out;
    for (int k = 0; k < n; ++k) out += "click " + v + "Disk" + std::to_string(disk) + "/Turn\n";
    return out;
  };
  play("click Canvas/Root/Nav/Left\n");
  // 582, then 111: the same answer.
  for (const std::string& code : {turns(0, 5) + turns(1, 2) + turns(2, 8), turns(0, 1) + turns(1, 1) + turns(2, 1)}) {
    play("click Canvas/Root/Walls/Wall3/Safe\n" + code + "click " + v + "Handle\n" +
         "expect active Canvas/SafeNoPower true\n"
         "wait 1.0\n"
         "expect active Canvas/SafeNoPower false\n"
         "expect active " + v + "Wrong false\n"
         "expect active Canvas/Root/Walls/Wall3/SafeOpen false\n"
         "click " + v + "Back\n");
  }
}

}  // namespace
