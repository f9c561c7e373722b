// Inventory records across visits, played through the runner on the fixture level:
// bar order, out-of-play items, tints, flags, pictures and zh after a relaunch,
// listeners registered once, the capture's colour list and broken item lists.
// Needs the app session and runner, and tests/fixtures/items.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "app/app_session.h"
#include "app/runner.h"
#include "engine/elements.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/node.h"
#include "game/classes.h"
#include "inventory/Props_button.h"
#include "persistence/JsonArchiveControl.h"
#include "persistence/LevelControl.h"
#include "support/test_engine.h"
#include "support/test_session.h"

namespace {

using engine::Node;
using game::Props_button;

const char* kItemsAssets = ESCAPE_SOURCE_DIR "/tests/fixtures/items/assets";

int listeners(const Node* n, const engine::Object* target, const std::string& method) {
  int count = 0;
  for (const auto& l : n->get<engine::Button>()->runtime_listeners()) {
    count += l.method && l.method->name == method && l.target.get() == target;
  }
  return count;
}

class ItemsVisit : public ::testing::Test {
 protected:
  void SetUp() override { session_ = testing_support::launch_session(kItemsAssets, "items", data_dir_); }
  void TearDown() override { session_.reset(); }

  // Runs script lines; a failed expect or a script error fails the test.
  void play(const std::string& script) {
    std::ostringstream out, err;
    app::Runner runner(*session_, "items.script", out, err);
    EXPECT_EQ(runner.run_text(script), 0) << err.str();
  }
  void relaunch() {
    std::string error;
    ASSERT_TRUE(session_->relaunch(error)) << error;
  }
  engine::Engine& eng() { return session_->engine(); }
  Node* node(const std::string& path) { return eng().tree().find(path); }
  Props_button* item(const std::string& path) {
    Node* n = node(path);
    EXPECT_NE(n, nullptr) << path;
    return n ? n->get<Props_button>() : nullptr;
  }
  std::vector<std::string> child_names(const std::string& path) {
    std::vector<std::string> out;
    for (const auto& c : node(path)->children()) out.push_back(c->name());
    return out;
  }
  std::vector<std::string> errors() {
    std::vector<std::string> out;
    for (const auto& line : eng().log().lines()) {
      if (line.level == engine::Log::Level::kError) out.push_back(line.text);
    }
    return out;
  }

  testing_support::TempFolder folder_{"escape-items"};
  const std::string& data_dir_ = folder_.path();
  std::unique_ptr<app::AppSession> session_;
};

// Items picked up out of index order come back first in the bar, in pick-up order,
// with their flags, pictures and a single registration of each listener.
TEST_F(ItemsVisit, RelaunchRestoresBarOrderFlagsPicturesAndListenersOnce) {
  play(R"(
    click Canvas/Root/Room/Gem
    click Canvas/CloseUp/Close
    click Canvas/Root/Room/Polish
    click Canvas/Root/Room/Coin
    click Canvas/CloseUp/Close
    click Canvas/Root/Room/Lens
    click Canvas/CloseUp/Turn
    click Canvas/CloseUp/Turn
    click Canvas/CloseUp/Close
    click Canvas/Root/Room/Fuse
    click Canvas/CloseUp/Close
  )");
  ASSERT_EQ(node("Canvas/Bar")->child_count(), 15);
  EXPECT_EQ(child_names("Canvas/Bar")[11], "Gem") << "picked up first, so first after the trinkets";
  Props_button* lens = item("Canvas/Bar/Lens");
  lens->me = true;
  play("click Canvas/Root/Room/Polish");  // a hooked press saves everything

  relaunch();
  const std::vector<std::string> bar = child_names("Canvas/Bar");
  ASSERT_EQ(bar.size(), 15u);
  EXPECT_EQ(std::vector<std::string>(bar.begin(), bar.begin() + 4),
            (std::vector<std::string>{"Gem", "Coin", "Lens", "Fuse"}))
      << "the stored items first, in the order they were picked up";
  EXPECT_EQ(bar[4], "Trinket0");

  lens = item("Canvas/Bar/Lens");
  EXPECT_EQ(lens->pe[0]->name, "lens_b");
  EXPECT_EQ(lens->zh, 2) << "one past lens_b's place in rep";
  EXPECT_FALSE(lens->me) << "a restored picture clears me";
  Props_button* gem = item("Canvas/Bar/Gem");
  EXPECT_EQ(gem->node()->get<engine::Image>()->texture->name, "gem_bright");
  EXPECT_EQ(gem->zh, 2);
  Props_button* fuse = item("Canvas/Bar/Fuse");
  EXPECT_TRUE(fuse->prop) << "stored 1: the scene value stays";
  EXPECT_TRUE(fuse->button);
  Props_button* coin = item("Canvas/Bar/Coin");
  EXPECT_TRUE(coin->ColorTrue);

  // Both scene-start steps register the select and use listeners; each must be
  // there once, or one press would spend two uses.
  for (Props_button* p : {lens, fuse, coin, gem}) {
    SCOPED_TRACE(p->node()->name());
    EXPECT_EQ(listeners(p->node(), p, "OnProps_y"), 1);
    EXPECT_EQ(listeners(p->fe[0].get(), p, "Onback"), 1);
    EXPECT_EQ(listeners(p->node(), p, "OnProps"), 0);
  }
  play(R"(
    click Canvas/Bar/Coin
    click Canvas/Root/Room/Machine
    expect tint Canvas/Bar/Coin 1 1 1 1
  )");
  EXPECT_FALSE(coin->ColorTrue);
  EXPECT_TRUE(errors().empty()) << ::testing::PrintToString(errors());
}

TEST_F(ItemsVisit, CaptureWritesRecordsOnlyForItemsInTheBarOrHolder) {
  play(R"(
    click Canvas/Root/Room/Key
    click Canvas/CloseUp/Close
    click Canvas/Root/Room/Lens
    click Canvas/CloseUp/Close
    click Canvas/Root/Room/Polish
  )");
  engine::Prefs& prefs = eng().prefs();
  EXPECT_EQ(prefs.get_int("save0"), 1);
  EXPECT_FALSE(prefs.has_key("saveitm0")) << "no picture sequence, no picture record";
  EXPECT_EQ(prefs.get_string("saveitm1"), "lens_a");
  for (const char* key : {"butto0", "prop0", "ColorTrue0"}) {
    EXPECT_TRUE(prefs.has_key(key)) << key;
    EXPECT_EQ(prefs.get_int(key), 0) << key;
  }
  EXPECT_FALSE(prefs.has_key("save2")) << "never collected: no record at all";

  // An item taken out of both keeps what it had; one in the holder becomes 2.
  Node* key = node("Canvas/Bar/Key");
  key->set_parent(node("Canvas/Root/Room"), false);
  prefs.set_int("butto0", 7);
  node("Canvas/Bar/Lens")->set_parent(node("Canvas/Holder"), false);
  game::JsonArchiveControl::instance->SaveLevelInfo();
  EXPECT_EQ(prefs.get_int("save0"), 1);
  EXPECT_EQ(prefs.get_int("butto0"), 7);
  EXPECT_EQ(prefs.get_int("save1"), 2);
}

// The capture lists item nodes whose spare use is spent; the restore clears the
// flag on them even where the scene sets it, and never sets it.
TEST_F(ItemsVisit, SpentSpareUseOfAnUncollectedItemComesBackSpent) {
  item("Canvas/Root/Room/Coin")->OnChangeColorTrue();
  game::JsonArchiveControl::instance->SaveLevelInfo();
  const auto& list = game::JsonArchiveControl::instance->info.ColorList;
  ASSERT_TRUE(list.has_value());
  EXPECT_EQ(*list, (std::vector<std::string>{"Key", "Lens", "Fuse", "Coin", "Gem"}));

  relaunch();
  EXPECT_FALSE(item("Canvas/Root/Room/Coin")->ColorTrue);
  EXPECT_FALSE(item("Canvas/Root/Room/Lens")->ColorTrue);
}

TEST_F(ItemsVisit, ItemMovedOutOfPlayComesBackInTheHolderNotTheBar) {
  play(R"(
    click Canvas/Root/Room/Key
    click Canvas/CloseUp/Close
  )");
  node("Canvas/Bar/Key")->set_parent(node("Canvas/Holder"), false);
  play("click Canvas/Root/Room/Polish");
  EXPECT_EQ(eng().prefs().get_int("save0"), 2);
  relaunch();
  EXPECT_NE(node("Canvas/Holder/Key"), nullptr);
  EXPECT_EQ(node("Canvas/Bar/Key"), nullptr);
  EXPECT_EQ(node("Canvas/Root/Room/Key"), nullptr);
}

// A broken item list (an entry that is not an item, an item whose savenu is not
// its place) costs that item its records and one error line, nothing else.
TEST(ItemsRecords, BrokenItemListSkipsTheEntryWithOneErrorLine) {
  game::register_game_classes();
  TestEngine te{kItemsAssets};
  ASSERT_TRUE(te.engine->start("items"));
  te.step();
  auto* archive = game::JsonArchiveControl::instance.get();
  auto* level = game::LevelControl::instance.get();
  ASSERT_NE(archive, nullptr);
  ASSERT_NE(level, nullptr);
  engine::Prefs& prefs = te.engine->prefs();
  Node* lens = te.engine->tree().find("Canvas/Root/Room/Lens");
  lens->get<Props_button>()->OnProps();
  archive->props[0] = te.engine->tree().find("Canvas/Root/Room/DoorOpen");  // no Props_button
  archive->props[4]->get<Props_button>()->savenu = 9;
  prefs.set_int("save0", 1);
  te.engine->log().clear_lines();

  archive->OnProp_save();
  EXPECT_EQ(prefs.get_int("save1"), 1) << "the rest are still written";
  archive->start();
  level->OnProp_Load();
  std::vector<std::string> lines;
  for (const auto& line : te.engine->log().lines()) {
    if (line.level == engine::Log::Level::kError) lines.push_back(line.text);
  }
  ASSERT_EQ(lines.size(), 3u) << ::testing::PrintToString(lines);
  EXPECT_NE(lines[0].find("props[0]"), std::string::npos);
  EXPECT_NE(lines[1].find("savenu 9 at item index 4"), std::string::npos);
  EXPECT_NE(lines[2].find("props[0]"), std::string::npos);
  EXPECT_EQ(lens->parent(), te.engine->tree().find("Canvas/Bar"));
}

}  // namespace

namespace {

// The fixture level again, its items given a used mark and the "Already used."
// sign (scene "items_used").
class UsedItems : public ItemsVisit {
 protected:
  void SetUp() override {
    session_ = testing_support::launch_session(kItemsAssets, "items_used", data_dir_);
  }
  Node* mark(const std::string& item_path) {
    for (const auto& c : node(item_path)->children()) {
      if (c->name() == game::kUsedMarkName) return c.get();
    }
    return nullptr;
  }
  bool mark_shown(const std::string& item_path) {
    Node* m = mark(item_path);
    return m && m->active_self();
  }
};

// A used item looks used (a mark over it, not only the grey), says so when
// pressed, and is still selected; an item with uses left does neither.
TEST_F(UsedItems, AUsedItemIsMarkedAndSaysSoWhenPressed) {
  play(R"(
    click Canvas/Root/Room/Key
    click Canvas/CloseUp/Close
    click Canvas/Root/Room/Coin
    click Canvas/CloseUp/Close
    click Canvas/Bar/Key
    click Canvas/Root/Room/Door
    frames 1
    expect tint Canvas/Bar/Key 0.4 0.4 0.4 1
  )");
  ASSERT_TRUE(mark_shown("Canvas/Bar/Key"));
  EXPECT_EQ(mark("Canvas/Bar/Key")->get<engine::Image>()->texture->name, "close");
  EXPECT_EQ(mark("Canvas/Bar/Coin"), nullptr) << "the coin has its uses left";

  play(R"(
    click Canvas/Bar/Coin
    expect active Canvas/UsedSign false
    click Canvas/Bar/Key
    expect active Canvas/UsedSign true
    expect parent Canvas/Bar/Key/Frame Canvas/Bar/Key
    wait 1.0
    click Canvas/Bar/Coin
    click Canvas/Bar/Key
    wait 1.0
    expect active Canvas/UsedSign true
    wait 0.6
    expect active Canvas/UsedSign false
  )");
  EXPECT_TRUE(errors().empty()) << ::testing::PrintToString(errors());
}

// The mark lies outside the saved tree and comes from the records: the snapshot
// still fits the level after a relaunch, and the used item comes back marked.
TEST_F(UsedItems, TheMarkComesBackAfterARelaunchAndLeavesTheArchiveAlone) {
  play(R"(
    click Canvas/Root/Room/Key
    click Canvas/CloseUp/Close
    click Canvas/Bar/Key
    click Canvas/Root/Room/Door
    frames 1
    click Canvas/Root/Room/Polish
  )");
  ASSERT_TRUE(mark_shown("Canvas/Bar/Key"));
  const auto flags = game::JsonArchiveControl::instance->info.activeSelf;
  relaunch();
  play("frames 1");
  EXPECT_TRUE(game::LevelControl::instance->restored());
  EXPECT_EQ(game::JsonArchiveControl::instance->info.activeSelf, flags);
  EXPECT_TRUE(mark_shown("Canvas/Bar/Key"));
  EXPECT_TRUE(errors().empty()) << ::testing::PrintToString(errors());
}

}  // namespace
