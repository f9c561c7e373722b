// The app controller: one live instance across scenes and relaunches, sound
// effects by index (overlapping one-shots, mute, bad indices) and the delayed
// effect. Needs the test engine, its recorded audio and the fixture level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/test_engine.h"
#include "audio/Volume.h"
#include "engine/elements.h"
#include "engine/log.h"
#include "engine/node.h"
#include "game/classes.h"

namespace {

using game::Volume;
using headless::AudioEvent;

const char* kLevelAssets = ESCAPE_SOURCE_DIR "/tests/fixtures/level/assets";

class VolumeTest : public ::testing::Test {
 protected:
  VolumeTest() {
    game::register_game_classes();
    EXPECT_TRUE(te_.engine->start("level"));
    te_.step();
    volume_ = Volume::volume.get();
    te_.audio.clear();
    te_.engine->log().clear_lines();
  }

  std::vector<AudioEvent> one_shots() const {
    std::vector<AudioEvent> out;
    for (const auto& e : te_.audio.events()) {
      if (e.kind == AudioEvent::Kind::kOneShot) out.push_back(e);
    }
    return out;
  }
  int error_count() const {
    int n = 0;
    for (const auto& line : te_.engine->log().lines()) n += line.level == engine::Log::Level::kError;
    return n;
  }

  TestEngine te_{kLevelAssets};
  Volume* volume_ = nullptr;
};

TEST_F(VolumeTest, FirstControllerSurvivesAndALaterCopyRemovesItsOwnNode) {
  ASSERT_NE(volume_, nullptr);
  EXPECT_TRUE(volume_->node()->survives_scene_change());
  // The controller's fixed step counts idle time up and mirrors "level", so the
  // values a fresh copy would reset are set where the fixed step keeps them.
  volume_->time = 42.0f;
  te_.engine->prefs().set_int("level", 3);
  volume_->FocusStatus = 1;

  // Entering the scene again brings a second AppController along.
  ASSERT_TRUE(te_.engine->scenes().load("level"));
  te_.step();
  te_.step();
  EXPECT_EQ(Volume::volume.get(), volume_);
  EXPECT_FALSE(volume_->is_destroyed());
  EXPECT_GE(volume_->time, 42.0f);  // kept and counting on, not back at 0
  EXPECT_EQ(volume_->level, 3);
  EXPECT_EQ(volume_->FocusStatus, 1);
  int controllers = 0;
  for (const auto& root : te_.engine->tree().roots()) {
    controllers += !root->is_destroyed() && root->get<Volume>() != nullptr;
  }
  EXPECT_EQ(controllers, 1);
}

TEST(VolumeRelaunch, ARelaunchStartsWithANewLiveController) {
  game::register_game_classes();
  {
    TestEngine first(kLevelAssets);
    ASSERT_TRUE(first.engine->start("level"));
    ASSERT_TRUE(Volume::volume);
  }
  EXPECT_FALSE(Volume::volume) << "the old controller is gone with its app";
  TestEngine second(kLevelAssets);
  ASSERT_TRUE(second.engine->start("level"));
  ASSERT_TRUE(Volume::volume);
  EXPECT_FALSE(Volume::volume->is_destroyed());
}

TEST_F(VolumeTest, SoundEffectsPlayAsOverlappingOneShotsOnTheEffectPlayer) {
  volume_->OnSound(5);
  volume_->OnSound(0);
  const auto shots = one_shots();
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(shots[0].clip, "success");
  EXPECT_EQ(shots[1].clip, "click");
  for (const auto& e : shots) EXPECT_EQ(e.player, "AppController");
  for (const auto& e : te_.audio.events()) {
    EXPECT_NE(e.kind, AudioEvent::Kind::kStop) << "the second effect must not cut off the first";
  }
  EXPECT_EQ(error_count(), 0) << "an index with a clip is no misuse";
}

TEST_F(VolumeTest, MutedEffectPlayerPlaysSilently) {
  volume_->sound->set_mute(true);
  volume_->OnSound(1);
  const auto shots = one_shots();
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_TRUE(shots[0].muted);
}

TEST_F(VolumeTest, IndexWithoutAClipPlaysNothingAndLogsOnce) {
  volume_->oun[3] = nullptr;
  for (int index : {-1, 3, 6, 1000}) {
    SCOPED_TRACE(index);
    te_.engine->log().clear_lines();
    volume_->OnSound(index);
    EXPECT_TRUE(one_shots().empty());
    EXPECT_EQ(error_count(), 1);
  }
}

TEST_F(VolumeTest, OnDelayPlaysEffectFiveAfterSixTenthsOfASecond) {
  te_.click("Root/Room/Bell");
  const double pressed = te_.engine->time().game_time;  // the press ran in this frame
  te_.run_for(0.5);
  EXPECT_TRUE(one_shots().empty());
  te_.run_for(0.2);
  const auto shots = one_shots();
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].clip, "success");
  // Routines wake in the first frame at or past their time.
  EXPECT_GE(shots[0].game_time - pressed, 0.6 - 1e-6);
  EXPECT_LE(shots[0].game_time - pressed, 0.6 + 1.0 / 60.0 + 1e-6);
}

TEST_F(VolumeTest, DelayedEffectStopsWithTheControllersNode) {
  volume_->OnDelay();
  te_.run_for(0.3);
  volume_->node()->set_active(false);
  te_.run_for(1.0);
  EXPECT_TRUE(one_shots().empty());
}

}  // namespace
