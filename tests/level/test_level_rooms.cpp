// Two rooms on one phone: each keeps its own save, playing one leaves the other's
// byte for byte, a new game in one keeps the other, and a save from before there
// were rooms loads as the first room's. The second room is the level again under
// another room's name (tests/fixtures/rooms/scenes, written by build_level.py),
// on a title that lists both. Needs the runner's session and the shipped assets.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "app/runner.h"
#include "engine/files.h"
#include "flow/LevelGame.h"
#include "level/level_play.h"
#include "persistence/JsonArchiveControl.h"
#include "persistence/PrefKeys.h"
#include "level/two_rooms.h"
#include "support/test_session.h"

namespace {

namespace fs = std::filesystem;
namespace keys = game::pref_keys;

constexpr const char* kAnnex = two_rooms::kRoom;

// One phone on the given assets, its own data folder (or one given), from the title.
class Phone {
 public:
  Phone(const std::string& assets, const std::string& data)
      : data_(data), session_(testing_support::launch_session(assets, "start", data_)) {}

  int run(const std::string& text) {
    app::Runner runner(*session_, "rooms", out, err);
    return runner.run_text(text);
  }
  void relaunch() {
    std::string error;
    ASSERT_TRUE(session_->relaunch(error)) << error;
  }
  engine::Engine& engine() { return session_->engine(); }
  std::string scene() { return engine().tree().scene_name(); }

  std::ostringstream out, err;

 private:
  std::string data_;
  std::unique_ptr<app::AppSession> session_;
};

std::string as_text(const engine::Prefs::Value& value) {
  if (const int* i = std::get_if<int>(&value)) return "int " + std::to_string(*i);
  return "string " + std::get<std::string>(value);
}

// Everything a room keeps: its keys, its archive in the store and on the disk.
struct RoomSave {
  std::map<std::string, std::string> keys;
  std::optional<std::string> kept_archive;
  std::optional<std::string> archive_file;
  bool operator==(const RoomSave&) const = default;
};

bool is_shared_key(const std::string& key) {
  return key == keys::kLevel || key == keys::kMute || key == keys::kLanguage || key == keys::kRoomsEscaped;
}

RoomSave save_of(engine::Engine& engine, const std::string& room, const std::string& data_dir) {
  keys::RoomScope in(room);
  const std::string prefix = keys::room_prefix(room);
  RoomSave save;
  for (const auto& [key, value] : engine.prefs().values()) {
    const bool own = prefix.empty() ? key.find('.') == std::string::npos && !is_shared_key(key)
                                    : key.rfind(prefix, 0) == 0;
    if (own) save.keys[key] = as_text(value);
  }
  save.kept_archive = engine.prefs().kept_file(game::archive_file_name());
  save.archive_file = engine::read_file(data_dir + "/" + game::archive_file_name());
  return save;
}

std::string describe(const RoomSave& save) {
  std::ostringstream out;
  for (const auto& [key, value] : save.keys) out << key << " = " << value << "\n";
  out << "archive kept: " << (save.kept_archive ? std::to_string(save.kept_archive->size()) + " bytes" : "none")
      << ", on disk: " << (save.archive_file ? std::to_string(save.archive_file->size()) + " bytes" : "none") << "\n";
  return out.str();
}

// The solution from the story up to the puzzle that begins with `until`, in
// whatever room is open. The opening: the story, the lamp, the drawer, the
// screwdriver and the vent's battery, the torn note (in the bar).
std::string solution_up_to(const std::string& until) {
  const std::string text = level_play::read_text(level_play::kSolution);
  const std::size_t from = text.find("log \"The story\"");
  const std::size_t to = text.find("log \"" + until);
  EXPECT_NE(from, std::string::npos);
  EXPECT_NE(to, std::string::npos);
  return text.substr(from, to - from);
}
std::string opening() { return solution_up_to("The briefcase"); }
// Less of it: the note is still on the wall.
std::string short_opening() { return solution_up_to("The torn note"); }

const std::string kBackToTitle = "click Canvas/Root/Nav/Menu\nwait 1.2\nexpect scene start\n";
// A new game's story, read to its end.
const std::string kStory = "click Canvas/Root/Intro/Next\nclick Canvas/Root/Intro/Next\nclick Canvas/Root/Intro/Next\nwait 1.2\n";

class Rooms : public ::testing::Test {
 protected:
  two_rooms::Assets assets;
  testing_support::TempFolder data{"escape-rooms-data"};
};

// Room one, then the annex, then room one again: each play leaves the other
// room's keys and archive as they were, and the title tells each room's state.
TEST_F(Rooms, PlayingOneRoomLeavesTheOthersSaveAsItWas) {
  Phone phone(assets.path(), data.path());
  ASSERT_EQ(phone.run("click Canvas/Title/NewGame\nclick Canvas/Confirm/Yes\nwait 1.2\nexpect scene level\n" +
                      opening() + kBackToTitle),
            0)
      << phone.err.str();
  const RoomSave first = save_of(phone.engine(), keys::kFirstRoom, data.path());
  ASSERT_TRUE(first.kept_archive && first.archive_file) << describe(first);
  ASSERT_EQ(first.keys.count("save0"), 1u) << describe(first);

  // A new game in the annex, its opening, a hint read there.
  ASSERT_EQ(phone.run("expect text Canvas/Title/Room_annex/Card/State \"New: not started yet\"\n"
                      "click Canvas/Title/Room_annex/NewGame\nexpect active Canvas/Confirm_annex/Warning false\n"
                      "click Canvas/Confirm_annex/Yes\nwait 1.2\nexpect scene annex\n" +
                      short_opening() + "click Canvas/Hint\nclick Canvas/HintCard/Close\n" + kBackToTitle),
            0)
      << phone.err.str();
  EXPECT_EQ(save_of(phone.engine(), keys::kFirstRoom, data.path()), first)
      << "room one's save after the annex:\n" << describe(save_of(phone.engine(), keys::kFirstRoom, data.path()))
      << "before:\n" << describe(first);
  const RoomSave annex = save_of(phone.engine(), kAnnex, data.path());
  ASSERT_TRUE(annex.kept_archive && annex.archive_file) << describe(annex);
  EXPECT_EQ(annex.keys.count("annex.save0"), 1u) << describe(annex);
  EXPECT_EQ(phone.run("expect text Canvas/Title/Card/State \"Started: continue where you left off\"\n"
                      "expect text Canvas/Title/Card/Hints \"Without a single hint\"\n"
                      "expect text Canvas/Title/Room_annex/Card/Hints \"1 hint used\"\n"),
            0)
      << phone.err.str();

  // Room one again, after a relaunch: it comes back as it was left, and its play
  // leaves the annex's save.
  phone.relaunch();
  ASSERT_EQ(phone.run("click Canvas/Title/Continue\nwait 1.2\nexpect scene level\n"
                      "expect parent Canvas/Bar/Note Canvas/Bar\n"
                      "click Canvas/Root/Nav/Right\nclick Canvas/Root/Nav/Right\n" + kBackToTitle),
            0)
      << phone.err.str();
  EXPECT_EQ(save_of(phone.engine(), kAnnex, data.path()), annex)
      << "the annex's save after room one:\n" << describe(save_of(phone.engine(), kAnnex, data.path()));

  // And the annex comes back as its own play left it: the battery taken, the
  // note still on the wall.
  ASSERT_EQ(phone.run("click Canvas/Title/Room_annex/Continue\nwait 1.2\nexpect scene annex\n"
                      "expect parent Canvas/Bar/Battery Canvas/Bar\n"
                      "expect parent Canvas/Root/Walls/Wall2/Note Canvas/Root/Walls/Wall2\n" + kBackToTitle),
            0)
      << phone.err.str();
}

// A new game in either room erases that room's save only; the other's keys and
// archive, the shared keys and the rooms escaped stay.
TEST_F(Rooms, ANewGameInOneRoomKeepsTheOther) {
  Phone phone(assets.path(), data.path());
  ASSERT_EQ(phone.run("set-key mute 1\n"
                      "click Canvas/Title/NewGame\nclick Canvas/Confirm/Yes\nwait 1.2\n" + opening() + kBackToTitle +
                      "click Canvas/Title/Room_annex/NewGame\nclick Canvas/Confirm_annex/Yes\nwait 1.2\n" + opening() +
                      "click Canvas/Hint\nclick Canvas/HintCard/Close\n" + kBackToTitle),
            0)
      << phone.err.str();
  // The annex escaped, as its level's end records it.
  ASSERT_EQ(phone.run("click Canvas/Title/Room_annex/Continue\nwait 1.2\nexpect scene annex\n"), 0) << phone.err.str();
  engine::Node* exit = phone.engine().tree().find("Canvas/Root/Walls/Wall3/Exit");
  ASSERT_TRUE(exit && exit->get<game::LevelGame>());
  exit->get<game::LevelGame>()->Onlevel();
  EXPECT_EQ(phone.engine().prefs().get_string(keys::kRoomsEscaped), "annex;");
  ASSERT_EQ(phone.run(kBackToTitle), 0) << phone.err.str();
  const RoomSave annex = save_of(phone.engine(), kAnnex, data.path());
  const RoomSave first = save_of(phone.engine(), keys::kFirstRoom, data.path());

  ASSERT_EQ(phone.run("click Canvas/Title/NewGame\nexpect active Canvas/Confirm/Warning true\n"
                      "click Canvas/Confirm/Yes\nwait 1.2\nexpect scene level\n"
                      "expect parent Canvas/Root/Walls/Wall2/Note Canvas/Root/Walls/Wall2\n" + kStory + kBackToTitle),
            0)
      << phone.err.str();
  EXPECT_EQ(save_of(phone.engine(), kAnnex, data.path()), annex) << describe(save_of(phone.engine(), kAnnex, data.path()));
  EXPECT_EQ(phone.engine().prefs().get_int(keys::kMute), 1);
  EXPECT_EQ(phone.engine().prefs().get_string(keys::kRoomsEscaped), "annex;");
  EXPECT_EQ(phone.run("expect text Canvas/Title/Room_annex/Card/State \"Started: continue where you left off\"\n"),
            0)
      << phone.err.str();

  // The other way round: the annex new, room one (played again above) kept.
  const RoomSave first_again = save_of(phone.engine(), keys::kFirstRoom, data.path());
  EXPECT_NE(first_again, first) << "room one's new game changed nothing";
  ASSERT_EQ(phone.run("click Canvas/Title/Room_annex/NewGame\nexpect active Canvas/Confirm_annex/Warning true\n"
                      "click Canvas/Confirm_annex/Yes\nwait 1.2\nexpect scene annex\n"
                      "expect parent Canvas/Root/Walls/Wall2/Note Canvas/Root/Walls/Wall2\n" + kStory + kBackToTitle),
            0)
      << phone.err.str();
  for (const auto& [key, value] : save_of(phone.engine(), kAnnex, data.path()).keys) {
    EXPECT_NE(key.rfind("annex.hint_", 0), 0u) << key << " outlived the annex's new game";
  }
  EXPECT_EQ(save_of(phone.engine(), keys::kFirstRoom, data.path()), first_again);
  EXPECT_EQ(phone.engine().prefs().get_string(keys::kRoomsEscaped), "annex;");
}

// The rooms the game ships: the café's opening, then the Lighthouse's story and
// logbook (into the bar), then the café again. Each play leaves the other room's
// save as it was.
TEST(ShippedRooms, TheCafeAndTheLighthouseKeepTheirSavesApart) {
  testing_support::TempFolder data{"escape-shipped-rooms"};
  Phone phone(level_play::kAssets, data.path());
  ASSERT_EQ(phone.run(std::string(level_play::kCafe.new_game) + opening() + kBackToTitle), 0) << phone.err.str();
  const RoomSave cafe = save_of(phone.engine(), keys::kFirstRoom, data.path());
  ASSERT_TRUE(cafe.kept_archive && cafe.archive_file) << describe(cafe);

  ASSERT_EQ(phone.run(std::string(level_play::kLighthouse.new_game) + kStory +
                      "click Canvas/Root/Nav/Right\nclick Canvas/Root/Nav/Left\n" + kBackToTitle),
            0)
      << phone.err.str();
  EXPECT_EQ(save_of(phone.engine(), keys::kFirstRoom, data.path()), cafe)
      << "the café's save after the Lighthouse:\n" << describe(save_of(phone.engine(), keys::kFirstRoom, data.path()));
  const RoomSave lighthouse = save_of(phone.engine(), "room2", data.path());
  ASSERT_TRUE(lighthouse.kept_archive && lighthouse.archive_file) << describe(lighthouse);
  EXPECT_NE(*lighthouse.archive_file, *cafe.archive_file);

  phone.relaunch();
  ASSERT_EQ(phone.run(std::string(level_play::kCafe.enter) + "expect parent Canvas/Bar/Note Canvas/Bar\n"
                      "click Canvas/Root/Nav/Right\n" + kBackToTitle),
            0)
      << phone.err.str();
  EXPECT_EQ(save_of(phone.engine(), "room2", data.path()), lighthouse)
      << "the Lighthouse's save after the café:\n" << describe(save_of(phone.engine(), "room2", data.path()));
}

// A data folder the game wrote before the rooms (tests/fixtures/rooms/legacy-data,
// made by made-by.script there): it is room one's save, with every record, its
// hints and its archive, and the level comes back from it.
TEST(RoomsLegacySave, LoadsAsTheFirstRoomWithNothingLost) {
  testing_support::TempFolder data("escape-rooms-legacy");
  const fs::path fixture = ESCAPE_SOURCE_DIR "/tests/fixtures/rooms/legacy-data";
  for (const char* file : {"prefs.sqlite", "ArchiveFile.Json"}) fs::copy_file(fixture / file, fs::path(data.path()) / file);
  const std::optional<std::string> archive = engine::read_file((fixture / "ArchiveFile.Json").string());
  ASSERT_TRUE(archive);

  Phone phone(level_play::kAssets, data.path());
  const RoomSave before = save_of(phone.engine(), keys::kFirstRoom, data.path());
  // What the old game kept, all of it room one's now.
  const std::map<std::string, std::string> some = {{"hint_jukebox", "int 2"},       {"M", "int 1"},
                                                   {"saveitm5", "string receipt_back"}, {"bar_order5", "int 9"},
                                                   {"save8", "int 0"},               {"ColorTrue4", "int 1"}};
  for (const auto& [key, value] : some) {
    EXPECT_EQ(before.keys.count(key) ? before.keys.at(key) : "absent", value) << key << "\n" << describe(before);
  }
  ASSERT_TRUE(before.kept_archive);
  EXPECT_EQ(*before.kept_archive, *archive);
  EXPECT_EQ(phone.run("expect text Canvas/Title/Card/State \"Started: continue where you left off\"\n"
                      "expect text Canvas/Title/Card/Hints \"2 hints used\"\n"
                      "click Canvas/Title/Continue\nwait 1.2\nexpect scene level\n"
                      // The receipt, the last item taken, is in the bar; the drawer
                      // the first puzzle opened is open.
                      "expect parent Canvas/Bar/Receipt Canvas/Bar\n"
                      "expect active Canvas/Root/Walls/Wall2/DrawerOpen true\n"
                      "frames 3\n"),
            0)
      << phone.err.str();
  // Every item in the bar by its record is back in the bar.
  game::JsonArchiveControl* control = game::JsonArchiveControl::instance.get();
  ASSERT_TRUE(control);
  int in_bar = 0;
  for (std::size_t i = 0; i < control->props.size(); ++i) {
    const auto it = before.keys.find(keys::save(static_cast<int>(i)));
    if (it == before.keys.end() || it->second != "int 1") continue;
    ++in_bar;
    ASSERT_TRUE(control->props[i]);
    EXPECT_EQ(control->props[i]->parent(), control->prpo.get()) << control->props[i]->path();
  }
  EXPECT_GE(in_bar, 3);
  // Loading it, and the frames of the restored level, changed no record. (The
  // archive may be captured again: a node the level works out from what is not
  // saved, such as a use target of the item selected when the save was made,
  // comes back as the level shows it now.)
  EXPECT_EQ(save_of(phone.engine(), keys::kFirstRoom, data.path()).keys, before.keys)
      << describe(save_of(phone.engine(), keys::kFirstRoom, data.path()));
  EXPECT_TRUE(phone.engine().prefs().kept_file(game::kArchiveFileName));
}

}  // namespace
