// The inventory item on the fixture level: pick-up, the bar's overflow, selection
// and its step order, the close-up, the every-frame hiding, uses, pictures and
// broken scene data. Needs the test engine and tests/fixtures/items.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../support/test_engine.h"
#include "engine/elements.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/registry.h"
#include "engine/scene_loader.h"
#include "game/classes.h"
#include "inventory/Props_button.h"
#include "persistence/JsonArchiveControl.h"

namespace {

namespace fs = std::filesystem;
using engine::Node;
using game::Props_button;

const std::string kItemsAssets = ESCAPE_SOURCE_DIR "/tests/fixtures/items/assets";
const char* kRoom = "Canvas/Root/Room/";

bool has_listener(const engine::Button* button, const engine::Object* target,
                  const std::string& method) {
  int n = 0;
  for (const auto& l : button->runtime_listeners()) {
    n += l.method && l.method->name == method && l.target.get() == target;
  }
  return n > 0;
}

int listener_count(const engine::Button* button, const engine::Object* target,
                   const std::string& method) {
  int n = 0;
  for (const auto& l : button->runtime_listeners()) {
    n += l.method && l.method->name == method && l.target.get() == target;
  }
  return n;
}

// The fixture level "items": a room with five items (Key, Lens with three
// pictures, Fuse with a first-use stage on Box then Slot, Coin with a spare use,
// Gem that is picked up silently), their use targets, a bar that already holds
// eleven white trinkets, the out-of-play holder, the frame and the close-up.
class ItemsLevel : public ::testing::Test {
 protected:
  ItemsLevel() { game::register_game_classes(); }

  void SetUp() override {
    ASSERT_TRUE(te_.engine->start("items"));
    te_.step();
    for (const char* name : {"Key", "Lens", "Fuse", "Coin", "Gem"}) {
      Node* n = node(std::string(kRoom) + name);
      ASSERT_NE(n, nullptr) << name;
      items_.push_back(n->get<Props_button>());
    }
    bar_ = node("Canvas/Bar");
    holder_ = node("Canvas/Holder");
    frame_ = node("Canvas/Frame");
    close_up_ = node("Canvas/CloseUp");
    te_.audio.clear();
    te_.engine->log().clear_lines();
  }

  Node* node(const std::string& path) const { return te_.engine->tree().find(path); }
  Node* room(const char* name) const { return node(std::string(kRoom) + name); }
  Props_button* key() const { return items_[0]; }
  Props_button* lens() const { return items_[1]; }
  Props_button* fuse() const { return items_[2]; }
  Props_button* coin() const { return items_[3]; }
  Props_button* gem() const { return items_[4]; }
  static engine::Image* image(const Node* n) { return n->get<engine::Image>(); }
  static engine::Image* image(const Props_button* p) { return p->node()->get<engine::Image>(); }
  static engine::Button* button(const Node* n) { return n->get<engine::Button>(); }
  std::shared_ptr<engine::Texture> texture(const std::string& path) {
    return te_.engine->resources().texture(path);
  }
  std::vector<std::string> one_shots() const {
    std::vector<std::string> out;
    for (const auto& e : te_.audio.events()) {
      if (e.kind == headless::AudioEvent::Kind::kOneShot) out.push_back(e.clip);
    }
    return out;
  }
  std::vector<std::string> errors() const {
    std::vector<std::string> out;
    for (const auto& line : te_.engine->log().lines()) {
      if (line.level == engine::Log::Level::kError) out.push_back(line.text);
    }
    return out;
  }
  std::string item_path(const Props_button* p) const { return p->node()->path(); }

  // Picks an item up through its own button and closes the close-up again.
  void pick_up(Props_button* p) {
    te_.click(item_path(p));
    close_up_->set_active(false);
  }

  TestEngine te_{kItemsAssets};
  std::vector<Props_button*> items_;
  Node* bar_ = nullptr;
  Node* holder_ = nullptr;
  Node* frame_ = nullptr;
  Node* close_up_ = nullptr;
};

// ---- pick-up ----

TEST_F(ItemsLevel, FirstPickUpSoundsOpensTheCloseUpAndAppendsTheItemWhite) {
  struct Case {
    int item;
    std::vector<std::string> sounds;
  };
  // Gem has Fn set: the same pick-up without the sound.
  for (const Case& c : {Case{0, {"pickup"}}, Case{4, {}}}) {
    Props_button* p = items_[static_cast<std::size_t>(c.item)];
    SCOPED_TRACE(p->node()->name());
    te_.audio.clear();
    image(p)->color = engine::Color{0.5f, 0.5f, 0.5f, 1.0f};
    frame_->set_active(true);
    p->fe[0]->set_active(true);

    te_.click(item_path(p));
    EXPECT_EQ(one_shots(), c.sounds);
    EXPECT_FALSE(frame_->active_self());
    EXPECT_TRUE(close_up_->active_self());
    EXPECT_EQ(image(close_up_)->texture, p->pe[0]);
    EXPECT_FALSE(p->fe[0]->active_self()) << "the primary target is hidden";
    EXPECT_EQ(p->node()->parent(), bar_);
    EXPECT_EQ(p->node()->sibling_index(), bar_->child_count() - 1);
    EXPECT_TRUE(engine::approx_equal(image(p)->color, engine::Color::white()));
    EXPECT_EQ(image(p)->texture, p->pe[0]);
    EXPECT_FLOAT_EQ(p->node()->size->x, 100.0f);
    EXPECT_FLOAT_EQ(p->node()->size->y, 100.0f);

    // The pick-up listener is spent; the press now selects and the target uses.
    const engine::Button* own = button(p->node());
    EXPECT_FALSE(has_listener(own, p, "OnProps"));
    EXPECT_EQ(listener_count(own, p, "OnProps_y"), 1);
    EXPECT_EQ(listener_count(button(p->fe[0].get()), p, "Onback"), 1);
    close_up_->set_active(false);
  }
  EXPECT_TRUE(errors().empty()) << ::testing::PrintToString(errors());
}

TEST_F(ItemsLevel, PickUpKeepsLocalPlacementAndRegistersTheSecondaryOnlyWithProp) {
  Node* fuse_node = fuse()->node();
  fuse_node->local_rotation = 30.0f;
  fuse_node->local_scale = {2.0f, 2.0f, 1.0f};
  fuse()->OnProps();
  EXPECT_FLOAT_EQ(fuse_node->local_rotation, 30.0f);
  EXPECT_FLOAT_EQ(fuse_node->local_scale->x, 2.0f);
  EXPECT_TRUE(has_listener(button(room("Box")), fuse(), "Onback"));
  EXPECT_TRUE(has_listener(button(room("Slot")), fuse(), "Onback"));

  coin()->fe.push_back(room("Slot"));  // a second entry, but prop is clear
  coin()->OnProps();
  EXPECT_FALSE(has_listener(button(room("Slot")), coin(), "Onback"));
}

// At level start the archive re-shows stored items through OnProps: quietly, with
// the close-up left shut but already showing the item's picture.
TEST_F(ItemsLevel, PickUpOfAStoredItemIsQuietAndLeavesTheCloseUpShut) {
  te_.engine->prefs().set_int("save1", 1);
  frame_->set_active(true);
  lens()->OnProps();
  EXPECT_TRUE(one_shots().empty());
  EXPECT_FALSE(close_up_->active_self());
  EXPECT_TRUE(frame_->active_self()) << "no close-up, so the frame stays";
  EXPECT_EQ(image(close_up_)->texture, texture("mate1/lens_a"));
  EXPECT_EQ(lens()->node()->parent(), bar_);
}

// A repeated pick-up (SetOnItem bound to the press, or a restore over an item
// already collected) leaves the item where it is in the bar and does not add a
// second use listener: one press of the target must spend one use only.
TEST_F(ItemsLevel, RepeatedPickUpKeepsTheBarOrderAndOneUseListener) {
  key()->SetOnItem();
  lens()->OnProps();
  const int key_place = key()->node()->sibling_index();
  key()->SetOnItem();
  EXPECT_EQ(key()->node()->sibling_index(), key_place);
  const engine::Button* own = button(key()->node());
  EXPECT_TRUE(has_listener(own, key(), "OnProps")) << "SetOnItem keeps the pick-up listener";
  EXPECT_EQ(listener_count(own, key(), "OnProps_y"), 1);
  EXPECT_EQ(listener_count(button(room("Door")), key(), "Onback"), 1);
}

// ---- the bar's overflow ----

TEST(ItemsBar, SixteenthChildEvictsTheFirstUsedOneAmongTheFirstFifteen) {
  game::register_game_classes();
  struct Case {
    const char* what;
    std::vector<int> grey;     // positions of used children before the pick-up
    int fillers;               // children in the bar before the pick-up
    int without_image = -1;    // a child with no image element
    int evicted;               // position that leaves, or -1
  };
  const Case cases[] = {
      {"all white: nothing moves, the bar holds 16", {}, 15, -1, -1},
      {"first grey one leaves", {3, 7}, 15, -1, 3},
      {"grey at position 0", {0}, 15, -1, 0},
      {"grey at 15 or later never leaves", {15}, 16, -1, -1},
      {"fewer than 16 children: no eviction", {2}, 14, -1, -1},
      {"a child without an image is passed over", {5}, 15, 1, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestEngine te{kItemsAssets};
    ASSERT_TRUE(te.engine->start("items"));
    te.step();
    Node* bar = te.engine->tree().find("Canvas/Bar");
    Node* holder = te.engine->tree().find("Canvas/Holder");
    while (bar->child_count() > 0) engine::destroy(bar->child(0));
    std::vector<Node*> children;
    for (int k = 0; k < c.fillers; ++k) {
      auto child = Node::create("Child" + std::to_string(k));
      if (k != c.without_image) child->add<engine::Image>();
      child->local_position = {static_cast<float>(k), 7.0f, 0.0f};
      children.push_back(bar->add_child(std::move(child)));
    }
    for (int k : c.grey) children[static_cast<std::size_t>(k)]->get<engine::Image>()->color = game::kUsedTint;
    te.engine->log().clear_lines();

    auto* key = te.engine->tree().find(std::string(kRoom) + "Key")->get<Props_button>();
    key->OnProps();
    if (c.evicted < 0) {
      EXPECT_EQ(holder->child_count(), 0);
      EXPECT_EQ(bar->child_count(), c.fillers + 1);
    } else {
      ASSERT_EQ(holder->child_count(), 1);
      Node* moved = holder->child(0);
      EXPECT_EQ(moved, children[static_cast<std::size_t>(c.evicted)]);
      EXPECT_FLOAT_EQ(moved->local_position->x, static_cast<float>(c.evicted)) << "local placement kept";
      EXPECT_FLOAT_EQ(moved->local_position->y, 7.0f);
      EXPECT_EQ(bar->child_count(), c.fillers);
    }
    int error_lines = 0;
    for (const auto& line : te.engine->log().lines()) error_lines += line.level == engine::Log::Level::kError;
    EXPECT_EQ(error_lines, c.without_image >= 0 ? 1 : 0);
  }
}

// ---- selection ----

TEST_F(ItemsLevel, SelectionShowsTargetsInItsStepOrder) {
  struct Case {
    const char* what;
    bool me, prop, button, Getit, use, itme;
    bool primary, secondary, secondary_enabled;
  };
  const Case cases[] = {
      {"plain item: primary only", false, false, false, false, false, false, true, false, false},
      {"me: the frame moves, nothing shows", true, true, true, true, true, false, false, false, false},
      {"first-use stage with button: both, secondary enabled", false, true, true, false, false, false,
       true, true, true},
      {"first-use stage without button: secondary stays hidden", false, true, false, false, false,
       false, true, false, false},
      {"Getit shows again what step 3 hid", false, true, false, true, false, false, true, true, false},
      {"use shows again what step 3 hid", false, true, false, false, true, false, true, true, false},
      {"itme: primary left alone", false, false, false, false, false, true, false, false, false},
  };
  Props_button* p = fuse();
  p->OnProps();
  close_up_->set_active(false);
  Node* primary = room("Box");
  Node* secondary = room("Slot");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    p->me = c.me;
    p->prop = c.prop;
    p->button = c.button;
    p->Getit = c.Getit;
    p->use = c.use;
    p->itme = c.itme;
    primary->set_active(false);
    secondary->set_active(false);
    button(secondary)->set_enabled(false);
    frame_->set_active(false);
    frame_->local_position = {40.0f, 40.0f, 0.0f};

    p->OnProps_y();
    EXPECT_TRUE(frame_->active_self());
    EXPECT_EQ(frame_->parent(), p->node());
    EXPECT_TRUE(engine::approx_equal(frame_->world_position(), p->node()->world_position()));
    EXPECT_EQ(primary->active_self(), c.primary);
    EXPECT_EQ(secondary->active_self(), c.secondary);
    EXPECT_EQ(button(secondary)->enabled(), c.secondary_enabled);
  }
}

TEST_F(ItemsLevel, EveryFrameHidesTheTargetsOfItemsTheFrameIsNotOn) {
  pick_up(key());
  pick_up(fuse());
  pick_up(coin());
  te_.click(item_path(fuse()));  // select: Box and Slot shown
  te_.step();
  EXPECT_TRUE(room("Box")->active_self());
  EXPECT_TRUE(room("Slot")->active_self());

  // Coin shares Key's target: Key's selection shows it, and Coin's own check
  // (the frame is not on Coin) hides it again in the next frame.
  coin()->fe[0] = room("Door");
  te_.click(item_path(key()));
  EXPECT_EQ(frame_->parent(), key()->node());
  te_.step();
  EXPECT_FALSE(room("Box")->active_self()) << "the previous item's primary target";
  EXPECT_FALSE(room("Slot")->active_self()) << "its secondary, while prop is set";
  EXPECT_FALSE(room("Door")->active_self()) << "a target shared with an unselected item is hidden again";

  // itme keeps the primary target out of it.
  coin()->fe[0] = room("Machine");
  fuse()->itme = true;
  room("Box")->set_active(true);
  te_.step();
  EXPECT_TRUE(room("Box")->active_self());
}

TEST_F(ItemsLevel, GetitSecondaryHidesWhenTheFrameIsHiddenEvenOnTheItem) {
  Props_button* p = fuse();
  p->Getit = true;
  p->prop = false;
  pick_up(p);
  p->OnProps_y();
  te_.step();
  EXPECT_TRUE(room("Slot")->active_self());
  frame_->set_active(false);
  te_.step();
  EXPECT_FALSE(room("Slot")->active_self());
}

// ---- close-up ----

// Every item registers Onitm on the frame, so one press runs it for each of them:
// only the item under the frame sets the close-up picture, all hide their target.
TEST_F(ItemsLevel, PressingTheFrameOpensTheCloseUpOnTheSelectedItemOnly) {
  pick_up(key());
  pick_up(lens());
  pick_up(gem());
  te_.click(item_path(lens()));
  image(close_up_)->texture = nullptr;
  room("Door")->set_active(true);
  room("Pedestal")->set_active(true);
  ASSERT_TRUE(room("Window")->active_self());

  te_.click("Canvas/Bar/Lens/Frame");
  EXPECT_FALSE(frame_->active_self());
  EXPECT_TRUE(close_up_->active_self());
  EXPECT_EQ(image(close_up_)->texture, texture("mate1/lens_a"));
  for (const char* target : {"Door", "Window", "Pedestal"}) {
    EXPECT_FALSE(room(target)->active_self()) << target;
  }
  EXPECT_EQ(listener_count(button(frame_), key(), "Onitm"), 1);
  EXPECT_TRUE(errors().empty()) << ::testing::PrintToString(errors());
}

// A target kept shown by `itme` (a lid left open) is not the frame's to hide:
// selecting its item would never show it again while the flag is set.
TEST_F(ItemsLevel, PressingTheFrameLeavesATargetThatItmeKeeps) {
  pick_up(key());
  pick_up(gem());
  gem()->itme = true;
  te_.click(item_path(key()));
  room("Pedestal")->set_active(true);
  te_.click("Canvas/Bar/Key/Frame");
  EXPECT_TRUE(close_up_->active_self());
  EXPECT_FALSE(room("Door")->active_self());
  EXPECT_TRUE(room("Pedestal")->active_self());
  te_.click(item_path(gem()));
  te_.step();
  EXPECT_TRUE(room("Pedestal")->active_self());
}

// ---- use ----

TEST_F(ItemsLevel, UsesSpendTheFirstUseStageThenTheSpareUseThenGrey) {
  struct Case {
    const char* what;
    bool prop, button, ColorTrue;
    int uses;
    bool grey;
  };
  const Case cases[] = {
      {"plain item greys on its first use", false, false, false, 1, true},
      {"spare use: still white after one use", false, false, true, 1, false},
      {"spare use: grey after two", false, false, true, 2, true},
      {"first-use stage and spare use: white after two", true, false, true, 2, false},
      {"first-use stage and spare use: grey after three", true, false, true, 3, true},
  };
  const fs::path archive = fs::path(te_.data_dir) / "ArchiveFile.Json";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Props_button* p = coin();
    p->prop = c.prop;
    p->button = c.button;
    p->ColorTrue = c.ColorTrue;
    image(p)->color = engine::Color::white();
    te_.engine->prefs().remove("itm_colol3");
    for (int k = 0; k < c.uses; ++k) {
      game::JsonArchiveControl::instance->info.activeSelf.reset();
      p->Onback();
      EXPECT_TRUE(game::JsonArchiveControl::instance->info.activeSelf)
          << "every use saves the level, use " << k + 1;
      te_.engine->end_event();
      EXPECT_TRUE(fs::exists(archive));
    }
    EXPECT_FALSE(p->prop);
    EXPECT_EQ(engine::approx_equal(image(p)->color, game::kUsedTint), c.grey);
    EXPECT_EQ(te_.engine->prefs().get_int("itm_colol3"), c.grey ? 1 : 0);
    EXPECT_FALSE(te_.engine->prefs().has_key("prop3")) << "button was clear: nothing written";
  }
}

// The scene's own listeners on Box disable Box's button before Onback runs, so
// the first use hands the primary slot to Slot.
TEST_F(ItemsLevel, FirstUseOnATargetThatDisablesItselfMakesTheSecondaryPrimary) {
  Props_button* p = fuse();
  pick_up(p);
  te_.click(item_path(p));
  te_.click(std::string(kRoom) + "Box");
  EXPECT_TRUE(room("BoxOpen")->active_self());
  EXPECT_FALSE(p->prop);
  EXPECT_FALSE(p->button);
  EXPECT_EQ(p->fe[0].get(), room("Slot"));
  EXPECT_TRUE(te_.engine->prefs().has_key("prop2"));
  EXPECT_EQ(te_.engine->prefs().get_int("prop2"), 0);
  EXPECT_TRUE(engine::approx_equal(image(p)->color, engine::Color::white()));

  // Slot, shown as the secondary target, is now the primary one: it stays up
  // while the frame is on the item, and the next use there greys the item.
  te_.step();
  EXPECT_TRUE(room("Slot")->active_self());
  te_.click(std::string(kRoom) + "Slot");
  EXPECT_TRUE(room("Light")->active_self());
  EXPECT_TRUE(engine::approx_equal(image(p)->color, game::kUsedTint));
  EXPECT_EQ(te_.engine->prefs().get_int("itm_colol2"), 1);
  EXPECT_TRUE(errors().empty()) << "a secondary target with prop set is no misuse: "
                                << ::testing::PrintToString(errors());
}

TEST_F(ItemsLevel, FirstUseWithAnEnabledPrimaryKeepsTheTargetsAndWritesProp) {
  Props_button* p = fuse();
  p->Onback();
  EXPECT_EQ(p->fe[0].get(), room("Box"));
  EXPECT_EQ(te_.engine->prefs().get_int("prop2"), 0);
  EXPECT_TRUE(te_.engine->prefs().has_key("prop2"));
}

// ---- pictures ----

TEST_F(ItemsLevel, OnPictureStepsThroughTheSequenceAndStopsAtItsEnd) {
  Props_button* p = lens();
  pick_up(p);
  const std::vector<std::string> expected = {"lens_a", "lens_b", "lens_c", "lens_c"};
  for (std::size_t k = 0; k < expected.size(); ++k) {
    SCOPED_TRACE("call " + std::to_string(k + 1));
    p->me = true;
    p->OnPicture();
    EXPECT_EQ(p->pe[0]->name, expected[k]);
    EXPECT_EQ(image(p)->texture, p->pe[0]);
    EXPECT_EQ(image(close_up_)->texture, p->pe[0]);
    EXPECT_EQ(p->me, k == 3) << "a call past the end changes nothing, not even me";
  }
  EXPECT_EQ(p->zh, 3);

  // One picture: every call shows it and zh stays; none: nothing happens.
  Props_button* one = key();
  one->rep = {texture("mate1/coin")};
  for (int k = 0; k < 2; ++k) {
    one->me = true;
    one->OnPicture();
    EXPECT_EQ(one->pe[0], texture("mate1/coin"));
    EXPECT_EQ(image(one)->texture, texture("mate1/coin"));
    EXPECT_FALSE(one->me);
    EXPECT_EQ(one->zh, 0);
  }
  Props_button* none = coin();
  none->me = true;
  none->OnPicture();
  EXPECT_EQ(none->pe[0], texture("mate1/coin"));
  EXPECT_TRUE(none->me);
}

TEST_F(ItemsLevel, FlagOperationsSetWhatTheyName) {
  Props_button* p = coin();
  p->Onme(true);
  EXPECT_TRUE(p->me);
  p->Onme(false);
  EXPECT_FALSE(p->me);
  p->itme = true;
  p->ChangeItemState();
  EXPECT_FALSE(p->itme);
  p->OnChangeColorTrue();
  EXPECT_FALSE(p->ColorTrue);
}

// ---- broken scene data ----

std::string read_all(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Each case spoils the fixture level in one way; check-scene must name it.
TEST(ItemsSceneCheck, ReportsWhatAnItemNeedsFromTheScene) {
  game::register_game_classes();
  const std::string file = kItemsAssets + "/scenes/items.json";
  const nlohmann::json level = nlohmann::json::parse(read_all(file));
  std::size_t canvas_at = 0;
  while (canvas_at < level["nodes"].size() && level["nodes"][canvas_at]["name"] != "Canvas") ++canvas_at;
  ASSERT_LT(canvas_at, level["nodes"].size()) << "the fixture has no Canvas node";
  const std::string canvas = "/nodes/" + std::to_string(canvas_at);
  // Room children: 12 targets and pictures, then Key, Lens, Fuse, Coin, Gem.
  const std::string fuse = canvas + "/children/0/children/0/children/14/behaviours/0/fields";
  struct Case {
    const char* what;
    std::string pointer;
    nlohmann::json value;  // null: remove the entry
    const char* message;
  };
  const Case cases[] = {
      {"a missing secondary target", fuse + "/fe/1", nullptr, "fe needs two targets"},
      {"no current picture", fuse + "/pe", nlohmann::json::array(), "pe[0]"},
      {"no selection frame", fuse + "/itm", nullptr, "itm names no node"},
      {"a bar child without an image", canvas + "/children/1/children/0/image", nullptr,
       "has no image element"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    nlohmann::json broken = level;
    const nlohmann::json::json_pointer ptr(c.pointer);
    if (c.value.is_null() && c.pointer.ends_with("/1")) {
      broken[ptr.parent_pointer()].erase(1);
    } else if (c.value.is_null() && c.pointer.ends_with("/image")) {
      broken[ptr.parent_pointer()].erase("image");
    } else {
      broken[ptr] = c.value;
    }
    engine::Resources resources(kItemsAssets);
    engine::SceneProblems problems;
    EXPECT_FALSE(engine::build_scene(broken.dump(), "items.json", resources, problems));
    bool found = false;
    for (const auto& line : problems.errors) found = found || line.find(c.message) != std::string::npos;
    EXPECT_TRUE(found) << ::testing::PrintToString(problems.errors);
  }
}

// Items past the fifteenth keep their records through a new game: allowed, but
// the level designer hears about it, and the scene still loads.
TEST(ItemsSceneCheck, WarnsAboutMoreItemsThanANewGameClears) {
  game::register_game_classes();
  nlohmann::json level = nlohmann::json::parse(read_all(kItemsAssets + "/scenes/items.json"));
  std::size_t archive = 0;
  while (archive < level["nodes"].size() && level["nodes"][archive]["name"] != "Archive") ++archive;
  ASSERT_LT(archive, level["nodes"].size()) << "the fixture has no Archive node";
  nlohmann::json& props = level["nodes"][archive]["behaviours"][0]["fields"]["props"];
  for (int k = 0; k < 11; ++k) props.push_back(props[0]);
  engine::log().clear_lines();
  engine::Resources resources(kItemsAssets);
  engine::SceneProblems problems;
  EXPECT_TRUE(engine::build_scene(level.dump(), "items.json", resources, problems))
      << ::testing::PrintToString(problems.errors);
  bool warned = false;
  for (const auto& line : engine::log().lines()) {
    const std::string at = "/nodes/" + std::to_string(archive) + "/behaviours/0/fields/props: 16 items";
    warned = warned || (line.text.find("warning: items.json: ") != std::string::npos &&
                        line.text.find(at) != std::string::npos);
  }
  EXPECT_TRUE(warned);
}

// The same breakage met at run time (a scene built in code, never checked):
// the item does what it can, logs one line per kind of problem, never crashes.
TEST_F(ItemsLevel, BrokenDataAtRunTimeLogsOnceAndDoesNothingForThatCase) {
  Props_button* p = fuse();
  p->fe.resize(1);  // prop is set but there is no secondary target
  p->OnProps();
  p->OnProps_y();
  for (int k = 0; k < 5; ++k) te_.step();
  EXPECT_TRUE(room("Box")->active_self()) << "the primary target still shows";
  std::vector<std::string> lines = errors();
  ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
  EXPECT_NE(lines[0].find("fe[1]"), std::string::npos);

  // No frame, no close-up, no bar: nothing moves, one line each.
  te_.engine->log().clear_lines();
  Props_button* k = coin();
  k->itm = nullptr;
  k->PropsXX = nullptr;
  k->Props = nullptr;
  Node* was = k->node()->parent();
  k->OnProps_y();
  k->OnProps_y();
  k->OnProps();
  k->Onitm();
  te_.step();
  EXPECT_EQ(k->node()->parent(), was);
  EXPECT_EQ(errors().size(), 3u) << ::testing::PrintToString(errors());
}

}  // namespace
