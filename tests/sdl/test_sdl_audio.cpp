// Sound through the mixer on SDL's "dummy" audio driver (a device that plays
// into nothing), and the silent mode when there is no device at all. The clip is
// three seconds long, so nothing here ends on its own while a test runs.
#include <gtest/gtest.h>

#include <SDL_mixer.h>
#include <stdlib.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>

#include "engine/elements.h"
#include "engine/node.h"
#include "platform/sdl/sdl_audio.h"
#include "support/test_engine.h"

namespace {

const engine::AudioClip kTone{"tone", ESCAPE_SOURCE_DIR "/tests/fixtures/sdl/assets/sounds/tone.wav"};

// Sets an environment variable for the length of a test.
struct ScopedEnv {
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = getenv(name)) old_ = old;
    setenv(name, value, 1);
  }
  ~ScopedEnv() {
    if (old_.empty()) {
      unsetenv(name_);
    } else {
      setenv(name_, old_.c_str(), 1);
    }
  }
  const char* name_;
  std::string old_;
};

class SdlAudioTest : public ::testing::Test {
 protected:
  SdlAudioTest() : driver("SDL_AUDIODRIVER", "dummy") {
    music_node = engine::Node::create("Music");
    music = music_node->add<engine::AudioPlayer>();
    sound_node = engine::Node::create("Sound");
    sound = sound_node->add<engine::AudioPlayer>();
  }
  void SetUp() override {
    if (!audio.open()) GTEST_SKIP() << "SDL's dummy audio driver is not available";
  }

  ScopedEnv driver;
  TestEngine t;  // the log
  sdl::SdlAudio audio;
  std::shared_ptr<engine::Node> music_node;
  std::shared_ptr<engine::Node> sound_node;
  engine::AudioPlayer* music = nullptr;
  engine::AudioPlayer* sound = nullptr;
};

TEST_F(SdlAudioTest, OneShotsOverlapOnChannelsOfTheirOwnBesideTheMusic) {
  audio.play(*music, kTone, true);
  for (int i = 0; i < 8; ++i) audio.play_one_shot(*sound, kTone);
  std::vector<int> shots = audio.channels_of(*sound);
  EXPECT_EQ(shots.size(), 8u);
  EXPECT_EQ(std::set<int>(shots.begin(), shots.end()).size(), 8u);
  EXPECT_TRUE(audio.is_playing(*music));
  const int music_channel = audio.channels_of(*music).at(0);
  EXPECT_EQ(std::count(shots.begin(), shots.end(), music_channel), 0);

  // More than the channels made at the start: the mixer grows.
  for (int i = 0; i < sdl::SdlAudio::kChannels; ++i) audio.play_one_shot(*sound, kTone);
  EXPECT_EQ(audio.channels_of(*sound).size(), 8u + sdl::SdlAudio::kChannels);
  EXPECT_TRUE(audio.is_playing(*music));
  EXPECT_FALSE(audio.is_playing(*sound)) << "one-shots are not the player's own clip";
  EXPECT_TRUE(t.engine->log().lines().empty()) << "an opened device and a mixer that grows say nothing";
}

TEST_F(SdlAudioTest, MuteSilencesThePlayerButItsMusicKeepsRunning) {
  audio.play(*music, kTone, true);
  audio.play_one_shot(*music, kTone);
  const std::vector<int> channels = audio.channels_of(*music);
  ASSERT_EQ(channels.size(), 2u);
  for (int c : channels) EXPECT_EQ(Mix_Volume(c, -1), MIX_MAX_VOLUME);

  music->set_mute(true);  // no engine audio here: tell the output as the engine would
  audio.set_muted(*music, true);
  EXPECT_TRUE(audio.is_playing(*music));
  for (int c : channels) EXPECT_EQ(Mix_Volume(c, -1), 0);
  audio.play_one_shot(*music, kTone);  // a one-shot of a muted player is silent too
  for (int c : audio.channels_of(*music)) EXPECT_EQ(Mix_Volume(c, -1), 0);

  audio.set_muted(*music, false);
  EXPECT_EQ(audio.channels_of(*music).size(), 3u) << "muting stopped nothing";
  for (int c : audio.channels_of(*music)) EXPECT_EQ(Mix_Volume(c, -1), MIX_MAX_VOLUME);
}

TEST_F(SdlAudioTest, StopAndForgetEndEverythingThePlayerPlays) {
  audio.play(*music, kTone, true);
  audio.play_one_shot(*music, kTone);
  audio.play_one_shot(*sound, kTone);
  audio.stop(*music);
  EXPECT_FALSE(audio.is_playing(*music));
  EXPECT_TRUE(audio.channels_of(*music).empty());
  EXPECT_EQ(audio.channels_of(*sound).size(), 1u) << "another player's sound goes on";

  audio.play(*music, kTone, false);
  EXPECT_TRUE(audio.is_playing(*music));
  audio.play(*music, kTone, false);  // playing again replaces, never stacks
  EXPECT_EQ(audio.channels_of(*music).size(), 1u);

  const int channel = audio.channels_of(*sound).at(0);
  audio.forget(*sound);
  EXPECT_EQ(Mix_Playing(channel), 0);
  EXPECT_TRUE(audio.is_playing(*music));
}

// The window opens the device beside its first frame. What the game asks for
// meanwhile: its own clips start once the device is there, as they were left
// (muted, paused, stopped); the one-shots of that moment are not heard.
TEST(SdlAudioOpenedInTheBackground, OwnClipsAskedForMeanwhileStartOnceItIsOpen) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  TestEngine t;
  sdl::SdlAudio audio;
  auto node = engine::Node::create("Players");
  auto* music = node->add<engine::AudioPlayer>();
  auto* muted = node->add<engine::AudioPlayer>();
  auto* stopped = node->add<engine::AudioPlayer>();
  audio.open_in_background();
  audio.play(*music, kTone, true);
  audio.play_one_shot(*music, kTone);
  audio.play(*muted, kTone, true);
  muted->set_mute(true);
  audio.set_muted(*muted, true);
  audio.play(*stopped, kTone, false);
  audio.stop(*stopped);
  audio.pause_all(true);
  EXPECT_TRUE(audio.is_playing(*music)) << "the game cannot tell the device is not there yet";

  if (!audio.open()) GTEST_SKIP() << "SDL's dummy audio driver is not available";
  EXPECT_TRUE(audio.poll());
  ASSERT_EQ(audio.channels_of(*music).size(), 1u) << "its own clip, not the one-shot";
  EXPECT_TRUE(audio.is_playing(*music));
  const int muted_channel = audio.channels_of(*muted).at(0);
  EXPECT_EQ(Mix_Volume(muted_channel, -1), 0);
  EXPECT_EQ(Mix_Paused(muted_channel), 1);
  EXPECT_FALSE(audio.is_playing(*stopped));
  EXPECT_TRUE(audio.channels_of(*stopped).empty());
  audio.pause_all(false);
  EXPECT_EQ(Mix_Paused(muted_channel), 0);
}

TEST(SdlAudioOpenedInTheBackground, WithoutADeviceItRunsSilentAndCanCloseBeforeItFinished) {
  ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
  TestEngine t;
  t.engine->log().clear_lines();
  auto node = engine::Node::create("Music");
  auto* player = node->add<engine::AudioPlayer>();
  {
    sdl::SdlAudio audio;
    audio.open_in_background();
    audio.play(*player, kTone, true);
    EXPECT_FALSE(audio.open());
    EXPECT_FALSE(audio.poll());
    EXPECT_TRUE(audio.is_playing(*player));
    ASSERT_EQ(t.engine->log().lines().size(), 1u);
    EXPECT_NE(t.engine->log().lines()[0].text.find("runs silent"), std::string::npos);
  }
  sdl::SdlAudio closed_at_once;
  closed_at_once.open_in_background();
  closed_at_once.close();  // waits for the opener; nothing is left running
  EXPECT_TRUE(closed_at_once.silent());
}

TEST(SdlAudioWithoutDevice, RunsSilentAndSaysSoOnce) {
  ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
  TestEngine t;
  t.engine->log().clear_lines();
  sdl::SdlAudio audio;
  EXPECT_FALSE(audio.open());
  EXPECT_TRUE(audio.silent());
  ASSERT_EQ(t.engine->log().lines().size(), 1u);
  EXPECT_NE(t.engine->log().lines()[0].text.find("runs silent"), std::string::npos);

  auto node = engine::Node::create("Music");
  auto* player = node->add<engine::AudioPlayer>();
  // The game cannot tell: its own clip plays until stopped, mute changes nothing else.
  audio.play(*player, kTone, true);
  audio.play_one_shot(*player, kTone);
  audio.set_muted(*player, true);
  EXPECT_TRUE(audio.is_playing(*player));
  audio.stop(*player);
  EXPECT_FALSE(audio.is_playing(*player));
  EXPECT_EQ(t.engine->log().lines().size(), 1u);
}

}  // namespace
