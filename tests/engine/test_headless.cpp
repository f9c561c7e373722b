// The headless back end and the device gate: recorded audio with node paths and
// virtual times, the playing state, and which addresses reach the device.
#include <gtest/gtest.h>

#include <string>

#include "engine/elements.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/node.h"
#include "platform/headless/headless.h"
#include "support/test_engine.h"

namespace {

using Kind = headless::AudioEvent::Kind;

// A room with a radio on it, in a running engine.
struct RadioScene {
  RadioScene() {
    auto room = engine::Node::create("Room");
    radio_node = room->add_child(engine::Node::create("Radio"));
    radio = radio_node->add<engine::AudioPlayer>();
    t.engine->tree().add_root(std::move(room));
  }
  TestEngine t;
  engine::Node* radio_node = nullptr;
  engine::AudioPlayer* radio = nullptr;
  engine::AudioClip song{"song", "song.ogg"};
  engine::AudioClip click{"click", "click.wav"};
};

TEST(RecordingAudio, RecordsEachRequestWithPathClipMuteAndTimes) {
  RadioScene s;
  auto& audio = s.t.audio;
  // Half-speed game time, so a swap of the two clocks would show.
  s.t.engine->time().time_scale = 0.5f;
  s.t.run_for(1.0);
  audio.play(*s.radio, s.song, true);
  audio.set_muted(*s.radio, true);
  audio.play_one_shot(*s.radio, s.click);
  audio.set_muted(*s.radio, false);
  audio.stop(*s.radio);

  const auto& events = audio.events();
  ASSERT_EQ(events.size(), 5u);
  const struct {
    Kind kind;
    const char* clip;
    bool muted;
  } expected[] = {
      {Kind::kPlay, "song", false},
      {Kind::kMute, "", true},
      {Kind::kOneShot, "click", true},  // a muted one-shot is silent, but asked for
      {Kind::kUnmute, "", false},
      {Kind::kStop, "", false},
  };
  const engine::Time& time = s.t.engine->time();
  ASSERT_GT(time.real_time, time.game_time);
  for (std::size_t i = 0; i < events.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(events[i].kind, expected[i].kind);
    EXPECT_EQ(events[i].player, "Room/Radio");
    EXPECT_EQ(events[i].clip, expected[i].clip);
    EXPECT_EQ(events[i].muted, expected[i].muted);
    EXPECT_DOUBLE_EQ(events[i].real_time, time.real_time);
    EXPECT_DOUBLE_EQ(events[i].game_time, time.game_time);
  }
  audio.clear();
  EXPECT_TRUE(audio.events().empty());
}

// A second engine running beside the first (started later, so the newest)
// does not lend its clock to the first one's players.
TEST(RecordingAudio, TimesComeFromTheEngineOfThePlayersTree) {
  RadioScene s;
  s.t.run_for(2.0);
  TestEngine other;
  other.run_for(0.5);
  s.t.audio.play_one_shot(*s.radio, s.click);
  ASSERT_FALSE(s.t.audio.events().empty());
  EXPECT_DOUBLE_EQ(s.t.audio.events().back().real_time, s.t.engine->time().real_time);
  EXPECT_DOUBLE_EQ(s.t.audio.events().back().game_time, s.t.engine->time().game_time);
  EXPECT_NE(s.t.engine->time().real_time, other.engine->time().real_time);
}

TEST(RecordingAudio, OwnClipPlaysUntilStoppedAndOneShotsNeverLinger) {
  RadioScene s;
  auto& audio = s.t.audio;
  EXPECT_FALSE(audio.is_playing(*s.radio));
  audio.play_one_shot(*s.radio, s.click);
  EXPECT_FALSE(audio.is_playing(*s.radio));
  audio.play(*s.radio, s.song, false);  // not looping, still playing: nothing ends here
  s.t.run_for(10.0, 0.5);
  EXPECT_TRUE(audio.is_playing(*s.radio));
  audio.stop(*s.radio);
  EXPECT_FALSE(audio.is_playing(*s.radio));

  audio.play(*s.radio, s.song, true);
  audio.set_muted(*s.radio, true);
  EXPECT_TRUE(audio.is_playing(*s.radio));  // muted keeps running
  audio.forget(*s.radio);
  EXPECT_FALSE(audio.is_playing(*s.radio));
  audio.play_one_shot(*s.radio, s.click);
  EXPECT_FALSE(audio.events().back().muted);  // forgotten with its mute flag
}

TEST(RecordingAudio, PlayerWhoseNodeIsGoneHasNoPath) {
  RadioScene s;
  engine::destroy(s.radio_node);
  // Its memory lives until the end of the event, so a late request can still come.
  s.t.audio.play_one_shot(*s.radio, s.click);
  ASSERT_FALSE(s.t.audio.events().empty());
  EXPECT_EQ(s.t.audio.events().back().player, "");
  EXPECT_EQ(s.t.audio.events().back().clip, "click");
}

TEST(DeviceServices, OnlyPlainHttpAddressesReachTheDevice) {
  engine::log().set_echo(false);
  const struct {
    const char* url;
    bool opened;
  } cases[] = {
      {"https://example.org/more-games", true},
      {"http://example.org/privacy?lang=zh&x=1", true},
      {"HTTPS://Example.org/", true},  // the scheme is case-insensitive
      {"https://例子.测试/页面", true},  // non-ASCII is not a control character
      {"ftp://example.org/file", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"market://details?id=x", false},
      {"https://", false},  // nothing to open
      {"https:/example.org", false},
      {" https://example.org", false},
      {"https://example.org/a b", false},
      {"https://example.org/\n", false},
      {"https://example.org/\x7f", false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    headless::HeadlessDevice device("/nowhere");
    engine::DeviceServices services(device, false);
    engine::log().clear_lines();
    EXPECT_EQ(services.open_url(c.url), c.opened);
    EXPECT_EQ(device.opened_urls().size(), c.opened ? 1u : 0u);
    const auto& lines = engine::log().lines();
    ASSERT_EQ(lines.size(), c.opened ? 0u : 1u);
    if (!c.opened) {
      EXPECT_EQ(lines[0].level, engine::Log::Level::kError);
      EXPECT_EQ(lines[0].text.find('\n'), std::string::npos);  // one line, really
    }
  }
  engine::log().set_echo(true);
}

TEST(DeviceServices, OfflineSwitchOverridesTheDevice) {
  headless::HeadlessDevice device("/nowhere");
  engine::DeviceServices services(device, true);
  EXPECT_FALSE(services.internet_reachable());
  services.set_offline(false);
  EXPECT_TRUE(services.internet_reachable());
  device.set_reachable(false);
  EXPECT_FALSE(services.internet_reachable());
  device.set_screen_size({720.0f, 1280.0f});
  EXPECT_EQ(services.screen_size().x, 720.0f);
  EXPECT_EQ(services.screen_size().y, 1280.0f);
}

}  // namespace
