// Buttons through the real pointer path: what takes a click, the order of its
// listeners, and changes made while a click runs.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/elements.h"
#include "engine/listener_binding.h"
#include "engine/node.h"
#include "engine/registry.h"
#include "engine/resources.h"
#include "engine/scene_loader.h"
#include "probe.h"
#include "support/test_engine.h"

using engine::Button;
using engine::Node;
using engine::Vec2;
using engine::Vec3;
using Lines = std::vector<std::string>;

namespace {

// Fixture that turns clicks into text: listeners call one probe tagged "t" on the root, and a test
// compares the journal lines, such as "t.Say left", with the ones it expects.
struct ButtonTest : ::testing::Test {
  TestEngine t;
  std::shared_ptr<Node> root = Node::create("Root");
  EngineProbe* target = nullptr;

  // The step lets the probe wake and start, and the take then throws those lifecycle lines away,
  // so a test's first take holds its own lines and nothing from the setup.
  void SetUp() override {
    target = probe::add(*root, "t");
    t.engine->tree().add_root(root);
    t.step();
    probe::take();
  }
  // The journal is one static list shared by the whole process, so lines a test leaves unread are
  // dropped here instead of lingering for a later one.
  void TearDown() override { probe::take(); }

  // A button of `size` world units centred at `pos`, with a scene listener
  // calling Say(word) on the probe.
  Button* make_button(const std::string& name, Vec3 pos, Vec2 size, const std::string& word,
                      Node* parent = nullptr) {
    auto n = Node::create(name);
    n->local_position = pos;
    n->size = size;
    auto* b = n->add<Button>();
    // An empty word leaves the button without a scene listener, for tests that want full control
    // over its run-time listeners.
    if (!word.empty()) scene_listener(*b, "Say", word);
    (parent ? parent : root.get())->add_child(n);
    // The parent shares ownership of the node by now, so the returned pointer outlives the local
    // `n`. It is good for as long as the node is.
    return b;
  }
  // Binds by name through the registry, then appends straight to the scene's list, apart from
  // add_listener and its run-time list. The method lookup is dereferenced at once, so the name
  // must be one that EngineProbe::describe registers: Hit or Say.
  void scene_listener(Button& b, const std::string& method, engine::Value arg) {
    b.scene_listeners.push_back(
        engine::bind_listener(*target, *engine::registry().class_of(*target)->method(method), std::move(arg)));
  }
  // Queues the event without handling it; the next step does that. Several pushes before one step
  // therefore fall into the same frame, in the order they were pushed.
  void press(Vec2 px) { t.engine->input().push({engine::PointerEvent::Kind::kDown, px}); }
  void release(Vec2 px) { t.engine->input().push({engine::PointerEvent::Kind::kUp, px}); }
};

// Where the world origin shows on the test screen, so buttons made at {} lie here. One world unit
// is 108 pixels and pixel y grows downward: the point (2, 1) shows at (960 + 216, 540 - 108) =
// (1176, 432).
const Vec2 kCentre{960.0f, 540.0f};

}  // namespace

TEST_F(ButtonTest, ClickIsPressAndReleaseOverTheSameButton) {
  make_button("Left", {-3.0f, 0.0f, 0.0f}, {2.0f, 2.0f}, "left");
  make_button("Right", {3.0f, 0.0f, 0.0f}, {2.0f, 2.0f}, "right");
  t.click("Root/Left");
  EXPECT_EQ(probe::take(), (Lines{"t.Say left"}));

  // With centres 3 units either side of the origin these are x = 636 and x = 1284. Each button
  // reaches 108 pixels from its centre, so the two do not overlap.
  const Vec2 left = t.engine->screen_position(*t.engine->tree().find("Root/Left"));
  const Vec2 right = t.engine->screen_position(*t.engine->tree().find("Root/Right"));
  press(left);
  release(right);
  t.step();
  press(left);
  t.step();  // the release may come frames later
  release(left);
  t.step();
  // This take covers both attempts. A single "left" shows that the press on one button released
  // over the other called neither, and that the press held across a step still clicked.
  EXPECT_EQ(probe::take(), (Lines{"t.Say left"}));
}

TEST_F(ButtonTest, OnlyAnActiveEnabledButtonTakesAndTheTopMostWins) {
  Button* under = make_button("Under", {}, {4.0f, 4.0f}, "under");
  Button* over = make_button("Over", {}, {2.0f, 2.0f}, "over");  // later in pre-order
  t.tap(kCentre);
  EXPECT_EQ(probe::take(), (Lines{"t.Say over"}));

  over->node()->set_active(false);
  t.tap(kCentre);
  EXPECT_EQ(probe::take(), (Lines{"t.Say under"}));

  // Over is shown again before both are disabled, so the missing click can only come from the
  // enabled flags and not from a hidden node.
  over->node()->set_active(true);
  under->set_enabled(false);
  over->set_enabled(false);
  t.tap(kCentre);
  EXPECT_TRUE(probe::take().empty());
  // button_at asks the same question without a pointer event, so it shows that no button is found,
  // not merely that no listener ran.
  EXPECT_EQ(t.engine->button_at(kCentre), nullptr);
}

TEST_F(ButtonTest, ImagesCoverWhatLiesUnderThemAndPassClicksToTheirButton) {
  make_button("Door", {}, {2.0f, 2.0f}, "door");
  // Lock sits 3 units to the side, clear of the overlay, which covers x from -1 to 1. The icon
  // case and the covered case thus cannot disturb each other.
  Button* lock = make_button("Lock", {3.0f, 0.0f, 0.0f}, {2.0f, 2.0f}, "lock");
  auto icon = Node::create("Icon");
  icon->size = {1.0f, 1.0f};
  icon->add<engine::Image>();
  lock->node()->add_child(icon);  // on top of its own button
  auto overlay = Node::create("Overlay");
  overlay->size = {2.0f, 2.0f};
  overlay->add<engine::Image>();
  root->add_child(overlay);  // a full picture over the door

  // A click by path aims at the place where that node shows. What answers is whatever lies on top
  // there, which is why naming the door below does not make it respond.
  t.click("Root/Lock/Icon");
  t.click("Root/Door");
  EXPECT_EQ(probe::take(), (Lines{"t.Say lock"}));
  // What the press lands on, before it passes up: the icon, and the picture
  // that covers the door and takes its press to no button.
  EXPECT_EQ(t.engine->node_at(t.engine->screen_position(*icon)), icon.get());
  EXPECT_EQ(t.engine->node_at(kCentre), overlay.get());
  EXPECT_EQ(t.engine->button_at(kCentre), nullptr);
  overlay->set_active(false);
  EXPECT_EQ(t.engine->node_at(kCentre), root->find("Door"));
  t.click("Root/Door");
  EXPECT_EQ(probe::take(), (Lines{"t.Say door"}));
}

TEST_F(ButtonTest, UiRootSortOrderPutsASurvivingOverlayOverTheScene) {
  make_button("Door", {}, {2.0f, 2.0f}, "door");
  // A survivor comes first in the tree, so by tree order alone the scene lies
  // over it; its UI root's sort order lifts it on top, for drawing and clicks.
  auto overlay = Node::create("Overlay");
  overlay->size = {4.0f, 4.0f};
  overlay->add<engine::Image>();
  auto* ui = overlay->add<engine::UiRoot>();
  t.engine->tree().add_root(overlay);
  t.engine->tree().keep_across_scenes(overlay.get());
  // Checks the starting point the rest depends on: the survivor is the first root. Were it last,
  // it would cover the door by tree order and the sort order would prove nothing.
  ASSERT_EQ(t.engine->tree().roots().front().get(), overlay.get());
  ui->sort_order = 0;
  // At scale 1 the picture spans 432 pixels around the centre and the door 216, so the door is
  // wholly under or over it and the order alone decides the hit.
  overlay->local_scale = {1.0f, 1.0f, 1.0f};
  // Root has no UI root of its own. Against a sort order of 0 the tree order still decides, and
  // Root, coming later, lies on top.
  EXPECT_EQ(t.engine->button_at(kCentre), root->find("Door")->get<Button>());
  ui->sort_order = 10;
  EXPECT_EQ(t.engine->button_at(kCentre), nullptr);
  const std::vector<Node*> order = t.engine->tree().roots_in_draw_order();
  ASSERT_EQ(order.size(), 2u);
  // Draw order runs from the bottom up, so the last root in it is the one on top.
  EXPECT_EQ(order.back(), overlay.get());
}

TEST_F(ButtonTest, HitAreaIsTheRectTimesWorldScaleThroughTheCamera) {
  auto holder = Node::create("Holder");
  holder->local_scale = {0.01f, 0.01f, 1.0f};  // a UI root's kind of scale
  holder->local_position = {2.0f, 1.0f, 0.0f};
  holder->local_rotation = 30.0f;  // ignored by the hit test
  root->add_child(holder);
  Button* b = make_button("B", {}, {200.0f, 100.0f}, "b", holder.get());
  // 2 x 1 world units centred on (2, 1): pixels 1068..1284 by 378..486.
  struct Case {
    Vec2 px;
    bool hit;
  };
  // The hits lie two pixels inside opposite corners, the misses a few pixels past the left and
  // bottom edges. Were the holder's 30 degrees applied, both corner points would fall outside, so
  // they also show that the rotation is left out.
  const Case cases[] = {{{1176.0f, 432.0f}, true},  {{1070.0f, 380.0f}, true},
                        {{1282.0f, 484.0f}, true},  {{1060.0f, 432.0f}, false},
                        {{1176.0f, 490.0f}, false}, {kCentre, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.px.x << "," << k.px.y);
    EXPECT_EQ(t.engine->button_at(k.px), k.hit ? b : nullptr);
  }
}

TEST_F(ButtonTest, HitSizeEnlargesTheHitAreaAroundTheNodeScaledLikeTheRect) {
  auto holder = Node::create("Holder");
  holder->local_scale = {0.01f, 0.01f, 1.0f};
  root->add_child(holder);
  // A 100 x 100 picture (1 x 1 world unit, 108 px) with a 300 x 200 hit area
  // (324 x 216 px) centred on it.
  Button* b = make_button("Pin", {}, {100.0f, 100.0f}, "pin", holder.get());
  b->node()->add<engine::Image>();
  b->hit_size = {300.0f, 200.0f};
  struct Case {
    const char* where;
    Vec2 px;
    bool hit;
  };
  // The hit size reaches 162 pixels to each side (300 x 0.01 x 108 / 2) and 108 up and down, the
  // picture just 54. Hence 150 and 170 bracket the side edge, and 100 and 115 the upper one.
  const Case cases[] = {
      {"on the picture", kCentre, true},
      {"beside the picture, inside the hit size", {kCentre.x + 150.0f, kCentre.y}, true},
      {"above the picture, inside the hit size", {kCentre.x, kCentre.y - 100.0f}, true},
      {"just outside the hit size", {kCentre.x + 170.0f, kCentre.y}, false},
      {"above the hit size", {kCentre.x, kCentre.y - 115.0f}, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.where);
    EXPECT_EQ(t.engine->button_at(k.px), k.hit ? b : nullptr);
  }
  t.tap({kCentre.x + 150.0f, kCentre.y});
  EXPECT_EQ(probe::take(), (Lines{"t.Say pin"}));

  // A hit size smaller than the rect never shrinks it.
  b->hit_size = {10.0f, 10.0f};
  // The rect reaches 54 pixels from the centre, so 50 still hits although the hit size alone would
  // end at 5.4, and 60 misses.
  EXPECT_EQ(t.engine->button_at({kCentre.x + 50.0f, kCentre.y}), b);
  EXPECT_EQ(t.engine->button_at({kCentre.x + 60.0f, kCentre.y}), nullptr);

  // An image drawn later over the enlarged area takes the press there, and a
  // disabled button's node is its picture alone.
  b->hit_size = {300.0f, 200.0f};
  auto cover = Node::create("Cover");
  // Placed in the holder's units: 150 x 0.01 is 1.5 world units, or 162 pixels right of the
  // centre. Its 60 units are 64.8 pixels wide, so it covers about 130 to 194, including the pixel
  // 140 asked for below.
  cover->local_position = {150.0f, 0.0f, 0.0f};
  cover->size = {60.0f, 60.0f};
  cover->add<engine::Image>();
  holder->add_child(cover);
  EXPECT_EQ(t.engine->button_at({kCentre.x + 140.0f, kCentre.y}), nullptr);
  // The same distance on the uncovered side still reaches the button, so the miss on the right is
  // the cover's doing.
  EXPECT_EQ(t.engine->button_at({kCentre.x - 150.0f, kCentre.y}), b);
  b->set_enabled(false);
  EXPECT_EQ(t.engine->button_at({kCentre.x - 150.0f, kCentre.y}), nullptr);
}

TEST(ButtonHitSize, SceneDataSetsItAndRefusesAMalformedOne) {
  engine::Resources resources(ESCAPE_SOURCE_DIR "/tests/fixtures/scenes/assets");
  // Pastes the button's JSON in as raw text, so a case can hand the loader values of the wrong
  // type or length.
  auto scene = [](const std::string& button) {
    return R"({"scene":"t","nodes":[{"name":"A","size":[40,40],"button":)" + button + "}]}";
  };
  {
    engine::SceneProblems problems;
    auto data = engine::build_scene(scene(R"({"hit_size":[126,130],"on_click":[]})"), "t.json", resources,
                                    problems);
    // The error list may be empty even when the build fails, so front() is guarded before it goes
    // into the message.
    ASSERT_TRUE(data) << (problems.errors.empty() ? "" : problems.errors.front());
    const Button* b = data->roots.front()->get<Button>();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->hit_size.x, 126.0f);
    EXPECT_EQ(b->hit_size.y, 130.0f);
  }
  struct Case {
    const char* value;
    const char* error;
  };
  // Messages are compared whole, path included. The path stops at hit_size when the value as a
  // whole is wrong, and goes on to the element, as in hit_size/1, when one entry has the wrong
  // type.
  const Case cases[] = {
      {"[126]", "t.json: node A at /nodes/0/button/hit_size: expected [x, y] (2 numbers), not 1"},
      {R"("big")", "t.json: node A at /nodes/0/button/hit_size: expected [x, y] (2 numbers), not a string"},
      {R"([126,"a"])", "t.json: node A at /nodes/0/button/hit_size/1: expected a number, not a string"},
      {"[-1,126]", "t.json: node A at /nodes/0/button/hit_size: expected a hit size of [w, h] with neither below 0, "
                   "not [-1,126]"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.value);
    // A fresh list for each case, so the count of one below speaks for this value alone.
    engine::SceneProblems problems;
    EXPECT_FALSE(engine::build_scene(scene(std::string(R"({"hit_size":)") + k.value + "}"), "t.json",
                                     resources, problems));
    // This must be an ASSERT: front() on an empty list is undefined, so the case has to end here
    // if nothing was reported.
    ASSERT_EQ(problems.errors.size(), 1u);
    EXPECT_EQ(problems.errors.front(), k.error);
  }
  // Only a button has one.
  engine::SceneProblems problems;
  EXPECT_FALSE(engine::build_scene(
      R"({"scene":"t","nodes":[{"name":"A","image":{"hit_size":[1,1]}}]})", "t.json", resources, problems));
  ASSERT_EQ(problems.errors.size(), 1u);
  EXPECT_EQ(problems.errors.front(), "t.json: node A at /nodes/0/image/hit_size: unknown key \"hit_size\"");
}

TEST_F(ButtonTest, SceneListenersFirstThenRuntimeOnesInOrderDuplicatesIncluded) {
  Button* b = make_button("B", {}, {2.0f, 2.0f}, "scene");
  EXPECT_TRUE(b->add_listener(target, "Say", std::string("one")));
  EXPECT_TRUE(b->add_listener(target, "Hit"));
  EXPECT_TRUE(b->add_listener(target, "Hit"));  // never de-duplicated
  b->add_listener([] { probe::journal().push_back("function"); });
  t.click("Root/B");
  EXPECT_EQ(probe::take(), (Lines{"t.Say scene", "t.Say one", "t.Hit", "t.Hit", "function"}));

  // Removal goes by target and operation name together: both Hit entries leave, while Say on the
  // same target and the plain function stay.
  b->remove_listener(target, "Hit");  // every registration of it
  t.click("Root/B");
  EXPECT_EQ(probe::take(), (Lines{"t.Say scene", "t.Say one", "function"}));
}

TEST_F(ButtonTest, ChangesDuringAClickTakeEffectFromTheNextClick) {
  Button* b = make_button("B", {}, {2.0f, 2.0f}, "");
  b->add_listener(target, "Hit");
  // A click works through the listeners it began with. The second Hit still runs after this
  // removes it, and the Say added here waits for a later click.
  b->add_listener([b, this] {
    b->remove_listener(target, "Hit");
    b->add_listener(target, "Say", std::string("added"));
  });
  b->add_listener(target, "Hit");
  t.click("Root/B");
  EXPECT_EQ(probe::take(), (Lines{"t.Hit", "t.Hit"}));
  t.click("Root/B");
  // The list now holds this function and one Say. The function runs again and adds another Say,
  // but that one would first be heard in a third click, so just one line appears.
  EXPECT_EQ(probe::take(), (Lines{"t.Say added"}));
}

TEST_F(ButtonTest, ListenerOfADestroyedTargetIsSkipped) {
  auto other = Node::create("Other");
  EngineProbe* gone = probe::add(*other, "gone");
  root->add_child(other);
  Button* b = make_button("B", {}, {2.0f, 2.0f}, "");
  // The test's own `other` still holds the node, so its memory is there after the destroy. The
  // listener after this one is skipped because its target is destroyed, not because it is freed.
  b->add_listener([&other] { engine::destroy(other.get()); });
  b->add_listener(gone, "Hit");  // destroyed by the listener before it
  b->add_listener(target, "Hit");
  probe::take();
  t.click("Root/B");
  // The probe's disable and destroy lines come before t.Hit: they are written during the first
  // listener's call, not once the click is over.
  EXPECT_EQ(probe::take(), (Lines{"gone.disable", "gone.destroy", "t.Hit"}));
}

TEST_F(ButtonTest, UnknownOperationIsRefusedAndLogged) {
  Button* b = make_button("B", {}, {2.0f, 2.0f}, "");
  t.engine->log().clear_lines();
  EXPECT_FALSE(b->add_listener(target, "NoSuchOperation"));
  EXPECT_FALSE(b->add_listener(nullptr, "Hit"));
  // A refused listener leaves no entry behind, neither for an unknown name nor for a null target.
  EXPECT_TRUE(b->runtime_listeners().empty());
  EXPECT_TRUE(b->add_listener(target, "Hit"));
  EXPECT_EQ(b->runtime_listeners().size(), 1u);
  // Exactly two lines for two refusals, counted from the clear above. ASSERT, because the next
  // check reads the first line by index.
  ASSERT_EQ(t.engine->log().lines().size(), 2u) << "a known operation is added without a word";
  EXPECT_EQ(t.engine->log().lines()[0].level, engine::Log::Level::kError);
}

TEST_F(ButtonTest, EachClickIsAnEventOfItsOwn) {
  // Two clicks in one frame: the first one's destroyed node is already freed and
  // its store writes committed when the second begins.
  Button* b = make_button("B", {}, {2.0f, 2.0f}, "");
  auto doomed = Node::create("Doomed");
  root->add_child(doomed);
  std::weak_ptr<engine::Object> doomed_memory = doomed->weak_from_this();
  // Drops the test's own hold on the node. With it kept, the weak pointer could not expire and the
  // check in the second click would fail whatever the engine did.
  doomed.reset();
  int clicks = 0;
  bool freed_before_second = false;
  bool committed_before_second = false;
  // The first click makes the mess, a destroyed node and an unsaved value, and the second looks at
  // what is left of it. Both run inside the step below, so capturing the locals by reference is
  // fine.
  b->add_listener([&] {
    ++clicks;
    if (clicks == 1) {
      engine::destroy(t.engine->tree().find("Root/Doomed"));
      t.engine->prefs().set_int("clicks", 1);
    } else {
      freed_before_second = doomed_memory.expired();
      committed_before_second = !t.engine->prefs().dirty();
    }
  });
  // Both clicks are queued before a single step, so any cleanup the second one sees happened
  // between two events of the same frame.
  press(kCentre);
  release(kCentre);
  press(kCentre);
  release(kCentre);
  t.step();
  // Also guards the two flags: they are set in the second click alone, so with fewer clicks they
  // would stay false without telling why.
  EXPECT_EQ(clicks, 2);
  EXPECT_TRUE(freed_before_second);
  EXPECT_TRUE(committed_before_second);
}

// The pressed look's state: held from the press until the release, and only
// while a release over the button would click it.
namespace {

struct PressedButtonTest : ButtonTest {
  // The engine's view: the one button held now, or null. The tests compare it with the button's
  // own pressed(), since the two have to agree.
  const Button* held() { return t.engine->pressed_button(); }
  Vec2 at(const Button* b) { return t.engine->screen_position(*b->node()); }
};

}  // namespace

TEST_F(PressedButtonTest, HeldFromThePressUntilTheReleaseOverItOrAway) {
  Button* b = make_button("B", {}, {2.0f, 2.0f}, "b");
  EXPECT_FALSE(b->pressed());
  press(kCentre);
  t.step();
  EXPECT_EQ(held(), b);
  EXPECT_TRUE(b->pressed());
  t.step();
  t.step();
  EXPECT_TRUE(b->pressed()) << "held over frames";
  release(kCentre);
  t.step();
  EXPECT_FALSE(b->pressed());
  EXPECT_EQ(probe::take(), (Lines{"t.Say b"}));

  // Away from it: no click, and the look ends all the same.
  press(kCentre);
  t.step();
  EXPECT_TRUE(b->pressed());
  // B covers pixels 852 to 1068 by 432 to 648, so this corner is well clear of it.
  release({10.0f, 10.0f});
  t.step();
  EXPECT_EQ(held(), nullptr);
  EXPECT_TRUE(probe::take().empty());

  // A press that misses every button holds none.
  press({10.0f, 10.0f});
  t.step();
  EXPECT_EQ(held(), nullptr);
  // Ends the press even though it held nothing, so the pointer is up when the test finishes.
  release({10.0f, 10.0f});
  t.step();
}

TEST_F(PressedButtonTest, FollowsTheButtonThePressWouldClick) {
  make_button("Under", {}, {4.0f, 4.0f}, "under");
  Button* over = make_button("Over", {}, {2.0f, 2.0f}, "over");
  Button* lock = make_button("Lock", {4.0f, 0.0f, 0.0f}, {2.0f, 2.0f}, "lock");
  auto icon = Node::create("Icon");
  icon->size = {1.0f, 1.0f};
  icon->add<engine::Image>();
  lock->node()->add_child(icon);
  auto cover = Node::create("Cover");
  cover->local_position = Vec3{-4.0f, 0.0f, 0.0f};
  cover->size = {2.0f, 2.0f};
  cover->add<engine::Image>();
  Button* covered = make_button("Covered", {-4.0f, 0.0f, 0.0f}, {2.0f, 2.0f}, "covered");
  root->add_child(cover);  // a picture over it, later in pre-order

  struct Case {
    const char* what;
    Vec2 pixel;
    const Button* held;
  };
  const Case cases[] = {
      {"the top-most of two", kCentre, over},
      {"an icon's parent button", t.engine->screen_position(*root->find("Lock/Icon")), lock},
      {"under a picture: none", at(covered), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    press(c.pixel);
    t.step();
    EXPECT_EQ(held(), c.held);
    // Ties the look to the click: what is held must be what button_at finds at that pixel, so a
    // button cannot look pressed when the release would click another one or none.
    EXPECT_EQ(held(), t.engine->button_at(c.pixel)) << "the button the click would go to";
    release(c.pixel);
    t.step();
    EXPECT_EQ(held(), nullptr);
  }
  // Two lines for three presses: the one on the covered button clicked nothing.
  EXPECT_EQ(probe::take(), (Lines{"t.Say over", "t.Say lock"}));
}

TEST_F(PressedButtonTest, EndsWhileTheButtonCannotTakeTheClick) {
  struct Case {
    const char* what;
    std::function<void(Button&)> change;
    std::function<void(Button&)> undo;  // null: for good
  };
  const Case cases[] = {
      {"disabled", [](Button& b) { b.set_enabled(false); }, [](Button& b) { b.set_enabled(true); }},
      {"hidden", [](Button& b) { b.node()->set_active(false); },
       [](Button& b) { b.node()->set_active(true); }},
      {"parent hidden", [](Button& b) { b.node()->parent()->set_active(false); },
       [](Button& b) { b.node()->parent()->set_active(true); }},
      {"destroyed", [](Button& b) { engine::destroy(b.node()); }, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a root of its own. Hiding the parent then leaves the probe's root active, and
    // the destroyed case does not take the button away from another case.
    auto holder = Node::create("Holder");
    // Taken before the move below empties `holder`.
    Node* parent = holder.get();
    t.engine->tree().add_root(std::move(holder));
    Button* b = make_button("B", {}, {2.0f, 2.0f}, "b", parent);
    press(kCentre);
    t.step();
    ASSERT_TRUE(b->pressed());
    c.change(*b);
    t.step();
    // Asks the engine rather than the button, because in the destroyed case `b` may no longer be
    // used after the step.
    EXPECT_EQ(held(), nullptr);
    if (c.undo) {
      // Back while still held: a release over it clicks it, as before the
      // look, so it looks held again.
      c.undo(*b);
      // No step comes between the undo and this check, so the look follows the button's current
      // state at once instead of waiting for a new frame or press.
      EXPECT_TRUE(b->pressed());
    }
    release(kCentre);
    t.step();
    EXPECT_EQ(held(), nullptr);
    // The press survives being interrupted: where the change was undone, the release still clicks.
    // The destroyed button leaves no line.
    EXPECT_EQ(probe::take(), c.undo ? Lines{"t.Say b"} : Lines{});
    // Clears the centre of the screen for the next case, whose button takes the same place.
    engine::destroy(parent);
    t.step();
  }
}

TEST_F(PressedButtonTest, EndsAtASceneSwitchEvenOnANodeThatSurvivesIt) {
  auto overlay = Node::create("Overlay");
  Node* kept = t.engine->tree().add_root(std::move(overlay));
  t.engine->tree().keep_across_scenes(kept);
  // Counted in a local and not through the probe, because the probe sits on Root, which is not
  // kept across the switch.
  int clicks = 0;
  Button* b = make_button("Sound", {}, {2.0f, 2.0f}, "", kept);
  b->add_listener([&clicks] { ++clicks; });
  press(kCentre);
  t.step();
  ASSERT_TRUE(b->pressed());
  ASSERT_TRUE(t.engine->scenes().load("sample"));
  t.step();
  ASSERT_EQ(t.engine->scenes().active_scene(), "sample");
  // Makes sure the button itself came through the switch, so that the look ending below is not
  // just the button being gone.
  ASSERT_FALSE(b->is_destroyed());
  EXPECT_FALSE(b->pressed());
  release(kCentre);
  t.step();
  EXPECT_EQ(clicks, 0) << "the press began in the scene before";
  // A press begun in the new scene clicks as usual: the switch dropped the old press, not the
  // button's listener.
  t.click("Overlay/Sound");
  EXPECT_EQ(clicks, 1);
}
