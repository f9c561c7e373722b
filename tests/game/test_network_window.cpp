// The network-error window's signal bars: one more lit every 0.5 s of real time, all
// dark after the last, frozen while disabled. Needs the test engine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/test_engine.h"
#include "ads/NetworkErrorWindow.h"
#include "engine/engine.h"
#include "engine/node.h"

namespace {

// Frames of 1/8 s: half a second is exactly four of them.
constexpr double kFrame = 0.125;

class NetworkWindow : public ::testing::Test {
 protected:
  // A window with `bars` children, added to the running scene (and so enabled).
  engine::Node* make_window(int bars, bool active = true) {
    auto window = engine::Node::create("Window");
    window->add<game::NetworkErrorWindow>();
    for (int i = 0; i < bars; ++i) {
      window->add_child(engine::Node::create("Bar" + std::to_string(i)))->set_active(i % 2 == 0);
    }
    window->set_active(active);
    return te_.engine->tree().add_root(std::move(window));
  }
  static int lit(const engine::Node& window) {
    int n = 0;
    for (const auto& bar : window.children()) n += bar->active_self();
    return n;
  }
  // How many bars are lit at each half second, starting now.
  std::vector<int> lit_every_half_second(engine::Node& window, int samples) {
    std::vector<int> out{lit(window)};
    for (int i = 1; i < samples; ++i) {
      te_.run_for(0.5, kFrame);
      out.push_back(lit(window));
    }
    return out;
  }
  TestEngine te_;
};

TEST_F(NetworkWindow, BarsLightOneByOneThenGoDarkTogether) {
  engine::Node* window = make_window(3);
  EXPECT_EQ(lit_every_half_second(*window, 6), (std::vector<int>{0, 1, 2, 3, 0, 1}));
  // The scene's own list is replaced by the node's children.
  auto* behaviour = window->get<game::NetworkErrorWindow>();
  ASSERT_EQ(behaviour->signal.size(), 3u);
  EXPECT_EQ(behaviour->signal[2].get(), window->child(2));
}

TEST_F(NetworkWindow, ASingleBarBlinks) {
  engine::Node* window = make_window(1);
  EXPECT_EQ(lit_every_half_second(*window, 5), (std::vector<int>{0, 1, 0, 1, 0}));
}

TEST_F(NetworkWindow, BarsKeepSteppingWhileGameTimeStandsStill) {
  te_.engine->time().time_scale = 0.0f;
  engine::Node* window = make_window(3);
  EXPECT_EQ(lit_every_half_second(*window, 5), (std::vector<int>{0, 1, 2, 3, 0}));
}

TEST_F(NetworkWindow, DisablingFreezesTheBarsAndEnablingStartsFromDark) {
  engine::Node* window = make_window(3);
  te_.run_for(0.75, kFrame);
  ASSERT_EQ(lit(*window), 1);
  window->set_active(false);
  te_.run_for(3.0, kFrame);
  EXPECT_EQ(lit(*window), 1);
  window->set_active(true);
  EXPECT_EQ(lit_every_half_second(*window, 3), (std::vector<int>{0, 1, 2}));
}

TEST_F(NetworkWindow, AWindowWithoutBarsLightsNothingAndKeepsRunning) {
  engine::Node* window = make_window(0);
  te_.run_for(2.0, kFrame);
  EXPECT_EQ(window->child_count(), 0);
  window->add_child(engine::Node::create("Late"))->set_active(false);
  window->set_active(false);
  window->set_active(true);
  te_.run_for(0.5, kFrame);
  EXPECT_EQ(lit(*window), 1);
}

}  // namespace
