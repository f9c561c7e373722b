// The built-in elements: text geometry and its hooks, UI root scaling, layouts,
// the animation player and the audio player.
#include <gtest/gtest.h>

#include <limits>

#include <cmath>
#include <string>
#include <vector>

#include "engine/elements.h"
#include "engine/utf8.h"
#include "probe.h"
#include "support/test_engine.h"

using engine::Animator;
using engine::AnimationClip;
using engine::AnimationTrack;
using engine::Node;
using engine::Text;
using engine::Vec3;
using Lines = std::vector<std::string>;

namespace {

// Shifts every vertex right by one unit, the way a letter-spacing effect does.
struct ShiftRight : engine::Behaviour {
  // The vertices arrive already laid out and are edited in place. Each hook works on what the one
  // before it left, so two on a node add up.
  void modify_text_geometry(std::vector<engine::TextVertex>& v) override {
    for (auto& vertex : v) vertex.position.x += 1.0f;
  }
};

}  // namespace

// The corner order these indices rely on: a character k owns vertices 4k to 4k + 3, the first at
// its top left, the second on its right edge, the third at its bottom.
TEST(TextGeometry, OneQuadPerCharacterInLinesCentredOnTheNode) {
  auto n = Node::create("T");
  auto* text = n->add<Text>();
  text->font_size = 10.0f;  // advance 5, line height 12
  text->text = "AB\nC";
  const auto v = text->build_geometry();
  ASSERT_EQ(v.size(), 16u);  // four quads, the line break's included
  // Line 0 "AB" is 10 wide, centred: x -5..5; two lines 24 high: top at 12.
  EXPECT_FLOAT_EQ(v[0].position.x, -5.0f);
  EXPECT_FLOAT_EQ(v[0].position.y, 12.0f);
  EXPECT_FLOAT_EQ(v[2].position.y, 0.0f);
  // B starts one advance after A: -5 + 5 = 0, and its right edge is at 5.
  EXPECT_FLOAT_EQ(v[4].position.x, 0.0f);
  EXPECT_FLOAT_EQ(v[5].position.x, 5.0f);
  // The line break: a zero-size quad where the line ends.
  for (int k = 8; k < 12; ++k) {
    EXPECT_FLOAT_EQ(v[k].position.x, 5.0f);
    EXPECT_FLOAT_EQ(v[k].position.y, 12.0f);
  }
  // Line 1 "C", 5 wide, centred, one line lower.
  EXPECT_FLOAT_EQ(v[12].position.x, -2.5f);
  EXPECT_FLOAT_EQ(v[12].position.y, 0.0f);
  EXPECT_FLOAT_EQ(v[14].position.y, -12.0f);
}

TEST(TextGeometry, AlignmentUsesTheRectAndMultiByteCharactersAreOneQuad) {
  auto n = Node::create("T");
  // The rect is centred on the node, so its edges are at x -50 and 50. Left-aligned text starts at
  // the first and right-aligned text ends at the second.
  n->size = {100.0f, 20.0f};
  auto* text = n->add<Text>();
  text->font_size = 10.0f;
  // Three UTF-8 bytes and one: counted by character this gives 2 quads, 8 vertices; counted by
  // byte it would give 16.
  text->text = "\xe7\xbd\x91x";  // one CJK character, one Latin
  text->align = Text::Align::kLeft;
  auto v = text->build_geometry();
  ASSERT_EQ(v.size(), 8u);
  EXPECT_FLOAT_EQ(v[0].position.x, -50.0f);
  text->align = Text::Align::kRight;
  v = text->build_geometry();
  // Vertex 5 is the right edge of the last character, which has to touch the rect's right edge.
  EXPECT_FLOAT_EQ(v[5].position.x, 50.0f);
  text->text = "";
  EXPECT_TRUE(text->build_geometry().empty());
}

TEST(TextGeometry, WrappedLinesBreakAtTheLastSpaceThatKeepsThemInsideTheNode) {
  auto n = Node::create("T");
  n->size = {40.0f, 100.0f};
  auto* text = n->add<Text>();
  text->font_size = 10.0f;  // advance 5: 8 letters fill the node
  text->text = "aa bb cc dddddddddd e\nf g";
  // The lines as laid out: each quad's letter under the top of its line.
  const auto lines_of = [&](const std::vector<engine::TextVertex>& v) {
    std::vector<std::pair<float, std::string>> lines;  // top, letters (a break is '|')
    const std::string s = text->text.get();
    for (std::size_t q = 0; q < s.size(); ++q) {
      const float top = v[q * 4].position.y;
      const bool zero = v[q * 4].position.x == v[q * 4 + 1].position.x;
      if (lines.empty() || lines.back().first != top) lines.emplace_back(top, "");
      lines.back().second += zero ? '|' : s[q];
    }
    return lines;
  };
  text->wrap = true;
  auto v = text->build_geometry();
  ASSERT_EQ(v.size(), text->text.get().size() * 4);  // still one quad per character
  auto lines = lines_of(v);
  // "aa bb cc" is exactly 40 wide and stays; a word wider than the node keeps
  // a line of its own; the written break still breaks.
  const std::vector<std::string> want = {"aa bb cc|", "dddddddddd|", "e|", "f g"};
  ASSERT_EQ(lines.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(lines[i].second, want[i]) << "line " << i;
    EXPECT_FLOAT_EQ(lines[i].first, 24.0f - 12.0f * static_cast<float>(i)) << "line " << i;
  }
  // Centred on their own widths, without the space they broke at.
  EXPECT_FLOAT_EQ(v[0].position.x, -20.0f);
  EXPECT_FLOAT_EQ(v[9 * 4].position.x, -25.0f);
  EXPECT_FLOAT_EQ(v[20 * 4].position.x, -2.5f);

  text->wrap = false;
  lines = lines_of(text->build_geometry());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].second, "aa bb cc dddddddddd e|");
}

// Chinese has no spaces: a line may break between any two characters, but a
// comma or a full stop never starts a line and an opening bracket never ends one.
TEST(TextGeometry, WrappedChineseBreaksBetweenCharactersButNotBeforeClosingPunctuation) {
  struct Case {
    float width;  // the node's; every character is 5 wide
    const char* text;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {20.0f, "你好，世界。再见", {"你好，世", "界。再见"}},
      {15.0f, "你好，世界。再见", {"你好，", "世界。", "再见"}},
      {10.0f, "你好，世界。再见", {"你", "好，", "世", "界。", "再见"}},
      {15.0f, "他说「好」", {"他说", "「好」"}},
      {25.0f, "the 咖啡", {"the 咖", "啡"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto n = Node::create("T");
    n->size = {c.width, 100.0f};
    auto* text = n->add<Text>();
    text->font_size = 10.0f;
    text->wrap = true;
    text->text = c.text;
    const std::vector<engine::TextVertex> v = text->build_geometry();
    const std::u32string chars = engine::decode_utf8(c.text);
    ASSERT_EQ(v.size(), chars.size() * 4);
    std::vector<std::u32string> lines, want;
    for (const std::string& line : c.lines) want.push_back(engine::decode_utf8(line));
    float top = 1e9f;
    for (std::size_t q = 0; q < chars.size(); ++q) {
      if (v[q * 4].position.y != top) {
        top = v[q * 4].position.y;
        lines.emplace_back();
      }
      if (v[q * 4].position.x != v[q * 4 + 1].position.x) lines.back() += chars[q];
    }
    std::string sizes;
    for (const auto& line : lines) sizes += std::to_string(line.size()) + " ";
    EXPECT_TRUE(lines == want) << "width " << c.width << ": lines of " << sizes;
  }
}

TEST(TextGeometry, BehavioursOfTheNodeReshapeTheQuadsAfterLayout) {
  auto n = Node::create("T");
  auto* text = n->add<Text>();
  text->font_size = 10.0f;
  text->text = "A";
  // Two hooks of the same type, so the test also shows that each one runs: -2.5 from the centred
  // layout, plus 1 twice, is -0.5.
  n->add<ShiftRight>();
  n->add<ShiftRight>();
  const auto v = text->build_geometry();
  ASSERT_EQ(v.size(), 4u);
  EXPECT_FLOAT_EQ(v[0].position.x, -2.5f + 2.0f);
  EXPECT_FLOAT_EQ(text->build_geometry()[0].position.x, -0.5f);  // rebuilt, not accumulated
}

TEST(UiRootScale, MapsUiUnitsToWorldUnitsForTheScreen) {
  struct Case {
    float w, h, match, scale;
  };
  // The expected scale is 10 / screen height times the fit to the reference. With match 0 the fit
  // is the width ratio, 1440 / 1920 = 0.75. With 0.5 it is the geometric mean of the two ratios:
  // the height ratio is 1, so the square root of 2340 / 1920, about 1.104.
  const Case cases[] = {
      {1920, 1080, 1.0f, 1.0f / 108.0f},  // the reference: 10 world units high
      {3840, 2160, 1.0f, 1.0f / 108.0f},  // same ratio, any size
      {1440, 1080, 1.0f, 1.0f / 108.0f},  // matching height keeps the height
      {1440, 1080, 0.0f, 10.0f / 1080.0f * 0.75f},  // matching width shrinks to fit
      {2340, 1080, 0.5f, 10.0f / 1080.0f * std::sqrt(2340.0f / 1920.0f)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.w << "x" << k.h << " match " << k.match);
    auto n = Node::create("Canvas");
    auto* root = n->add<engine::UiRoot>();
    root->match_width_or_height = k.match;
    // Applying writes both the node's scale and its size. For 1440 x 1080 matched to the width,
    // the scale is about 0.00694, so the size has to become 1440 high for the product to stay 10.
    root->apply({k.w, k.h});
    EXPECT_NEAR(n->local_scale->x, k.scale, 1e-7f);
    EXPECT_NEAR(n->local_scale->y, k.scale, 1e-7f);
    // The root's rect covers the screen exactly: 10 world units high.
    EXPECT_NEAR(n->size->y * n->local_scale->y, 10.0f, 1e-4f);
  }
}

TEST(LayoutPlacement, ActiveChildrenGoInCellsFromTheTopLeft) {
  struct Case {
    engine::Layout::Kind kind;
    int columns;
    std::vector<Vec3> expected;  // of children 0, 2, 3 (1 is inactive)
  };
  // Node 200 x 100, padding (5, 5), cells 40 x 20, spacing (10, 4).
  const float x0 = -100.0f + 5.0f + 20.0f;
  // The first cell's centre is (-75, 35): from the top left corner, in by the padding and then by
  // half a cell.
  const float y0 = 50.0f - 5.0f - 10.0f;
  // One step is a cell plus its spacing: 50 across, 24 down. The inactive child takes no cell, so
  // child 2 lands in the second one.
  const Case cases[] = {
      {engine::Layout::Kind::kRow, 0, {{x0, y0, 7}, {x0 + 50, y0, 7}, {x0 + 100, y0, 7}}},
      {engine::Layout::Kind::kColumn, 0, {{x0, y0, 7}, {x0, y0 - 24, 7}, {x0, y0 - 48, 7}}},
      {engine::Layout::Kind::kGrid, 2, {{x0, y0, 7}, {x0 + 50, y0, 7}, {x0, y0 - 24, 7}}},
      // 190 wide between the paddings holds three cells of 40 with spacing 10.
      {engine::Layout::Kind::kGrid, 0, {{x0, y0, 7}, {x0 + 50, y0, 7}, {x0 + 100, y0, 7}}},
  };
  for (const Case& k : cases) {
    // Kind times ten plus columns, so that the two grid cases, alike in kind, are told apart in a
    // failure.
    SCOPED_TRACE(static_cast<int>(k.kind) * 10 + k.columns);
    auto n = Node::create("Bar");
    n->size = {200.0f, 100.0f};
    auto* layout = n->add<engine::Layout>();
    layout->kind = k.kind;
    layout->columns = k.columns;
    layout->cell_size = {40.0f, 20.0f};
    layout->spacing = {10.0f, 4.0f};
    layout->padding = {5.0f, 5.0f};
    std::vector<Node*> kids;
    for (int i = 0; i < 4; ++i) {
      Node* kid = n->add_child(Node::create("Item" + std::to_string(i)));
      // Far from any cell, so a child the layout skipped is easy to tell. The z of 7 has to
      // survive, as the layout places children in x and y only.
      kid->local_position = {900.0f, 900.0f, 7.0f};
      kids.push_back(kid);
    }
    kids[1]->set_active(false);
    layout->apply();
    const Node* placed[] = {kids[0], kids[2], kids[3]};
    for (int i = 0; i < 3; ++i) {
      EXPECT_TRUE(engine::approx_equal(placed[i]->local_position, k.expected[i]))
          << "child " << i << " at " << placed[i]->local_position->x << ","
          << placed[i]->local_position->y;
    }
    EXPECT_FLOAT_EQ(kids[1]->local_position->x, 900.0f);  // skipped, untouched
  }
}

// A grid whose width holds more cells than an int can count puts every child on
// the first row; a width that is no number at all gives one column.
TEST(LayoutPlacement, HugeOrBrokenGridWidthsStayInRange) {
  const struct {
    float width;
    bool one_row;
  } cases[] = {{3e38f, true}, {std::numeric_limits<float>::infinity(), true},
               {std::numeric_limits<float>::quiet_NaN(), false}, {-5.0f, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    auto n = Node::create("Grid");
    n->size = {c.width, 100.0f};
    auto* layout = n->add<engine::Layout>();
    layout->kind = engine::Layout::Kind::kGrid;
    // Cells this narrow make the column count overflow: 3e38 / 1e-30 is beyond both float and int,
    // and converting such a value to int is undefined in C++. The count has to be brought into
    // range first.
    layout->cell_size = {1e-30f, 10.0f};
    Node* a = n->add_child(Node::create("A"));
    Node* b = n->add_child(Node::create("B"));
    layout->apply();
    // Equal heights mean one row. With a single column B goes below A, which is what the NaN and
    // the negative width expect.
    EXPECT_EQ(a->local_position->y == b->local_position->y, c.one_row);
  }
}

TEST(LayoutPlacement, RunsEveryFrameOnActiveNodes) {
  TestEngine t;
  auto bar = Node::create("Bar");
  bar->size = {100.0f, 20.0f};
  auto* layout = bar->add<engine::Layout>();
  layout->cell_size = {20.0f, 20.0f};
  Node* item = bar->add_child(Node::create("Item"));
  t.engine->tree().add_root(bar);
  t.step();
  // The left edge at -50 plus half a cell of 20.
  EXPECT_FLOAT_EQ(item->local_position->x, -40.0f);
  item->local_position.change([](engine::Vec3& p) { p.x = 33.0f; });  // wherever a move left it
  t.step();
  EXPECT_FLOAT_EQ(item->local_position->x, -40.0f);
}

namespace {

// The animator and the probe sit on the root, and the lamp is a child that tracks reach by name.
// Tests call advance directly for exact times, and read fired events from the probe's log, which
// each take empties.
struct AnimatorTest : ::testing::Test {
  TestEngine t;
  std::shared_ptr<Node> root = Node::create("Root");
  Node* lamp = nullptr;
  Animator* animator = nullptr;
  EngineProbe* target = nullptr;

  void SetUp() override {
    probe::take();
    target = probe::add(*root, "t");
    animator = root->add<Animator>();
    lamp = root->add_child(Node::create("Lamp"));
    lamp->add<engine::Image>();

    AnimationClip fade;
    fade.name = "fade";
    fade.length = 1.0f;
    fade.tracks.push_back(track("Lamp", "color", {{0.0f, {1, 1, 1, 0}}, {1.0f, {1, 1, 1, 1}}}));
    fade.tracks.push_back(track("Lamp", "position", {{0.0f, {0, 0, 0}}, {1.0f, {10, 0, 0}}}));
    // The active track steps instead of blending: its first key holds until 0.75 is reached.
    fade.tracks.push_back(track("Lamp", "active", {{0.0f, {1}}, {0.75f, {0}}}));
    fade.events.push_back({0.5f, "EngineProbe", "Say", std::string("half")});
    fade.events.push_back({1.0f, "EngineProbe", "Say", std::string("end")});
    animator->clips.push_back(fade);

    AnimationClip spin;
    spin.name = "spin";
    spin.length = 0.5f;
    spin.loop = true;
    // An empty target means the animator's own node, here the root.
    spin.tracks.push_back(track("", "scale", {{0.0f, {1, 1, 1}}, {0.5f, {2, 2, 2}}}));
    spin.events.push_back({0.0f, "EngineProbe", "Hit", {}});
    animator->clips.push_back(spin);

    t.engine->tree().add_root(root);
    t.step();
    // Drops what the probe logged while the tree started up, so each test sees only its clip's
    // events.
    probe::take();
  }
  void TearDown() override { probe::take(); }

  static AnimationTrack track(std::string target, std::string property,
                              std::vector<engine::AnimationKey> keys) {
    return AnimationTrack{std::move(target), std::move(property), std::move(keys)};
  }
};

}  // namespace

TEST_F(AnimatorTest, KeysInterpolateActiveStepsAndEventsFireOnceWhenPassed) {
  ASSERT_TRUE(animator->play("fade"));
  animator->advance(0.25f);
  EXPECT_NEAR(lamp->get<engine::Image>()->color->a, 0.25f, 1e-6f);
  EXPECT_NEAR(lamp->local_position->x, 2.5f, 1e-5f);
  EXPECT_TRUE(lamp->active_self());
  EXPECT_TRUE(probe::take().empty());
  animator->advance(0.25f);  // exactly on the event
  // The time is now 0.7. The event at 0.5 was reached exactly by the advance before, and this one,
  // starting from there, must not fire it again.
  animator->advance(0.2f);
  EXPECT_EQ(probe::take(), (Lines{"t.Say half"}));
  EXPECT_TRUE(lamp->active_self());  // stepped: still the first key at 0.7
  // At 0.8 the key at 0.75 has been passed, so the lamp goes inactive.
  animator->advance(0.1f);
  EXPECT_FALSE(lamp->active_self());
}

TEST_F(AnimatorTest, NonLoopingClipStopsAtItsEndAfterTheLastKey) {
  animator->play("fade");
  // One advance far past the length still has to fire both events, in time order, and leave the
  // values of the last keys.
  animator->advance(5.0f);
  EXPECT_FALSE(animator->is_playing());
  EXPECT_NEAR(lamp->get<engine::Image>()->color->a, 1.0f, 1e-6f);
  EXPECT_NEAR(lamp->local_position->x, 10.0f, 1e-5f);
  EXPECT_EQ(probe::take(), (Lines{"t.Say half", "t.Say end"}));
  animator->advance(1.0f);
  EXPECT_TRUE(probe::take().empty());
}

TEST_F(AnimatorTest, LoopingClipWrapsAndPlayRestartsFromZero) {
  animator->play("spin");
  animator->advance(0.25f);  // the event at 0 fires on the first advance
  EXPECT_NEAR(root->local_scale->x, 1.5f, 1e-5f);
  animator->advance(0.5f);  // past the end: wraps to 0.25
  EXPECT_TRUE(animator->is_playing());
  EXPECT_NEAR(animator->clip_time(), 0.25f, 1e-5f);
  EXPECT_EQ(probe::take(), (Lines{"t.Hit", "t.Hit"}));
  t.engine->log().clear_lines();
  animator->play("spin");
  EXPECT_FLOAT_EQ(animator->clip_time(), 0.0f);
  EXPECT_TRUE(t.engine->log().lines().empty()) << "playing a clip it has says nothing";
  EXPECT_FALSE(animator->play("nope"));
  EXPECT_EQ(animator->playing(), "spin");
  EXPECT_FALSE(t.engine->log().lines().empty());
}

TEST_F(AnimatorTest, ColourGoesToTheTextWhenThereIsNoImage) {
  Node* label = root->add_child(Node::create("Label"));
  auto* text = label->add<Text>();
  AnimationClip c;
  c.name = "ink";
  c.length = 1.0f;
  // A single key holds its value for the whole clip, so any advance shows the colour.
  c.tracks.push_back(track("Label", "color", {{0.0f, {1, 0, 0, 1}}}));
  animator->clips.push_back(c);
  animator->play("ink");
  animator->advance(0.1f);
  EXPECT_TRUE(engine::approx_equal(text->color, engine::Color{1, 0, 0, 1}));
}

TEST_F(AnimatorTest, PlayOnStartPlaysWhenTheNodeFirstBecomesActiveAndFramesAdvanceIt) {
  auto n = Node::create("Intro");
  n->set_active(false);
  auto* a = n->add<Animator>();
  AnimationClip c;
  c.name = "grow";
  c.length = 1.0f;
  c.tracks.push_back(track("", "scale", {{0.0f, {0, 0, 0}}, {1.0f, {1, 1, 1}}}));
  a->clips.push_back(c);
  a->play_on_start = "grow";
  t.engine->tree().add_root(n);
  t.step(0.25);
  EXPECT_FALSE(a->is_playing());
  n->set_active(true);
  // Play on start happens inside set_active, before any frame has run.
  EXPECT_EQ(a->playing(), "grow");
  t.step(0.25);
  EXPECT_NEAR(n->local_scale->x, 0.25f, 1e-5f);
  n->set_active(false);
  t.step(0.25);  // an inactive node's animation stands still
  // Still 0.25: the step while inactive added nothing.
  EXPECT_NEAR(a->clip_time(), 0.25f, 1e-5f);
}

TEST(AudioPlayerElement, PlaysOnAwakeAndIsForgottenWhenDestroyed) {
  TestEngine t;
  auto clip = std::make_shared<engine::AudioClip>();
  clip->name = "music";
  auto n = Node::create("Music");
  auto* player = n->add<engine::AudioPlayer>();
  player->clip = clip;
  player->loop = true;
  player->play_on_awake = true;
  t.engine->tree().add_root(n);
  // Adding the node to the tree is enough to start the sound; no frame is stepped.
  ASSERT_EQ(t.audio.events().size(), 1u);
  EXPECT_EQ(t.audio.events()[0].kind, headless::AudioEvent::Kind::kPlay);
  EXPECT_EQ(t.audio.events()[0].player, "Music");
  EXPECT_TRUE(player->is_playing());

  player->set_mute(true);  // muted players keep playing, silently
  EXPECT_TRUE(player->is_playing());
  player->play_one_shot(clip);
  EXPECT_TRUE(t.audio.events().back().muted);

  n->set_active(false);
  n->set_active(true);  // play on awake is once
  EXPECT_EQ(t.audio.events().size(), 3u);

  engine::destroy(n.get());
  // Asked before end_event, so the output has to let go during destroy itself. The test's own
  // pointer n still holds the node here.
  EXPECT_FALSE(t.audio.is_playing(*player));  // the output let go of it
  t.engine->end_event();
}
