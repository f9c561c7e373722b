// The item records' one table: what the capture writes comes back field for field,
// a partial write leaves the rest, and a new game leaves exactly what it should.
#include <gtest/gtest.h>

#include "engine/prefs.h"
#include "persistence/ItemRecords.h"
#include "persistence/PrefKeys.h"

namespace {

// Every field of the table filled with a value of its own.
game::ItemRecords every_field() {
  game::ItemRecords records;
  int next = 11;
  game::for_each_item_record([&](const char*, auto member, game::OnNewGame) {
    auto& value = records.*member;
    if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::optional<std::string>>) {
      value = "picture" + std::to_string(next++);
    } else {
      value = next++;
    }
  });
  return records;
}

TEST(ItemRecords, EveryFieldWrittenIsReadBackUnderItsOwnItemsKeys) {
  engine::Prefs prefs;
  const game::ItemRecords written = every_field();
  game::write_item_records(prefs, 12, written);
  EXPECT_EQ(game::read_item_records(prefs, 12), written);
  EXPECT_EQ(game::read_item_records(prefs, 1), game::ItemRecords{});  // "save1" is not "save12"
  EXPECT_EQ(prefs.get_int("save12"), *written.place);
  EXPECT_EQ(prefs.get_string("saveitm12"), *written.picture);
}

TEST(ItemRecords, AWriteLeavesTheRecordsItHasNoValueFor) {
  engine::Prefs prefs;
  game::write_item_records(prefs, 3, every_field());
  game::ItemRecords out_of_play;
  out_of_play.place = 2;
  game::write_item_records(prefs, 3, out_of_play);
  game::ItemRecords expected = every_field();
  expected.place = 2;
  EXPECT_EQ(game::read_item_records(prefs, 3), expected);
}

TEST(ItemRecords, NewGameZeroesPlaceAndTintRemovesTheFlagsAndKeepsTheSpareUse) {
  engine::Prefs prefs;
  game::write_item_records(prefs, 0, every_field());
  prefs.set_int("mute", 1);
  game::clear_item_records(prefs, 0);
  game::ItemRecords expected;
  expected.place = 0;
  expected.used_tint = 0;
  expected.spare_use = every_field().spare_use;
  EXPECT_EQ(game::read_item_records(prefs, 0), expected);
  EXPECT_FALSE(prefs.has_key("butto0"));
  EXPECT_FALSE(prefs.has_key("saveitm0"));
  EXPECT_EQ(prefs.get_int("mute"), 1);
}

}  // namespace
