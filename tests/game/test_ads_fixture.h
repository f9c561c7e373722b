// The ad fixture: the fixture level (app controller with its overlay, ad controller,
// music, level end) on the test engine with the scripted ad network. Needs gtest.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../support/test_engine.h"
#include "ads/admobdemo.h"
#include "audio/Volume.h"
#include "engine/elements.h"
#include "engine/log.h"
#include "engine/node.h"
#include "game/classes.h"
#include "ads/scripted_ads.h"

namespace ads_fixture {

inline const char* kAssets = ESCAPE_SOURCE_DIR "/tests/fixtures/ads/assets";

class AdsScene : public ::testing::Test {
 protected:
  explicit AdsScene(const std::string& scene = "level") {
    game::register_game_classes();
    EXPECT_TRUE(te_.engine->start(scene));
    te_.step();
    volume_ = game::Volume::volume.get();
    ads_ = game::admobdemo::instance.get();
    EXPECT_NE(volume_, nullptr);
    EXPECT_NE(ads_, nullptr);
  }

  engine::Node* node(const std::string& path) {
    engine::Node* n = te_.engine->tree().find(path);
    EXPECT_NE(n, nullptr) << "no node at " << path;
    return n;
  }
  bool active(const std::string& path) {
    engine::Node* n = node(path);
    return n && n->active_self();
  }
  // How often the game asked the network for `call` ("interstitial load").
  long calls(const std::string& call) const {
    return std::count(network_.calls().begin(), network_.calls().end(), call);
  }
  bool logged(const std::string& text) const {
    for (const auto& line : te_.engine->log().lines()) {
      if (line.text.find(text) != std::string::npos) return true;
    }
    return false;
  }
  long log_count(const std::string& text) const {
    long n = 0;
    for (const auto& line : te_.engine->log().lines()) n += line.text == text;
    return n;
  }
  engine::AudioPlayer* music() { return node("Music")->get<engine::AudioPlayer>(); }
  std::string scene() { return te_.engine->tree().scene_name(); }

  // An interstitial answers its load in the next frame, and shows in the one after.
  void answer_interstitial_load() {
    network_.inject("interstitial_loaded");
    te_.step();
  }

  game::ScriptedAds network_;  // first: the engine borrows it
  TestEngine te_{kAssets, false, &network_};
  game::Volume* volume_ = nullptr;
  game::admobdemo* ads_ = nullptr;
};

}  // namespace ads_fixture
