// Item assembly: the recipe controller's steps (selection and close-up matching,
// used parts, single-item recipes, tracking, the button rule, enabling by
// identity), the "Props_fj" rule, Bolt_driver and fj_button. Needs the test engine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/test_engine.h"
#include "engine/elements.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/resources.h"
#include "engine/scene_loader.h"
#include "game/classes.h"
#include "inventory/Bolt_driver.h"
#include "inventory/Deformation.h"
#include "inventory/Props_button.h"
#include "inventory/fj_button.h"
#include "inventory/ykj.h"

namespace {

using engine::Node;
using game::Deformation;
using game::Props_button;

// An absolute path fixed at build time, so the pictures are found whatever folder the tests are
// started from.
const std::string kItemsAssets = ESCAPE_SOURCE_DIR "/tests/fixtures/items/assets";

// A recipe bench built in code:
//
//   Bench
//     Frame        the selection frame (button)
//     Watch        the watched image, carrying the controller
//     Handle       item, at (-2, 0), shows "handle"
//     Blade        item, at (2, 0), shows "blade"
//     Assemble     the recipe's button, hidden
//     Lamp, Bell   nodes for fj_button to switch
//
// One recipe: ma1 = handle (Handle's picture), ma2 = blade (Blade's picture).
class RecipeBench : public ::testing::Test {
 public:  // the case tables below spoil the bench through a plain reference
  RecipeBench() { game::register_game_classes(); }

  // Builds the tree detached, adds it as a root and runs one step before the test body. The log is
  // cleared last, so error_count() sees only what the test itself causes.
  void SetUp() override {
    auto bench = Node::create("Bench");
    frame_ = add(bench.get(), "Frame", {0.0f, 0.0f});
    frame_->add<engine::Button>();
    watch_ = add(bench.get(), "Watch", {0.0f, 3.0f});
    watch_->add<engine::Image>()->texture = tex("mate1/knife");
    controller_ = watch_->add<game::ykj>();
    controller_->itm = frame_;
    handle_ = add_item(bench.get(), "Handle", {-2.0f, 0.0f}, "mate1/handle", 0);
    blade_ = add_item(bench.get(), "Blade", {2.0f, 0.0f}, "mate1/blade", 1);
    ps_ = add(bench.get(), "Assemble", {0.0f, -3.0f});
    ps_->add<engine::Button>();
    ps_->set_active(false);
    lamp_ = add(bench.get(), "Lamp", {5.0f, 0.0f});
    bell_ = add(bench.get(), "Bell", {6.0f, 0.0f});

    Deformation d;
    d.ma1 = tex("mate1/handle");
    d.ma2 = tex("mate1/blade");
    d.ps = ps_;
    d.prop1 = handle_->node();
    d.prop2 = blade_->node();
    // The list holds its own copy of d. A test that changes the recipe has to go through recipe(),
    // which returns a reference to that copy.
    controller_->de = {d};
    // The tree takes ownership of the nodes here. The raw pointers kept in the fixture still point
    // at the same nodes, because moving the owner does not move what it owns.
    bench_ = te_.engine->tree().add_root(std::move(bench));
    te_.step();
    te_.engine->log().clear_lines();
  }

  Node* add(Node* parent, const std::string& name, engine::Vec2 at) {
    auto n = Node::create(name);
    n->local_position = {at.x, at.y, 0.0f};
    n->size = {1.0f, 1.0f};
    return parent->add_child(std::move(n));
  }
  // The item starts with its image and its pe list on the same picture. The tests later change
  // pe[0] to make an item "show" something else. savenu is also the number in the item's save key:
  // Blade has 1, and the test of an item collected before sets "save1".
  Props_button* add_item(Node* parent, const std::string& name, engine::Vec2 at,
                         const std::string& picture, int index) {
    Node* n = add(parent, name, at);
    n->add<engine::Image>()->texture = tex(picture);
    n->add<engine::Button>();
    auto* p = n->add<Props_button>();
    p->pe = {tex(picture)};
    p->itm = frame_;
    p->PropsXX = watch_->get<engine::Image>();
    p->savenu = index;
    return p;
  }
  // Asking twice for one path has to give the same pointer: the tests compare textures by
  // identity, for example driver1 against a fresh tex("mate1/blade").
  std::shared_ptr<engine::Texture> tex(const std::string& path) {
    return te_.engine->resources().texture(path);
  }
  Deformation& recipe() { return controller_->de[0]; }
  void watch(const std::string& path) { watch_->get<engine::Image>()->texture = tex(path); }
  // Selection is expressed by where the frame is: active, a child of the item's node, with no
  // offset. Calling it again for another item moves the one frame, so two items are never selected
  // together.
  void select(Props_button* p) {
    frame_->set_active(true);
    frame_->set_parent(p->node(), false);
    frame_->local_position = engine::Vec3{};
  }
  // Runs exactly one evaluation with no engine step, so no other behaviour acts between the setup
  // and the check. Tests that need the real loop use te_ instead.
  void evaluate() { controller_->fixed_update(); }
  // shown() reads the node's own active flag and works() the button's enabled flag. The two are
  // independent: a recipe can show its button while leaving it disabled.
  bool shown() const { return ps_->active_self(); }
  bool works() const { return ps_->get<engine::Button>()->enabled(); }
  int error_count() const {
    int n = 0;
    for (const auto& line : te_.engine->log().lines()) n += line.level == engine::Log::Level::kError;
    return n;
  }

  // Declared first, so the engine exists before the constructor body registers the classes. The
  // pointers below own nothing; their nodes belong to the engine's tree once SetUp has added the
  // bench.
  TestEngine te_{kItemsAssets};
  Node* bench_ = nullptr;
  Node* frame_ = nullptr;
  Node* watch_ = nullptr;
  game::ykj* controller_ = nullptr;
  Props_button* handle_ = nullptr;
  Props_button* blade_ = nullptr;
  Node* ps_ = nullptr;
  Node* lamp_ = nullptr;
  Node* bell_ = nullptr;
};

TEST_F(RecipeBench, PairRecipeShowsTheButtonForEitherPartSelectedAgainstTheOther) {
  // The first part selected, the second in close-up: driver1 becomes ma2.
  select(handle_);
  watch("mate1/blade");
  evaluate();
  EXPECT_TRUE(shown());
  EXPECT_EQ(recipe().driver1, tex("mate1/blade"));
  EXPECT_TRUE(works());

  // The roles swapped: driver1 becomes ma1.
  select(blade_);
  watch("mate1/handle");
  evaluate();
  EXPECT_TRUE(shown());
  EXPECT_EQ(recipe().driver1, tex("mate1/handle"));
  EXPECT_TRUE(works());

  // The selected part showing another picture: no match.
  blade_->pe[0] = tex("mate1/knife");
  // Blade is still selected and the close-up still shows the handle, so only the selected part's
  // own picture has changed: knife against the expected ma2, blade.
  evaluate();
  EXPECT_FALSE(shown());
  EXPECT_EQ(error_count(), 0) << "a match or a miss between set pictures is no misuse";
}

TEST_F(RecipeBench, ButtonHidesWhenTheFrameIsHiddenOrOffBothPartsOrAPartIsUsed) {
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas in the table cannot capture; each receives the
    // bench as its argument.
    void (*spoil)(RecipeBench&);
  };
  const Case cases[] = {
      {"frame hidden (the close-up opened)", [](RecipeBench& b) { b.frame_->set_active(false); }},
      {"frame on neither part",
       [](RecipeBench& b) {
         // The frame leaves both by parent and by position: at (9, 9) it is far from Handle at
         // (-2, 0) and Blade at (2, 0).
         b.frame_->set_parent(b.bench_, false);
         b.frame_->local_position = {9.0f, 9.0f, 0.0f};
       }},
      {"first part used",
       [](RecipeBench& b) { b.handle_->node()->get<engine::Image>()->color = game::kUsedTint; }},
      {"second part used",
       [](RecipeBench& b) { b.blade_->node()->get<engine::Image>()->color = game::kUsedTint; }},
      {"second part's button flag set and the pictures differ",
       [](RecipeBench& b) { b.blade_->button = true; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts by undoing what the one before may have spoiled: select() shows and
    // reattaches the frame, then the tints and the button flag are reset. The ASSERT_TRUE below
    // proves the button was showing, so the later miss comes from this case's change alone.
    select(handle_);
    watch("mate1/blade");
    handle_->node()->get<engine::Image>()->color = engine::Color::white();
    blade_->node()->get<engine::Image>()->color = engine::Color::white();
    blade_->button = false;
    evaluate();
    ASSERT_TRUE(shown());
    c.spoil(*this);
    evaluate();
    EXPECT_FALSE(shown());
  }
}

// Names match for visibility, identity decides whether the button works: a
// picture of the same name from another folder shows the button but leaves it
// disabled; so does the first part showing driver2.
TEST_F(RecipeBench, EnabledOnlyWhileTheWatchedPictureIsTheMatchedOneAndNotDriver2) {
  select(handle_);
  watch("UI/blade");
  evaluate();
  EXPECT_TRUE(shown());
  EXPECT_FALSE(works()) << "driver1 is mate1/blade, the watched picture only shares its name";

  watch("mate1/blade");
  // Handle shows mate1/handle, so naming that picture as driver2 disables the button although the
  // watched picture now is the matched one. Clearing driver2 brings it back with nothing else
  // changed.
  recipe().driver2 = tex("mate1/handle");
  evaluate();
  EXPECT_TRUE(shown());
  EXPECT_FALSE(works()) << "the first part shows driver2";
  recipe().driver2 = nullptr;
  evaluate();
  EXPECT_TRUE(works());
}

TEST_F(RecipeBench, SingleItemRecipeShowsWheneverItsPictureIsInCloseUp) {
  // Naming the same node as both parts is what makes this a single-item recipe. The hidden frame
  // and the used tint set below would each hide the button of a pair recipe.
  recipe().prop2 = handle_->node();
  recipe().ma2 = recipe().ma1;
  frame_->set_active(false);
  watch("mate1/handle");
  handle_->node()->get<engine::Image>()->color = game::kUsedTint;
  evaluate();
  EXPECT_TRUE(shown()) << "whatever is selected, grey or not";
  EXPECT_EQ(recipe().driver1, tex("mate1/handle"));
  EXPECT_TRUE(works());

  // The button rule still applies when the two part pictures differ.
  recipe().ma2 = tex("mate1/blade");
  handle_->button = true;
  evaluate();
  EXPECT_FALSE(shown());
}

TEST_F(RecipeBench, TrackingRecipeFollowsTheFirstPartsPicture) {
  handle_->rep = {tex("mate1/handle"), tex("mate1/knife"), tex("mate1/battery")};
  recipe().pa = true;
  recipe().ma1 = nullptr;
  recipe().ma2 = nullptr;
  evaluate();
  EXPECT_EQ(recipe().ma1, tex("mate1/handle")) << "two unset pictures count as the same";
  // The first OnPicture() gives rep[0], the picture already showing, so the visible changes come
  // with the second and third calls. Both ma1 and ma2 take the first part's picture, although
  // prop2 is still Blade.
  for (const char* next : {"mate1/handle", "mate1/knife", "mate1/battery"}) {
    handle_->OnPicture();
    evaluate();
    EXPECT_EQ(recipe().ma1, tex(next));
    EXPECT_EQ(recipe().ma2, tex(next));
  }
  // Without pa nothing is tracked.
  recipe().pa = false;
  // ma1 keeps battery, the last picture tracked, while the item moves on to blade.
  handle_->pe[0] = tex("mate1/blade");
  evaluate();
  EXPECT_EQ(recipe().ma1, tex("mate1/battery"));
}

TEST_F(RecipeBench, AssembledRecipeIsLeftAloneUntilPropsFjOpensIt) {
  // The state is one that an evaluation would change: the button is showing while the frame is
  // hidden. That it still shows after several fixed steps means the recipe was skipped.
  recipe().Assemble = true;
  ps_->set_active(true);
  ps_->get<engine::Button>()->set_enabled(false);
  frame_->set_active(false);
  te_.run_for(0.1);  // several fixed steps through the engine's loop
  EXPECT_TRUE(shown());
  EXPECT_FALSE(works());

  controller_->OnAssemble();
  EXPECT_TRUE(recipe().Assemble) << "Props_fj is absent";
  // OnAssemble() clears the recipe's Assemble flag only with this key set; the call above, without
  // it, left the flag alone. Once cleared, the next fixed steps evaluate the recipe again and hide
  // the button.
  te_.engine->prefs().set_int("Props_fj", 1);
  controller_->OnAssemble();
  EXPECT_FALSE(recipe().Assemble);
  te_.run_for(0.1);
  EXPECT_FALSE(shown()) << "evaluated again: the frame is hidden";
}

TEST_F(RecipeBench, UnsetPartPictureOrWatchedTextureLogsOnceAndTouchesNothing) {
  select(handle_);
  recipe().ma2 = nullptr;
  // Shown beforehand, so that an evaluation which hid the button instead of leaving it would be
  // noticed.
  ps_->set_active(true);
  for (int k = 0; k < 3; ++k) evaluate();
  EXPECT_TRUE(shown());
  EXPECT_EQ(error_count(), 1);

  // The second fault starts from an empty log with ma2 set again. One new line shows that the
  // report of the missing picture does not silence the one for the missing watched texture.
  te_.engine->log().clear_lines();
  recipe().ma2 = tex("mate1/blade");
  watch_->get<engine::Image>()->texture = nullptr;
  for (int k = 0; k < 3; ++k) evaluate();
  EXPECT_TRUE(shown());
  EXPECT_EQ(error_count(), 1);
}

TEST_F(RecipeBench, BoltDriverFollowsTheCloseUpAndLogsEachChange) {
  Node* hotspot = add(bench_, "Hotspot", {0.0f, 5.0f});
  hotspot->add<engine::Button>();
  auto* bolt = hotspot->add<game::Bolt_driver>();
  bolt->props = handle_;
  bolt->driver1 = tex("mate1/knife");
  bolt->driver2 = tex("mate1/battery");
  te_.engine->log().clear_lines();

  auto infos = [this] {
    std::vector<std::string> out;
    for (const auto& line : te_.engine->log().lines()) {
      if (line.level == engine::Log::Level::kInfo && (line.text == "2ss" || line.text == "212")) {
        out.push_back(line.text);
      }
    }
    return out;
  };
  // The close-up shows the knife, which is driver1, so the button works. The second step changes
  // nothing and must not log "2ss" again.
  te_.step();
  te_.step();
  EXPECT_TRUE(hotspot->get<engine::Button>()->enabled());
  handle_->pe[0] = tex("mate1/battery");
  te_.step();
  EXPECT_FALSE(hotspot->get<engine::Button>()->enabled());
  // Both changes are made before a single step. A step between them would find the knife in
  // close-up and Handle no longer on driver2, and so log one more "2ss".
  handle_->pe[0] = tex("mate1/handle");
  watch("mate1/blade");
  te_.step();
  EXPECT_FALSE(hotspot->get<engine::Button>()->enabled()) << "the close-up shows another picture";
  EXPECT_EQ(infos(), (std::vector<std::string>{"2ss", "212"}));
}

// The player selects the tool in the bar and taps the hotspot: whatever the
// close-up last showed, the selected tool works, unless it shows driver2.
TEST_F(RecipeBench, BoltDriverWorksWhileItsItemIsSelected) {
  Node* hotspot = add(bench_, "Hotspot", {0.0f, 5.0f});
  hotspot->add<engine::Button>();
  auto* bolt = hotspot->add<game::Bolt_driver>();
  bolt->props = handle_;
  bolt->driver1 = tex("mate1/handle");
  bolt->driver2 = tex("mate1/battery");
  // Takes one engine step before reading the flag, so each expectation below reflects the change
  // made just above it.
  auto works_now = [&] {
    te_.step();
    return hotspot->get<engine::Button>()->enabled();
  };
  watch("mate1/blade");  // the close-up last showed another item
  EXPECT_FALSE(works_now()) << "nothing selected";
  select(blade_);
  EXPECT_FALSE(works_now()) << "another item selected";
  select(handle_);
  EXPECT_TRUE(works_now()) << "the tool is selected in the bar";
  handle_->pe[0] = tex("mate1/battery");
  EXPECT_FALSE(works_now()) << "the tool shows driver2";
  handle_->pe[0] = tex("mate1/handle");
  frame_->set_active(false);  // the frame's press opened the close-up: hidden
  EXPECT_FALSE(works_now()) << "deselected, and the close-up shows the blade";
}

TEST_F(RecipeBench, FjButtonSwitchesItsNodesOnTheFirstPickUpPressOnly) {
  auto* fj = handle_->node()->add<game::fj_button>();
  // raw and t are paired by index: Lamp goes off, Bell goes on. Bell is hidden first, so that both
  // switches can be seen.
  fj->raw = {lamp_, bell_};
  fj->t = {false, true};
  bell_->set_active(false);
  te_.step();  // fj_button starts after Props_button: its listener comes second

  handle_->node()->get<engine::Button>()->click();
  EXPECT_FALSE(lamp_->active_self());
  EXPECT_TRUE(bell_->active_self());
  EXPECT_EQ(handle_->node()->parent(), bench_) << "no bar in this bench: the item stays";

  // Lit again by hand: a second press that still switched would turn the lamp off and fail the
  // check.
  lamp_->set_active(true);
  handle_->node()->get<engine::Button>()->click();
  EXPECT_TRUE(lamp_->active_self()) << "spent after one press";
}

TEST_F(RecipeBench, FjButtonOfAnItemCollectedBeforeNeverSwitches) {
  // The key matches Blade's savenu of 1 and is set before fj_button is added, so the item already
  // counts as collected when that behaviour starts.
  te_.engine->prefs().set_int("save1", 1);
  auto* fj = blade_->node()->add<game::fj_button>();
  fj->raw = {lamp_};
  fj->t = {false};
  te_.step();
  blade_->node()->get<engine::Button>()->click();
  EXPECT_TRUE(lamp_->active_self());
}

TEST(RecipeSceneCheck, ReportsRecipesThatCannotBeEvaluated) {
  game::register_game_classes();
  // Each recipe isolates a rule. Recipe 0 lacks ma2 and does not track; recipe 1 has both pictures
  // but uses Plain, which has neither a button nor an item; recipe 2 lacks both pictures but has
  // pa set, so it is valid. Hotspot adds an fj_button with one node, no flags and no item beside
  // it.
  const std::string scene = R"({
    "scene": "bench", "nodes": [
      { "name": "Frame", "button": {} },
      { "name": "Part", "image": { "texture": "mate1/handle" }, "button": {},
        "behaviours": [ { "class": "Props_button", "fields": {
          "pe": ["mate1/handle"], "PropsXX": "Watch", "Props": "Frame", "itm": "Frame",
          "fe": ["Frame"] } } ] },
      { "name": "Plain" },
      { "name": "Watch", "image": { "texture": "mate1/knife" },
        "behaviours": [ { "class": "ykj", "fields": { "itm": "Frame", "de": [
          { "ma1": "mate1/handle", "ma2": null, "ps": "Frame", "prop1": "Part", "prop2": "Part" },
          { "ma1": "mate1/handle", "ma2": "mate1/handle", "ps": "Plain", "prop1": "Plain", "prop2": "Part" },
          { "ma1": null, "ma2": null, "pa": true, "ps": "Frame", "prop1": "Part", "prop2": "Part" }
        ] } } ] },
      { "name": "Hotspot", "behaviours": [ { "class": "fj_button", "fields": { "raw": ["Frame"], "t": [] } } ] }
    ] })";
  engine::Resources resources(kItemsAssets);
  engine::SceneProblems problems;
  // The build fails, yet it goes on collecting: all the problems below must come from this single
  // call.
  EXPECT_FALSE(engine::build_scene(scene, "bench.json", resources, problems));
  const std::vector<std::string> wanted = {
      "/de/0/ma2: ma2, the second part's picture, is not set",
      "/de/1/ps: assemble button Plain has no button element",
      "/de/1/prop1: Plain is not an inventory item",
      "/fields/t: t has 0 flags for 1 nodes",
      "the node carries no Props_button",
  };
  for (const auto& w : wanted) {
    bool found = false;
    // Matches a fragment anywhere in a line, so the text around it is free to change, while the
    // path inside it still ties each message to its recipe and field.
    for (const auto& line : problems.errors) found = found || line.find(w) != std::string::npos;
    EXPECT_TRUE(found) << w << " in " << ::testing::PrintToString(problems.errors);
  }
  for (const auto& line : problems.errors) {
    EXPECT_EQ(line.find("/de/2/"), std::string::npos) << "a tracking recipe fills its pictures: " << line;
  }
}

}  // namespace
