// The coffee contraption: the five press handlers and the two watchers as tables
// of node flags before and after, plus incomplete scene data. Needs the test engine.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "../support/test_engine.h"
#include "engine/elements.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/scene_loader.h"
#include "game/classes.h"
#include "inventory/Props_button.h"
#include "inventory/coffee.h"

namespace {

using engine::Node;
using Flags = std::map<std::string, bool>;

// The fixture engine and the separate Resources object in the last test both load from this
// folder, so a texture path such as "mate1/coin" is relative to it.
const std::string kItemsAssets = ESCAPE_SOURCE_DIR "/tests/fixtures/items/assets";

// Every node the contraption touches is a child of "Kitchen", named after the
// field that points at it; "CoffeeItem" and "WaterItem" are inventory items, and
// "Frame" the selection frame.
class CoffeeBench : public ::testing::Test {
 protected:
  // Member initialisers run before this body, so te_ already exists when the classes are
  // registered. The scene text in the last test names its class by a string and depends on this
  // registration.
  CoffeeBench() { game::register_game_classes(); }

  // Builds the parts the tests share: the Kitchen root first, because node() looks below it, then
  // the frame, because both items point to it. The items' images get no texture here; a test that
  // depends on the picture sets it itself.
  void SetUp() override {
    kitchen_ = te_.engine->tree().add_root(Node::create("Kitchen"));
    Node* frame = node("Frame");
    frame->add<engine::Button>();
    for (const char* item : {"CoffeeItem", "WaterItem"}) {
      Node* n = node(item);
      n->add<engine::Image>();
      n->add<engine::Button>();
      auto* p = n->add<game::Props_button>();
      p->pe = {tex("mate1/coin")};
      p->itm = frame;
    }
    controls_ = node("Controls");
  }

  // The child of that name, made on first use.
  Node* node(const std::string& name) {
    // Repeated calls with one name give the same node, which is how a handler's field and a flag
    // table come to mean the same object. A mistyped name does not fail: it creates another node,
    // and new nodes start active.
    if (Node* n = kitchen_->find(name)) return n;
    return kitchen_->add_child(Node::create(name));
  }
  // Gives a usable pointer for CoffeeItem and WaterItem, the nodes that SetUp equips with a
  // Props_button.
  game::Props_button* item(const std::string& name) { return node(name)->get<game::Props_button>(); }
  std::shared_ptr<engine::Texture> tex(const std::string& path) {
    return te_.engine->resources().texture(path);
  }
  // Touches just the nodes named in the map. The others keep what an earlier row left, so a row
  // has to name each flag its outcome depends on.
  void set(const Flags& flags) {
    for (const auto& [name, on] : flags) node(name)->set_active(on);
  }
  // Takes the names from the argument and ignores its values, so the result has the same keys and
  // can be compared with the expected map directly. It reads a node's own flag, not whether its
  // parents are shown.
  Flags read(const Flags& like) {
    Flags out;
    for (const auto& [name, on] : like) out[name] = node(name)->active_self();
    return out;
  }
  // Counts over the whole log, which this fixture does not clear, so the number is a running total
  // within one test. The comparison adds 0 or 1 per line.
  int error_count() const {
    int n = 0;
    for (const auto& line : te_.engine->log().lines()) n += line.level == engine::Log::Level::kError;
    return n;
  }

  TestEngine te_{kItemsAssets};
  Node* kitchen_ = nullptr;
  Node* controls_ = nullptr;
};

// Puts the handlers on one node and calls them directly, with no frame step in between, so the
// flags have to change within the call itself.
TEST_F(CoffeeBench, PressHandlersSwitchExactlyWhatTheirRowSays) {
  auto* lid = controls_->add<game::LidChange>();
  lid->Coffe = node("Coffe");
  lid->buttonCoffeitem = node("CoffeeItem");
  lid->buttonwater = node("buttonwater");
  auto* water_lid = controls_->add<game::WaterLidChange>();
  water_lid->coffebutton = node("coffebutton");
  water_lid->WaterLid = node("WaterLid");
  water_lid->WaterItem = node("WaterItem");
  auto* jug = controls_->add<game::JugeCup>();
  jug->Water = node("Water");
  jug->CupTrue = node("CupTrue");
  jug->Onwater = node("Onwater");
  jug->Nowater = node("Nowater");
  auto* cup = controls_->add<game::changeCupState>();
  cup->cupstate = node("cupstate");
  cup->changecupstate = node("changecupstate");
  auto* done = controls_->add<game::CoffeSuccessButton>();
  done->obj1 = node("obj1");
  done->obj2 = node("obj2");
  done->obj3 = node("obj3");
  done->trueOBj = node("trueOBj");
  done->buttonOBJ = node("buttonOBJ");
  done->coffesuccess = node("coffesuccess");

  struct Case {
    const char* what;
    std::function<void()> press;
    Flags before;
    Flags after;
    // A null name skips the itme part of the row, and the two booleans below are then unused.
    const char* item = nullptr;  // the item whose itme follows the lid
    bool itme_before = false;
    bool itme_after = false;
  };
  // The after maps also list flags that must stay as they were. In "cup under water", Water is on
  // before and after while CupTrue and Onwater come on, so a handler that also switched Water off
  // would fail the row.
  const std::vector<Case> cases = {
      {"coffee lid off", [&] { lid->ChangeCoffeLid(); }, {{"Coffe", true}, {"buttonwater", false}},
       {{"Coffe", false}, {"buttonwater", true}}, "CoffeeItem", false, true},
      {"coffee lid back on", [&] { lid->ChangeCoffeLid(); }, {{"Coffe", false}, {"buttonwater", true}},
       {{"Coffe", true}, {"buttonwater", false}}, "CoffeeItem", true, false},
      {"water lid off", [&] { water_lid->OnWaterLidChange(); },
       {{"WaterLid", true}, {"coffebutton", false}}, {{"WaterLid", false}, {"coffebutton", true}},
       "WaterItem", false, true},
      {"water lid back on, whatever itme was", [&] { water_lid->OnWaterLidChange(); },
       {{"WaterLid", false}, {"coffebutton", false}}, {{"WaterLid", true}, {"coffebutton", false}},
       "WaterItem", true, false},
      {"cup under water", [&] { jug->OnCup(); },
       {{"Water", true}, {"CupTrue", false}, {"Onwater", false}, {"Nowater", false}},
       {{"Water", true}, {"CupTrue", true}, {"Onwater", true}, {"Nowater", false}}},
      {"cup without water", [&] { jug->OnCup(); },
       {{"Water", false}, {"CupTrue", false}, {"Onwater", false}, {"Nowater", false}},
       {{"Water", false}, {"CupTrue", true}, {"Onwater", false}, {"Nowater", true}}},
      {"cup changes state", [&] { cup->mychange(); }, {{"cupstate", true}, {"changecupstate", false}},
       {{"cupstate", false}, {"changecupstate", true}}},
      {"cup already changed: nothing", [&] { cup->mychange(); },
       {{"cupstate", false}, {"changecupstate", false}}, {{"cupstate", false}, {"changecupstate", false}}},
      {"all three in: coffee made", [&] { done->OnClick(); },
       {{"obj1", true}, {"obj2", true}, {"obj3", true}, {"trueOBj", false}, {"buttonOBJ", true},
        {"coffesuccess", false}},
       {{"obj1", true}, {"obj2", true}, {"obj3", true}, {"trueOBj", true}, {"buttonOBJ", false},
        {"coffesuccess", true}}},
      {"one missing: nothing", [&] { done->OnClick(); },
       {{"obj1", true}, {"obj2", false}, {"obj3", true}, {"trueOBj", false}, {"buttonOBJ", true},
        {"coffesuccess", false}},
       {{"obj1", true}, {"obj2", false}, {"obj3", true}, {"trueOBj", false}, {"buttonOBJ", true},
        {"coffesuccess", false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set(c.before);
    // Set before the press so that the value checked afterwards does not depend on the previous
    // row.
    if (c.item) item(c.item)->itme = c.itme_before;
    c.press();
    EXPECT_EQ(read(c.after), c.after);
    if (c.item) {
      EXPECT_EQ(item(c.item)->itme, c.itme_after);
    }
  }
  EXPECT_EQ(error_count(), 0);
}

TEST_F(CoffeeBench, CupWaterWatcherFollowsTheSignsUnlessSignObjIsShown) {
  auto* watcher = controls_->add<game::CupWaterChange>();
  watcher->SignObj = node("SignObj");
  watcher->watersign = node("watersign");
  watcher->cupsign = node("cupsign");
  watcher->water = node("water");
  watcher->cup = node("cup");
  watcher->waterandcup = node("waterandcup");
  watcher->coffesuccess = node("coffesuccess");

  struct Case {
    const char* what;
    Flags before;
    Flags after;  // of cup, water, waterandcup
  };
  // Serves three purposes: the reset before a row, the expected result where nothing may show, and
  // the list of names for the final read.
  const Flags all_off = {{"cup", false}, {"water", false}, {"waterandcup", false}};
  const std::vector<Case> cases = {
      {"SignObj shown: nothing", {{"SignObj", true}, {"cupsign", true}, {"watersign", false}}, all_off},
      {"cup only", {{"SignObj", false}, {"cupsign", true}, {"watersign", false}},
       {{"cup", true}, {"water", false}, {"waterandcup", false}}},
      {"water only", {{"SignObj", false}, {"cupsign", false}, {"watersign", true}},
       {{"cup", false}, {"water", true}, {"waterandcup", false}}},
      {"both, no coffee yet: only waterandcup", {{"SignObj", false}, {"cupsign", true}, {"watersign", true}},
       {{"cup", false}, {"water", false}, {"waterandcup", true}}},
      {"neither: nothing", {{"SignObj", false}, {"cupsign", false}, {"watersign", false}}, all_off},
  };
  for (const Case& c : cases) {
    // The reset comes before the row's own flags. Without it "neither: nothing" would fail, since
    // the row before it leaves waterandcup on and the watcher does not clear it when both signs
    // are off.
    SCOPED_TRACE(c.what);
    set(all_off);
    set({{"coffesuccess", false}});
    set(c.before);
    // A watcher has no press to call; its work happens during the frame, so one step is needed
    // before reading the flags.
    te_.step();
    EXPECT_EQ(read(c.after), c.after);
  }

  // Once the coffee is made, the next frame shows the cup alone of the three.
  set({{"SignObj", false}, {"cupsign", true}, {"watersign", true}, {"water", true}});
  te_.step();
  ASSERT_TRUE(node("waterandcup")->active_self());
  set({{"coffesuccess", true}});
  te_.step();
  // The parentheses around the expected map are required: the preprocessor would otherwise split
  // the macro's arguments at the commas inside the braces.
  EXPECT_EQ(read(all_off), (Flags{{"cup", true}, {"water", false}, {"waterandcup", false}}));
  EXPECT_EQ(error_count(), 0) << "a watcher with all its nodes has nothing to say, frame after frame";
}

// Two separate results are checked. myobj follows whether obj shows the texture t, and coffe needs
// a visible frame whose parent has the item's name, plus the picture textre on the item.
TEST_F(CoffeeBench, CoffeeWatcherShowsCoffeOnlyWhileTheItemIsSelectedWithItsPicture) {
  auto* watcher = controls_->add<game::onCOffe>();
  Node* obj = node("obj");
  obj->add<engine::Image>()->texture = tex("mate1/coin");
  watcher->obj = obj;
  watcher->t = tex("mate1/coin");
  watcher->myobj = node("myobj");
  watcher->itm = node("Frame");
  watcher->Props14 = node("CoffeeItem");
  watcher->textre = tex("mate1/key");
  watcher->coffe = node("coffe");
  Node* item_node = node("CoffeeItem");
  item_node->get<engine::Image>()->texture = tex("mate1/key");
  // Kept in a variable because the test moves the frame below other nodes, where looking it up by
  // name from Kitchen need not find it and could create a second one.
  Node* frame = node("Frame");
  auto select = [&](Node* n) { frame->set_parent(n, false); };

  // Switched off first, so that finding it on after the step proves the watcher did it.
  node("myobj")->set_active(false);
  select(item_node);
  te_.step();
  EXPECT_TRUE(node("myobj")->active_self()) << "obj shows t";
  EXPECT_TRUE(node("coffe")->active_self());

  // obj hidden: myobj keeps its flag, coffe is still worked out.
  obj->set_active(false);
  // The picture no longer matches t, which would turn myobj off if obj were visible. The flag
  // staying on shows that a hidden obj is not evaluated.
  obj->get<engine::Image>()->texture = tex("mate1/key");
  frame->set_active(false);
  te_.step();
  EXPECT_TRUE(node("myobj")->active_self());
  EXPECT_FALSE(node("coffe")->active_self()) << "the frame is hidden";

  struct Case {
    const char* what;
    std::function<void()> change;
    bool coffe;
  };
  // The rows build on each other and must keep their order, starting from the hidden frame above.
  // Each later change repairs what the previous one broke where needed, so that a single condition
  // fails at a time.
  const std::vector<Case> cases = {
      {"selected again", [&] { frame->set_active(true); }, true},
      {"another item selected", [&] { select(node("WaterItem")); }, false},
      {"a different node of the same name", [&] {
         // The twin has no image of its own, yet coffe is expected on: selection goes by the
         // parent's name, and the picture is read from the node in Props14.
         Node* twin = node("Shelf")->add_child(Node::create("CoffeeItem"));
         select(twin);
       }, true},
      {"the item shows another picture", [&] {
         // Selects the real item again, leaving the wrong picture as the one reason for coffe to
         // go off.
         select(item_node);
         item_node->get<engine::Image>()->texture = tex("mate1/coin");
       }, false},
      {"the frame has no parent", [&] {
         // Restores the matching picture, so the missing parent alone decides the result.
         item_node->get<engine::Image>()->texture = tex("mate1/key");
         frame->set_parent(nullptr, false);
       }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    te_.step();
    EXPECT_EQ(node("coffe")->active_self(), c.coffe);
  }
  // obj still carries the key picture from before while t is the coin, so showing it again makes
  // the watcher turn myobj off.
  obj->set_active(true);
  te_.step();
  EXPECT_FALSE(node("myobj")->active_self()) << "obj shows another picture than t";
  EXPECT_EQ(error_count(), 0);
}

TEST_F(CoffeeBench, IncompleteDataChangesNothingAndSaysSo) {
  auto* lid = controls_->add<game::LidChange>();
  lid->Coffe = node("Coffe");
  lid->buttonwater = node("buttonwater");
  // This node exists but has no Props_button. The handler must find that out before switching
  // anything, or the lid would change while the item's itme could not follow.
  lid->buttonCoffeitem = node("NotAnItem");
  node("buttonwater")->set_active(false);
  lid->ChangeCoffeLid();
  EXPECT_TRUE(node("Coffe")->active_self());
  EXPECT_FALSE(node("buttonwater")->active_self());
  EXPECT_EQ(error_count(), 1);

  // Most of the watcher's nodes stay unset. cupsign is a new node and therefore active, and cup is
  // hidden below, so a watcher that worked with partial data would show cup and be noticed.
  auto* watcher = controls_->add<game::CupWaterChange>();
  watcher->cupsign = node("cupsign");
  watcher->cup = node("cup");
  node("cup")->set_active(false);
  for (int k = 0; k < 5; ++k) te_.step();
  EXPECT_FALSE(node("cup")->active_self());
  // The total includes the line from the lid above: 1 + 1 = 2, where a line per frame would give 1
  // + 5 = 6.
  EXPECT_EQ(error_count(), 2) << "one line for the watcher, not one per frame";

  // The text leaves buttonwater out and points buttonCoffeitem at a node without a Props_button.
  // Two errors are expected together, so checking must go on after the first fault.
  const std::string scene = R"({ "scene": "kitchen", "nodes": [
      { "name": "Plain" },
      { "name": "Controls", "behaviours": [
        { "class": "LidChange", "fields": { "Coffe": "Plain", "buttonCoffeitem": "Plain" } } ] } ] })";
  engine::Resources resources(kItemsAssets);
  engine::SceneProblems problems;
  EXPECT_FALSE(engine::build_scene(scene, "kitchen.json", resources, problems));
  EXPECT_EQ(problems.errors.size(), 2u) << ::testing::PrintToString(problems.errors);
}

}  // namespace
