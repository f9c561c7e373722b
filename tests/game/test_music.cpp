// Music and mute: the switch across relaunches, the settings panel, the music
// buttons and their statics, on the flow fixture. Needs test_flow_fixture.h.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ads/admobdemo.h"
#include "audio/BGMContorll.h"
#include "audio/PlayTOPMusic.h"
#include "audio/Volume.h"
#include "audio/setting.h"
#include "engine/files.h"
#include "test_flow_fixture.h"

namespace {

using flow_tests::FlowApp;
using game::BGMContorll;
using game::Volume;
using headless::AudioEvent;

void store_mute(engine::Engine& e) { e.prefs().set_int("mute", 1); }

// A missing image or texture gives "none" instead of a crash, so the comparison fails with a
// readable value.
std::string texture_of(FlowApp& app, const std::string& path) {
  auto* image = app.get<engine::Image>(path);
  return image && image->texture ? image->texture->name : "none";
}

// Reads the static Volume instance, so it may be called only after a launched scene has set it.
bool effects_muted() { return Volume::volume->sound->mute(); }

// ---- the sound switch ----

TEST(MusicSwitch, TheStoredChoiceIsAppliedWhenTheTitleStarts) {
  struct Case {
    const char* what;
    int stored;  // -1: no key
    bool muted;
    const char* picture;
  };
  // A missing key has to give the same result as a stored 0: sound on.
  for (const Case& c : {Case{"first run", -1, false, "sound_on"}, Case{"sound on", 0, false, "sound_on"},
                        Case{"muted", 1, true, "sound_off"}}) {
    SCOPED_TRACE(c.what);
    FlowApp app;
    ASSERT_TRUE(app.launch("start", [&](engine::Engine& e) {
      if (c.stored >= 0) e.prefs().set_int("mute", c.stored);
    }));
    EXPECT_EQ(app.get<engine::AudioPlayer>("Music")->mute(), c.muted);
    EXPECT_EQ(effects_muted(), c.muted);
    EXPECT_EQ(texture_of(app, "Title/Sound"), c.picture);
  }
}

TEST(MusicSwitch, PressesMuteAndUnmuteBothPlayersAndTheClickIsHeardOnlyWhenSoundReturns) {
  FlowApp app;
  ASSERT_TRUE(app.launch("start"));
  app.step();
  app.audio().clear();
  auto* music = app.get<engine::AudioPlayer>("Music");

  // Start-up sounds were cleared above, so the one-shots found below come from the presses. One
  // press has to change both players, the picture, the stored key and Isplay together.
  app.click("Title/Sound");
  EXPECT_TRUE(music->mute());
  EXPECT_TRUE(effects_muted());
  EXPECT_EQ(texture_of(app, "Title/Sound"), "sound_off");
  EXPECT_EQ(app.engine().prefs().get_int("mute"), 1);
  EXPECT_FALSE(BGMContorll::music().Isplay);
  EXPECT_TRUE(app.sounds(AudioEvent::Kind::kOneShot).empty()) << "muting plays nothing";

  app.click("Title/Sound");
  EXPECT_FALSE(music->mute());
  EXPECT_FALSE(effects_muted());
  EXPECT_EQ(texture_of(app, "Title/Sound"), "sound_on");
  EXPECT_EQ(app.engine().prefs().get_int("mute"), 0);
  EXPECT_TRUE(BGMContorll::music().Isplay);
  // The event keeps the mute state at the moment of playing, which is how the order of unmuting
  // and click can be checked.
  const auto clicks = app.sounds(AudioEvent::Kind::kOneShot);
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0].clip, "click");
  EXPECT_FALSE(clicks[0].muted) << "the click comes after the players are unmuted";
}

TEST(MusicSwitch, MutedStaysMutedAcrossARelaunchWhileMusicIsWantedAgain) {
  FlowApp app;
  ASSERT_TRUE(app.launch("start"));
  app.step();
  app.click("Title/Sound");
  // The press leaves "mute" at 1 and Isplay false. Only the stored key outlives the relaunch
  // below; Isplay is true again after it.
  ASSERT_FALSE(BGMContorll::music().Isplay);

  ASSERT_TRUE(app.launch("start"));  // quit and start again on the same data
  EXPECT_EQ(app.engine().prefs().get_int("mute"), 1);
  EXPECT_TRUE(app.get<engine::AudioPlayer>("Music")->mute());
  EXPECT_TRUE(effects_muted());
  EXPECT_EQ(texture_of(app, "Title/Sound"), "sound_off");
  EXPECT_TRUE(BGMContorll::music().Isplay) << "set at every start of the app, whatever \"mute\" holds";

  // One press turns sound on again, and that too survives the next launch.
  app.step();
  app.click("Title/Sound");
  ASSERT_TRUE(app.launch("start"));
  EXPECT_EQ(app.engine().prefs().get_int("mute"), 0);
  EXPECT_FALSE(app.get<engine::AudioPlayer>("Music")->mute());
  EXPECT_FALSE(effects_muted());
  EXPECT_EQ(texture_of(app, "Title/Sound"), "sound_on");
}

// ---- the settings panel ----

TEST(MusicSettings, StartUpSilencesTheMusicForItsAdAndShowsTheOverlayThenTheBackButton) {
  FlowApp app;
  ASSERT_TRUE(app.launch("setting"));
  auto* music = app.get<engine::AudioPlayer>("Music");
  EXPECT_EQ(BGMContorll::music().BGMmusic.get(), music);
  EXPECT_TRUE(music->is_playing());
  EXPECT_TRUE(music->mute()) << "sound on, but the music is silent while the start-up ad runs";
  EXPECT_FALSE(effects_muted());
  EXPECT_EQ(texture_of(app, "Panel/Sound"), "sound_on");
  EXPECT_TRUE(Volume::volume->loading->active_self());
  game::admobdemo* ads = game::admobdemo::instance.get();
  ASSERT_NE(ads, nullptr);

  // The ad is asked for 1 s after the start, the back button shown 3 s after that.
  app.frames(59);
  // At 60 frames to a second, frame 59 is still before the 1 s mark and the next step reaches it.
  // Another 179 frames fall one short of the 3 s wait, so the button appears on frame 240, not
  // earlier.
  EXPECT_FALSE(ads->DisplayInterstitial);
  app.step();
  EXPECT_TRUE(ads->DisplayInterstitial);
  app.frames(179);
  EXPECT_FALSE(Volume::volume->load_back->active_self());
  app.step();
  EXPECT_TRUE(Volume::volume->load_back->active_self()) << "shown even though no ad ever came";
}

TEST(MusicSettings, WithMuteStoredTheSwitchTurnsSoundOnAndLaterBackMutesTheMusic) {
  FlowApp app;
  ASSERT_TRUE(app.launch("setting", store_mute));
  auto* music = app.get<engine::AudioPlayer>("Music");
  // Music is wanted at the start, so step 4 unmutes it before step 6 mutes it again.
  std::vector<AudioEvent::Kind> music_changes;
  // Start-up may change the music player's mute more than twice, so only the last two changes are
  // compared. The final state alone would not show that an unmute came before it.
  for (const auto& e : app.audio().events()) {
    if (e.player == "Music" && (e.kind == AudioEvent::Kind::kMute || e.kind == AudioEvent::Kind::kUnmute)) {
      music_changes.push_back(e.kind);
    }
  }
  ASSERT_GE(music_changes.size(), 2u);
  EXPECT_EQ(music_changes[music_changes.size() - 2], AudioEvent::Kind::kUnmute);
  EXPECT_EQ(music_changes.back(), AudioEvent::Kind::kMute);
  EXPECT_TRUE(music->mute());
  EXPECT_TRUE(effects_muted());
  EXPECT_EQ(texture_of(app, "Panel/Sound"), "sound_off");

  app.step();
  app.audio().clear();
  app.click("Panel/Sound");
  EXPECT_FALSE(music->mute());
  EXPECT_FALSE(effects_muted());
  EXPECT_EQ(texture_of(app, "Panel/Sound"), "sound_on");
  EXPECT_EQ(app.engine().prefs().get_int("mute"), 0);
  EXPECT_EQ(app.sounds(AudioEvent::Kind::kOneShot, "click").size(), 1u);
  // Isplay is true after the launch even with "mute" stored, so the press turns it to false while
  // the sound comes on. Back then follows Isplay, not the switch, and mutes the music.
  EXPECT_FALSE(BGMContorll::music().Isplay) << "the switch's second listener inverts it";

  app.click("Panel/Back");
  EXPECT_TRUE(music->mute()) << "music is no longer wanted";
  EXPECT_EQ(app.sounds(AudioEvent::Kind::kOneShot, "back").size(), 1u);
}

TEST(MusicSettings, ThePanelsOwnButtonMutesTheMusic) {
  FlowApp app;
  ASSERT_TRUE(app.launch("setting"));
  app.step();
  auto* music = app.get<engine::AudioPlayer>("Music");
  // Start-up has left the music muted, so without this unmute the check after the click would pass
  // even if the button did nothing.
  music->set_mute(false);  // as the app controller does when the ad opens
  app.click("Panel");
  EXPECT_TRUE(music->mute());
  EXPECT_TRUE(music->is_playing()) << "muted, not stopped";
}

// Off the level there is nothing unsaved (every press in the level saves it), so
// the settings' SAVE writes nothing there and reports no failure either.
TEST(MusicSettings, SaveWritesTheLevelSnapshotAndWithoutALevelIsNoError) {
  // Made without a node and used with both apps in turn: OnSava is expected to work without a
  // place in the scene.
  auto panel = std::make_shared<game::setting>();
  {
    FlowApp app;
    ASSERT_TRUE(app.launch("level"));
    app.step();
    const std::string archive = app.data_dir() + "/ArchiveFile.Json";
    // Removed first, so a file found later can only come from after this point. The read waits for
    // end_event, as the test does not expect the save on disk before the event has ended.
    ASSERT_TRUE(engine::remove_file(archive));
    app.node("Root/Room/Door")->set_active(false);
    panel->OnSava();
    app.engine().end_event();
    const auto written = engine::read_file(archive);
    ASSERT_TRUE(written.has_value());
    EXPECT_NE(written->find("activeSelf"), std::string::npos);
  }
  FlowApp app;
  ASSERT_TRUE(app.launch("start"));
  app.engine().log().clear_lines();
  panel->OnSava();
  EXPECT_FALSE(engine::file_exists(app.data_dir() + "/ArchiveFile.Json"));
  EXPECT_TRUE(app.errors().empty()) << ::testing::PrintToString(app.errors());
  ASSERT_FALSE(app.engine().log().lines().empty());
  EXPECT_NE(app.engine().log().lines().back().text.find("nothing to save"), std::string::npos);
}

// ---- the music buttons ----

TEST(MusicButtons, TheSettingsButtonCutsOffEffectsBeforeItsOwnSound) {
  FlowApp app;
  ASSERT_TRUE(app.launch("start"));
  app.step();
  // Starts an effect so that there is something to cut off. The log is cleared afterwards, which
  // keeps this effect's own event out of the list compared below.
  Volume::volume->OnSound(5);
  app.audio().clear();
  app.click("Title/Settings");
  std::vector<std::string> effects;
  for (const auto& e : app.audio().events()) {
    // The effects play through AppController. Events of other players are left out, so that only
    // the order of the stop and the button's sound is compared.
    if (e.player != "AppController") continue;
    if (e.kind == AudioEvent::Kind::kStop) effects.push_back("stop");
    if (e.kind == AudioEvent::Kind::kOneShot) effects.push_back(e.clip);
  }
  EXPECT_EQ(effects, (std::vector<std::string>{"stop", "settings"}));
}

TEST(MusicButtons, StartMutesBackFollowsTheWishAndEndStops) {
  FlowApp app;
  ASSERT_TRUE(app.launch("start"));
  app.step();
  auto* buttons = app.get<game::PlayTOPMusic>("Title/Settings");
  auto* music = app.get<engine::AudioPlayer>("Music");
  ASSERT_TRUE(music->is_playing());
  ASSERT_FALSE(music->mute());

  buttons->OnStart();
  EXPECT_TRUE(music->mute());
  EXPECT_TRUE(music->is_playing());
  buttons->Onback();
  EXPECT_FALSE(music->mute()) << "music is wanted";
  // Turns the wish from true to false, so the same Onback now mutes where it unmuted before.
  BGMContorll::SwithBGM();
  buttons->Onback();
  EXPECT_TRUE(music->mute()) << "music is not wanted";
  buttons->OnEnd();
  EXPECT_FALSE(music->is_playing());
  // The log is not cleared in this test: OnStart and the two Onback calls give one stop each and
  // OnEnd the fourth, so the launch must give none.
  EXPECT_EQ(app.sounds(AudioEvent::Kind::kStop).size(), 4u)
      << "three cuts of the effects, then the music's stop";
}

TEST(MusicButtons, WithoutAMusicPlayerEachOperationLogsOneLineAndDoesNothing) {
  FlowApp app;
  ASSERT_TRUE(app.launch("start"));
  app.step();
  // These are static functions, so plain function pointers can hold them. BGMstop and BGMStop
  // differ only in case and are two separate operations.
  const auto operations = {&BGMContorll::PlayMusic, &BGMContorll::BGMplay, &BGMContorll::BGMstop,
                           &BGMContorll::BGMStop};
  app.engine().log().clear_lines();
  for (void (*operation)() : operations) operation();
  // This first round is the control: it shows that the errors of the second round come from the
  // missing player and not from the calls themselves.
  EXPECT_TRUE(app.errors().empty()) << "with the player there: " << ::testing::PrintToString(app.errors());

  engine::destroy(app.node("Music"));
  app.audio().clear();
  for (void (*operation)() : operations) operation();
  EXPECT_EQ(app.errors().size(), 4u);
  EXPECT_TRUE(app.audio().events().empty());
}

}  // namespace
