// The key-slot lock by clicks on "locks_multikey": keys placed, refused, the opening
// and its used-up keys, reset, a restored slot. Needs the lock fixture and the items.
#include <string>
#include <vector>

#include "inventory/Props_button.h"
#include "puzzles/LockControl.h"
#include "test_locks_fixture.h"

namespace {

using lock_tests::LockScene;

class KeySlotLock : public LockScene {
 protected:
  KeySlotLock() : LockScene("locks_multikey") {
    slots_ = lock<game::LockControl>("Root/SlotView");
    frame_ = node("Root/Hud/Frame");  // its path changes as it moves onto items
  }

  // Picks the item up from the room (the first time) and selects it in the bar.
  void select(const std::string& item) {
    if (!te_.engine->tree().find("Root/Hud/Bar/" + item)) click("Root/Room/" + item);
    engine::Node* in_bar = node("Root/Hud/Bar/" + item);
    // Pressing the item again would press the frame on it (the close-up).
    if (frame_->parent() == in_bar && frame_->active_self()) return;
    click("Root/Hud/Bar/" + item);
    ASSERT_EQ(frame_->parent(), node("Root/Hud/Bar/" + item));
    ASSERT_TRUE(frame_->active_self());
  }
  void press_slot(int i) { click("Root/SlotView/Slot" + std::to_string(i)); }
  std::string slot(int i) { return texture("Root/SlotView/Slot" + std::to_string(i)); }
  // The right arrangement: slot_a, nothing, slot_c.
  void place_answer() {
    select("Key2");
    press_slot(0);
    select("Key7");
    press_slot(2);
  }

  game::LockControl* slots_ = nullptr;
  engine::Node* frame_ = nullptr;
};

TEST_F(KeySlotLock, KeyNamesMapToTheirSlotPictures) {
  EXPECT_EQ(game::LockControl::key_index("item2"), 0);
  EXPECT_EQ(game::LockControl::key_index("item4"), 1);
  EXPECT_EQ(game::LockControl::key_index("item7"), 2);
  EXPECT_EQ(game::LockControl::key_index("item8"), 3);
  EXPECT_EQ(game::LockControl::key_index("item1"), -1);
  EXPECT_EQ(game::LockControl::key_index("Item2"), -1);
}

TEST_F(KeySlotLock, PressWithoutASelectedItemDoesNothing) {
  set_active("Root/PhoneGate", true);
  press_slot(0);  // the frame has never been shown
  EXPECT_TRUE(played().empty());
  EXPECT_EQ(slot(0), "none");

  select("Key2");
  // The frame parked on the bar selects nothing either.
  frame_->set_parent(node("Root/Hud/Bar"), false);
  clear_sounds();
  press_slot(0);
  EXPECT_EQ(slot(0), "none");
  EXPECT_TRUE(played().empty());
}

TEST_F(KeySlotLock, SelectedKeyGoesIntoAnEmptySlot) {
  select("Key4");
  clear_sounds();
  press_slot(1);
  EXPECT_EQ(slot(1), "slot_b");
  EXPECT_EQ(image("Root/SlotView/Slot1")->texture, slots_->changetexture[1]);
  EXPECT_TRUE(engine::approx_equal(image("Root/SlotView/Slot1")->color, engine::Color::white()));
  EXPECT_EQ(slots_->awnser, (std::vector<std::string>{"", "slot_b", ""}));
  EXPECT_EQ(clips(), (std::vector<std::string>{"tick"}));
}

TEST_F(KeySlotLock, RefusesAKeyAlreadyInASlotAndAnyKeyOnAFilledSlot) {
  select("Key2");
  press_slot(0);
  struct Case {
    const char* item;
    int slot;
  };
  const std::vector<Case> refused = {
      {"Key2", 1},   // its picture already shows in slot 0
      {"Key2", 0},   // and on its own slot
      {"Key4", 0},   // slot 0 is filled
      {"Stone", 1},  // no key at all
  };
  for (const Case& c : refused) {
    select(c.item);
    clear_sounds();
    press_slot(c.slot);
    EXPECT_TRUE(played().empty()) << c.item << " on slot " << c.slot;
    EXPECT_EQ(slots_->awnser, (std::vector<std::string>{"slot_a", "", ""}));
  }
  EXPECT_EQ(slot(0), "slot_a");
  EXPECT_EQ(slot(1), "none");
}

TEST_F(KeySlotLock, OpensShowingTheLockAtOnceAndUsesUpTheKeys) {
  set_active("Root/PhoneGate", true);
  select("Key2");
  press_slot(0);
  select("Key7");
  clear_sounds();
  press_slot(2);
  EXPECT_TRUE(active("Root/SlotLockOpen"));
  // The keys in listkey are used: no spare uses, so they turn grey and are saved.
  for (const char* key : {"Root/Hud/Bar/Key2", "Root/Hud/Bar/Key7"}) {
    EXPECT_TRUE(engine::approx_equal(image(key)->color, game::kUsedTint)) << key;
  }
  EXPECT_EQ(te_.engine->prefs().get_int("itm_colol0"), 1);
  EXPECT_EQ(te_.engine->prefs().get_int("itm_colol2"), 1);
  EXPECT_FALSE(active("Root/SlotOpened"));
  run_for(0.15);
  EXPECT_FALSE(active("Root/SlotOpened"));
  EXPECT_EQ(count("unlock"), 0);
  run_for(0.1);
  EXPECT_TRUE(active("Root/SlotOpened"));
  EXPECT_FALSE(active("Root/SlotClosed"));
  EXPECT_EQ(clips(), (std::vector<std::string>{"tick", "unlock"}));
  EXPECT_EQ(errors(), 0) << "keys into listed slots and the test at the answer are no misuse";
}

TEST_F(KeySlotLock, ClosedGateOpensNothingUntilThePressAfterItOpens) {
  place_answer();
  run_for(0.5);
  EXPECT_FALSE(active("Root/SlotLockOpen"));
  set_active("Root/PhoneGate", true);
  // A stone on an empty slot is refused, but the answer is still tested.
  select("Stone");
  clear_sounds();
  press_slot(1);
  EXPECT_TRUE(active("Root/SlotLockOpen"));
  run_for(0.25);
  EXPECT_EQ(clips(), (std::vector<std::string>{"unlock"}));
}

TEST_F(KeySlotLock, KeyInASlotThatMustStayEmptyFailsTheTest) {
  set_active("Root/PhoneGate", true);
  select("Key4");
  press_slot(1);
  place_answer();
  EXPECT_FALSE(slots_->Success());
  run_for(0.5);
  EXPECT_FALSE(active("Root/SlotLockOpen"));
  EXPECT_EQ(count("unlock"), 0);
}

TEST_F(KeySlotLock, EveryFurtherPressAtTheAnswerOpensAgain) {
  set_active("Root/PhoneGate", true);
  place_answer();
  select("Key4");
  press_slot(0);  // refused, but tested: a second opening
  run_for(0.5);
  EXPECT_EQ(count("unlock"), 2);
}

TEST_F(KeySlotLock, ResetEmptiesTheSlotsSoEveryKeyFitsAgain) {
  place_answer();
  click("Root/SlotView/Back");
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(slot(i), "none");
    EXPECT_TRUE(engine::approx_equal(image("Root/SlotView/Slot" + std::to_string(i))->color,
                                     engine::Color::clear()));
  }
  EXPECT_EQ(slots_->awnser, (std::vector<std::string>{"", "", ""}));
  select("Key7");
  press_slot(1);
  EXPECT_EQ(slot(1), "slot_c");
}

TEST_F(KeySlotLock, SlotWithAPictureIsDrawnOpaqueEveryFrame) {
  engine::Image* s = image("Root/SlotView/Slot2");
  s->texture = slots_->changetexture[3];
  s->color = engine::Color::clear();
  image("Root/SlotView/Slot1")->color = engine::Color::clear();
  te_.step();
  EXPECT_TRUE(engine::approx_equal(s->color, engine::Color::white()));
  EXPECT_TRUE(engine::approx_equal(image("Root/SlotView/Slot1")->color, engine::Color::clear()))
      << "an empty slot stays clear";
}

TEST_F(KeySlotLock, RestoredSlotPictureCountsAsEmptyAndRefusesKeysUntilReset) {
  // What a relaunch leaves: the slot shows the key's picture, the entries are empty.
  image("Root/SlotView/Slot0")->texture = slots_->changetexture[0];
  set_active("Root/PhoneGate", true);
  select("Key2");
  clear_sounds();
  press_slot(0);
  EXPECT_TRUE(played().empty()) << "refused: the slot is filled";
  select("Key7");
  press_slot(2);
  EXPECT_FALSE(active("Root/SlotLockOpen")) << "slot 0 counts as empty";
  click("Root/SlotView/Back");
  place_answer();
  EXPECT_TRUE(active("Root/SlotLockOpen"));
}

TEST_F(KeySlotLock, WiringFaultsAreLoggedAndNeverReadPastTheLists) {
  select("Key2");
  slots_->OnLockButton(3);
  EXPECT_EQ(errors(), 1);
  EXPECT_TRUE(played().empty() || clips().back() != "tick");

  // An answer shorter than the slots: the missing entries count as empty.
  slots_->Result.resize(1);
  set_active("Root/PhoneGate", true);
  press_slot(0);
  EXPECT_GE(errors(), 2);
  EXPECT_TRUE(active("Root/SlotLockOpen")) << "slot_a in slot 0, the rest empty";
}

}  // namespace
