// The rooms' keys: which room a key belongs to, the scope that names a room for
// a while, the records of one room out of another's reach, and the record of
// the rooms escaped that a new game keeps.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/prefs.h"
#include "persistence/HintRecords.h"
#include "persistence/ItemRecords.h"
#include "persistence/PrefKeys.h"
#include "persistence/archive_file.h"
#include "persistence/rooms_escaped.h"

namespace {

namespace keys = game::pref_keys;

TEST(RoomKeys, TheFirstRoomKeepsTheBareKeysALaterRoomItsOwn) {
  struct Case {
    const char* room;
    const char* save3;
    const char* m;
    const char* hint;
    const char* archive;
  };
  const Case cases[] = {
      {"level", "save3", "M", "hint_lamp", "ArchiveFile.Json"},
      {"room2", "room2.save3", "room2.M", "room2.hint_lamp", "room2.ArchiveFile.Json"},
      // A name that is no room's reads as the first room: no key reaches elsewhere.
      {"Room.2", "save3", "M", "hint_lamp", "ArchiveFile.Json"},
      {"", "save3", "M", "hint_lamp", "ArchiveFile.Json"},
  };
  for (const Case& c : cases) {
    keys::RoomScope in(c.room);
    EXPECT_EQ(keys::save(3), c.save3) << c.room;
    EXPECT_EQ(keys::M(), c.m) << c.room;
    EXPECT_EQ(keys::hint("lamp"), c.hint) << c.room;
    EXPECT_EQ(game::archive_file_name(), c.archive) << c.room;
    // Shared by every room.
    EXPECT_STREQ(keys::kLevel, "level");
    EXPECT_STREQ(keys::kMute, "mute");
  }
  EXPECT_EQ(keys::active_room(), keys::kFirstRoom);
}

TEST(RoomKeys, AScopeGivesBackTheRoomThatWasActive) {
  keys::set_active_room("room2");
  {
    keys::RoomScope in("annex");
    EXPECT_EQ(keys::active_room(), "annex");
    {
      keys::RoomScope back(keys::kFirstRoom);
      EXPECT_EQ(keys::Props_fj(), "Props_fj");
    }
    EXPECT_EQ(keys::Props_fj(), "annex.Props_fj");
  }
  EXPECT_EQ(keys::active_room(), "room2");
  keys::set_active_room(keys::kFirstRoom);
}

// A new game and the hints count in the active room only.
TEST(RoomKeys, ARoomsRecordsAreOutOfTheOthersReach) {
  engine::Prefs prefs;
  game::ItemRecords in_bar;
  in_bar.place = 1;
  in_bar.picture = "note_p3";
  game::write_item_records(prefs, 2, in_bar);
  game::set_hint_tiers_seen(prefs, "lamp", 2);
  {
    keys::RoomScope in("room2");
    game::write_item_records(prefs, 2, in_bar);
    game::set_hint_tiers_seen(prefs, "lamp", 3);
    game::set_hint_tiers_seen(prefs, "drawer", 1);
    EXPECT_EQ(game::hints_used(prefs), 4);
  }
  // A later room's hint keys start "room2.hint_", never "hint_": and a room
  // named like a hint record does not count in the first room either.
  {
    keys::RoomScope in("hint_x");
    game::set_hint_tiers_seen(prefs, "lamp", 3);
  }
  EXPECT_EQ(game::hints_used(prefs), 2);

  const std::map<std::string, engine::Prefs::Value> before = prefs.values();
  {
    keys::RoomScope in("room2");
    game::clear_level_records(prefs, keys::kNewGameItemCount);
    EXPECT_EQ(game::read_item_records(prefs, 2).picture, std::nullopt);
    EXPECT_EQ(game::hints_used(prefs), 0);
  }
  for (const auto& [key, value] : before) {
    if (key.rfind("room2.", 0) == 0) continue;
    ASSERT_TRUE(prefs.values().count(key)) << key;
    EXPECT_EQ(prefs.values().at(key), value) << key;
  }
  EXPECT_EQ(game::read_item_records(prefs, 2), in_bar);
  EXPECT_EQ(game::hint_tiers_seen(prefs, "lamp"), 2);
}

TEST(RoomsEscaped, EachRoomOnceInTheOrderFirstEscaped) {
  engine::Prefs prefs;
  EXPECT_TRUE(game::rooms_escaped(prefs).empty());
  game::record_room_escaped(prefs, "room2");
  game::record_room_escaped(prefs, "level");
  game::record_room_escaped(prefs, "room2");
  game::record_room_escaped(prefs, "not a room");
  EXPECT_EQ(prefs.get_string(keys::kRoomsEscaped), "room2;level;");
  EXPECT_TRUE(game::room_escaped(prefs, "level"));
  EXPECT_FALSE(game::room_escaped(prefs, "annex"));
  // A new game in either room keeps it.
  game::clear_level_records(prefs, keys::kNewGameItemCount);
  {
    keys::RoomScope in("room2");
    game::clear_level_records(prefs, keys::kNewGameItemCount);
  }
  EXPECT_EQ(prefs.get_string(keys::kRoomsEscaped), "room2;level;");
  // One edited by hand reads as what it says of real rooms.
  prefs.set_string(keys::kRoomsEscaped, ";level;;Bad.Name;level;room2");
  EXPECT_EQ(game::rooms_escaped(prefs), (std::vector<std::string>{"level", "room2"}));
}

}  // namespace
