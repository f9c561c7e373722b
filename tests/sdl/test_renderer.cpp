// The renderer on a software surface: which nodes it draws and in what order,
// how tint, rotation and scale reach the pixels, texts through their geometry
// hooks, and what it does with a broken texture or no font.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/draw_list.h"
#include "engine/elements.h"
#include "engine/node.h"
#include "engine/utf8.h"
#include "platform/sdl/font.h"
#include "sdl/software_target.h"
#include "support/test_engine.h"
#include "ui/TextSpacing.h"

namespace {

using sdl_testing::Rgba;
using sdl_testing::SoftwareTarget;

const char* kSdlAssets = ESCAPE_SOURCE_DIR "/tests/fixtures/sdl/assets";

// 200 x 100 pixels: 10 pixels a world unit, the world origin at (100, 50).
constexpr int kW = 200;
constexpr int kH = 100;

class RendererTest : public ::testing::Test {
 protected:
  RendererTest() : t(kSdlAssets) { t.device.set_screen_size({kW, kH}); }

  engine::Node* add_image(engine::Node* parent, const std::string& name, const std::string& texture,
                          engine::Vec3 position, engine::Vec2 size) {
    auto node = engine::Node::create(name);
    node->local_position = position;
    node->size = size;
    node->add<engine::Image>()->texture = t.engine->resources().texture(texture);
    engine::Node* raw = node.get();
    if (parent) {
      parent->add_child(std::move(node));
    } else {
      t.engine->tree().add_root(std::move(node));
    }
    return raw;
  }

  static void expect_colour(const Rgba& p, int r, int g, int b, const char* where) {
    constexpr int kSlack = 3;  // blending rounds
    EXPECT_NEAR(p.r, r, kSlack) << where;
    EXPECT_NEAR(p.g, g, kSlack) << where;
    EXPECT_NEAR(p.b, b, kSlack) << where;
  }

  TestEngine t;
};

// Colours of the fixture's plain textures.
constexpr int kRed[3] = {220, 30, 30};
constexpr int kGreen[3] = {30, 200, 60};
constexpr int kBlue[3] = {30, 60, 220};

TEST_F(RendererTest, DrawsActiveNodesInPreOrderWithLaterOnesOnTop) {
  engine::Node* a = add_image(nullptr, "A", "mate1/red", {0, 0, 0}, {4, 4});
  add_image(a, "Child", "mate1/green", {-1.5f, 0, 0}, {1, 1});       // over its parent
  add_image(nullptr, "B", "mate1/blue", {0, 0, 0}, {2, 2});          // a later root, over A
  engine::Node* hidden = add_image(nullptr, "Hidden", "mate1/white", {6, 0, 0}, {2, 2});
  add_image(hidden, "UnderHidden", "mate1/white", {1, 0, 0}, {1, 1});  // own flag set, parent off
  hidden->set_active(false);
  engine::Node* off = add_image(nullptr, "Off", "mate1/white", {-6, 0, 0}, {2, 2});
  off->get<engine::Image>()->set_enabled(false);
  add_image(nullptr, "NoTexture", "mate1/none", {0, 3, 0}, {2, 2});  // draws nothing

  SoftwareTarget target(kW, kH);
  target.draw(*t.engine);

  expect_colour(target.at(100, 50), kBlue[0], kBlue[1], kBlue[2], "B over A");
  expect_colour(target.at(115, 50), kRed[0], kRed[1], kRed[2], "A outside B");
  expect_colour(target.at(85, 50), kGreen[0], kGreen[1], kGreen[2], "child over parent");
  expect_colour(target.at(160, 50), 0, 0, 0, "inactive node");
  expect_colour(target.at(170, 50), 0, 0, 0, "child of an inactive node");
  expect_colour(target.at(40, 50), 0, 0, 0, "disabled image");
  expect_colour(target.at(100, 20), 0, 0, 0, "image without a texture");
}

TEST_F(RendererTest, TintWithAlphaBlendsOverWhatIsBelow) {
  engine::Node* n = add_image(nullptr, "Tinted", "mate1/white", {0, 0, 0}, {4, 4});
  n->get<engine::Image>()->color = {1.0f, 0.5f, 0.0f, 0.5f};
  SoftwareTarget target(kW, kH);
  target.draw(*t.engine);
  expect_colour(target.at(100, 50), 128, 64, 0, "half-transparent orange over black");
}

TEST_F(RendererTest, RotationAndScaleOfTheNodeAndItsParentsShapeTheImage) {
  // A bar 4 wide and 0.6 high, under a parent turned a quarter and scaled by 2:
  // it stands upright, 8 units tall, so it covers the middle column only.
  auto parent = engine::Node::create("Turned");
  parent->local_rotation = 90.0f;
  parent->local_scale = {2.0f, 2.0f, 1.0f};
  engine::Node* turned = t.engine->tree().add_root(std::move(parent));
  add_image(turned, "Bar", "mate1/red", {0, 0, 0}, {4, 0.6f});

  SoftwareTarget target(kW, kH);
  target.draw(*t.engine);
  expect_colour(target.at(100, 50), kRed[0], kRed[1], kRed[2], "centre");
  expect_colour(target.at(100, 12), kRed[0], kRed[1], kRed[2], "3.8 units up");
  expect_colour(target.at(100, 88), kRed[0], kRed[1], kRed[2], "3.8 units down");
  expect_colour(target.at(120, 50), 0, 0, 0, "2 units right: the bar no longer lies flat");
}

TEST_F(RendererTest, AFrameLikeTheLastIsNotDrawnAgain) {
  engine::Node* n = add_image(nullptr, "Still", "mate1/white", {0, 0, 0}, {4, 4});
  SoftwareTarget target(kW, kH);
  struct Step {
    const char* what;
    std::function<void()> change;
    bool drawn;
  };
  const std::vector<Step> steps = {
      {"first frame", [] {}, true},
      {"nothing changed", [] {}, false},
      {"tint", [n] { n->get<engine::Image>()->color.change([](engine::Color& c) { c.a = 0.5f; }); }, true},
      {"nothing changed again", [] {}, false},
      {"moved", [n] { n->local_position.change([](engine::Vec3& p) { p.x = 1.0f; }); }, true},
      {"hidden", [n] { n->set_active(false); }, true},
      {"still hidden", [] {}, false},
      {"target lost its picture", [&target] { target.renderer->invalidate(); }, true},
  };
  for (const Step& s : steps) {
    s.change();
    target.draw(*t.engine);
    EXPECT_EQ(target.renderer->drew_last_frame(), s.drawn) << s.what;
  }
  // A skipped frame leaves the last picture in place.
  expect_colour(target.at(100, 50), 0, 0, 0, "hidden image, redrawn black");
}

// Moves every character of its text by a fixed amount: stands for any effect
// that reshapes a text's quads.
class ShiftText : public engine::Behaviour {
 public:
  float shift = 0.0f;
  void modify_text_geometry(std::vector<engine::TextVertex>& vertices) override {
    for (auto& v : vertices) v.position.x += shift;
  }
};

class TextDrawingTest : public RendererTest {
 protected:
  TextDrawingTest() : font(sdl::FontFace::open(sdl::find_font_file(kSdlAssets))) {}

  engine::Text* add_text(const std::string& s) {
    auto node = engine::Node::create("Label");
    node->local_scale = {0.02f, 0.02f, 1.0f};  // 0.2 pixels a local unit
    auto* text = node->add<engine::Text>();
    text->text = s;
    text->color = {1.0f, 1.0f, 1.0f, 1.0f};
    text->font_size = 200.0f;  // 40 pixels
    t.engine->tree().add_root(std::move(node));
    return text;
  }

  std::shared_ptr<sdl::FontFace> font;
};

TEST_F(TextDrawingTest, GeometryHooksMoveTheGlyphsOnScreen) {
  ASSERT_TRUE(font) << "the DejaVu font is missing";
  engine::Text* text = add_text("HH");
  SoftwareTarget target(kW, kH, font);
  target.draw(*t.engine);
  const SoftwareTarget::Box plain = target.ink();
  ASSERT_GT(plain.width(), 10) << "the text drew no ink";

  // 250 local units at 0.2 pixels each: 50 pixels to the right.
  text->node()->add<ShiftText>()->shift = 250.0f;
  target.draw(*t.engine);
  const SoftwareTarget::Box moved = target.ink();
  EXPECT_NEAR(moved.left - plain.left, 50, 1);
  EXPECT_NEAR(moved.right - plain.right, 50, 1);
}

// The fixture ships a CJK subset (tools/make_cjk_font.py over its lang/ table):
// DejaVu Sans has no Chinese, so those characters come from the second face,
// sized so that the line keeps DejaVu's height.
TEST_F(TextDrawingTest, ChineseComesFromTheCjkFaceOnALineOfTheSameHeight) {
  const std::vector<std::string> files = sdl::find_font_files(kSdlAssets);
  ASSERT_EQ(files.size(), 2u) << "no CJK face in the fixture's fonts/";
  auto both = sdl::FontFace::open(files);
  ASSERT_TRUE(both && font);
  EXPECT_EQ(both->face_for(U'H'), 0u);
  EXPECT_EQ(both->face_for(U'\u95E8'), 1u);  // 门
  EXPECT_EQ(both->line_height(40.0f), font->line_height(40.0f)) << "the first face sets the line";
  EXPECT_FLOAT_EQ(both->advance(U'H', 40.0f), font->advance(U'H', 40.0f));
  // A CJK character is one square, scaled with its face to DejaVu's line: a
  // little narrower than the line is tall, and wider than a capital.
  EXPECT_GT(both->advance(U'\u95E8', 40.0f), 0.6f * both->line_height(40.0f));
  EXPECT_LT(both->advance(U'\u95E8', 40.0f), 1.0f * both->line_height(40.0f));
  EXPECT_GT(both->advance(U'\u95E8', 40.0f), both->advance(U'H', 40.0f));

  add_text("H");
  SoftwareTarget latin(kW, kH, both);
  latin.draw(*t.engine);
  t.engine->tree().roots().back()->get<engine::Text>()->text = "\u95E8";
  SoftwareTarget chinese(kW, kH, both);
  chinese.draw(*t.engine);
  const SoftwareTarget::Box h = latin.ink();
  const SoftwareTarget::Box door = chinese.ink();
  ASSERT_GT(door.width(), 10) << "the character drew no ink";
  // On the same line as the H: neither above its top nor below its bottom by much.
  EXPECT_NEAR(door.top, h.top, 6);
  EXPECT_NEAR(door.bottom, h.bottom, 6);
}

TEST_F(TextDrawingTest, ALineBreakStartsANewLineBelow) {
  ASSERT_TRUE(font);
  add_text("H");
  SoftwareTarget one(kW, kH, font);
  one.draw(*t.engine);
  t.engine->tree().roots().back()->get<engine::Text>()->text = "H\nH";
  SoftwareTarget two(kW, kH, font);
  two.draw(*t.engine);
  const SoftwareTarget::Box a = one.ink();
  const SoftwareTarget::Box b = two.ink();
  // Same column, twice as tall plus the line gap: the second H is under the first.
  EXPECT_NEAR(b.left, a.left, 1);
  EXPECT_NEAR(b.right, a.right, 1);
  EXPECT_GT(b.bottom - b.top, 2 * (a.bottom - a.top));
}

// The renderer keeps a text's quads between frames; they must follow what they
// were built from: a parent that moved, a changed text, a changed letter spacing
// (and the spacing effect switched off).
TEST_F(TextDrawingTest, KeptTextQuadsFollowTheParentTheTextAndTheSpacing) {
  ASSERT_TRUE(font);
  engine::Text* text = add_text("HH");
  auto holder = engine::Node::create("Holder");
  engine::Node* parent = holder.get();
  t.engine->tree().add_root(std::move(holder));
  text->node()->set_parent(parent, false);
  SoftwareTarget target(kW, kH, font);
  const auto ink = [&] {
    target.draw(*t.engine);
    return target.ink();
  };
  const SoftwareTarget::Box plain = ink();
  ASSERT_GT(plain.width(), 10) << "the text drew no ink";
  EXPECT_EQ(ink().left, plain.left);  // kept: the same picture

  parent->local_position.change([](engine::Vec3& p) { p.x = -3.0f; });  // 30 pixels to the left
  const SoftwareTarget::Box moved = ink();
  EXPECT_NEAR(moved.left - plain.left, -30, 1);
  EXPECT_NEAR(moved.width(), plain.width(), 1);

  text->text = "HHHH";
  const SoftwareTarget::Box longer = ink();
  EXPECT_NEAR(longer.left + longer.right, moved.left + moved.right, 2);  // still centred there
  EXPECT_GT(longer.width(), plain.width() * 3 / 2);
  ASSERT_LT(longer.right + 40, kW) << "the spaced text must fit on the screen";

  auto* spacing = text->node()->add<game::TextSpacing>();
  spacing->_textSpacing = 0.0f;
  const SoftwareTarget::Box unspaced = ink();
  EXPECT_EQ(unspaced.width(), longer.width());
  spacing->_textSpacing = 50.0f;  // 10 pixels more per character
  const SoftwareTarget::Box spaced = ink();
  EXPECT_NEAR(spaced.width() - longer.width(), 30, 2);
  spacing->set_enabled(false);
  EXPECT_EQ(ink().width(), longer.width());
}

TEST(TextCharacters, SplitLikeTheTextElementDoes) {
  // One quad per character of the element means the renderer's split must
  // agree with the element's for every string, broken UTF-8 included.
  const std::vector<std::string> strings = {
      "", "AB", "A\nB\n\n", "caf\xC3\xA9", "\xE5\xBD\x93\xE5\x89\x8D!", "\xF0\x9F\x99\x82",
      "bad \xC3", "lone \x80 byte", "\xE5\xBD", "\xFF\xFE"};
  for (const std::string& s : strings) {
    auto node = engine::Node::create("T");
    auto* text = node->add<engine::Text>();
    text->text = s;
    EXPECT_EQ(engine::decode_utf8(s).size() * 4, text->build_geometry().size())
        << "for \"" << s << "\"";
  }
}

TEST_F(RendererTest, ABrokenTextureIsLoggedOnceAndTheRestIsDrawn) {
  add_image(nullptr, "Broken", "mate1/broken", {-3, 0, 0}, {2, 2});
  add_image(nullptr, "Fine", "mate1/red", {3, 0, 0}, {2, 2});
  SoftwareTarget target(kW, kH);
  t.engine->log().clear_lines();
  target.draw(*t.engine);
  target.draw(*t.engine);
  int lines = 0;
  for (const auto& line : t.engine->log().lines()) {
    if (line.text.find("mate1/broken") != std::string::npos) ++lines;
  }
  EXPECT_EQ(lines, 1);
  expect_colour(target.at(70, 50), 0, 0, 0, "broken texture");
  expect_colour(target.at(130, 50), kRed[0], kRed[1], kRed[2], "the image after it");
}

// A scene just built hands the pictures it shows first to the renderer, which
// reads them ahead; the scene's first frame draws the same whether that
// reading was done, under way or not started when it came in.
struct AheadGame {
  // The window's renderer on a software target, as the engine's, noting what
  // it is asked to read ahead, for now and for later.
  struct Noting : engine::Renderer {
    void draw(const engine::SceneTree& tree, const engine::Vec2& screen) override {
      target.renderer->draw(tree, screen);
      SDL_RenderPresent(target.target.get());
    }
    void prepare(const std::vector<std::shared_ptr<engine::Texture>>& pictures,
                 bool soon) override {
      for (const auto& p : pictures) (soon ? asked_soon : asked_later).push_back(p->path);
      target.renderer->prepare(pictures, soon);
    }
    SoftwareTarget target{kW, kH};
    std::vector<std::string> asked_soon;
    std::vector<std::string> asked_later;
  };

  AheadGame() {
    t.device.set_screen_size({kW, kH});
    EXPECT_TRUE(t.engine->start("start"));
    load = t.engine->scenes().load_async("ahead");
    EXPECT_FALSE(load->failed());
    load->allow_switch = false;
  }

  Noting drawing;
  TestEngine t{kSdlAssets, false, nullptr, &drawing};
  std::shared_ptr<engine::AsyncLoad> load;
};

TEST(ReadAhead, AScenesShownPicturesAreAskedForOnceEach) {
  AheadGame game;
  // Not those of an inactive node or a disabled image; the first scene's for
  // its coming frame, the held one's for later.
  EXPECT_EQ(game.drawing.asked_soon, (std::vector<std::string>{"mate1/checker", "mate1/red"}));
  EXPECT_EQ(game.drawing.asked_later, (std::vector<std::string>{"mate1/blue", "mate1/broken"}));
}

TEST(ReadAhead, TheScenesFirstFrameIsCompleteHoweverFarTheReadingGot) {
  struct Case {
    const char* when;
    int frames_before;  // frames of the start scene before the switch is allowed
    bool read_all;      // the reading finished, and a frame made the textures
  };
  const Case cases[] = {
      {"read and made ahead", 3, true},
      {"reading under way", 2, false},
      {"before its pictures may be read", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    AheadGame game;
    for (int i = 0; i < c.frames_before; ++i) {
      if (c.read_all && i == c.frames_before - 1) game.drawing.target.renderer->wait_for_reading_ahead();
      game.t.step();
    }
    game.t.engine->log().clear_lines();
    game.load->allow_switch = true;
    game.t.step();  // switches it in
    game.t.step();  // its first frame
    ASSERT_EQ(game.t.engine->scenes().active_scene(), "ahead");

    const SoftwareTarget& target = game.drawing.target;
    const auto expect = [&](int x, int y, const int (&rgb)[3], const char* what) {
      constexpr int kSlack = 3;
      const Rgba p = target.at(x, y);
      EXPECT_NEAR(p.r, rgb[0], kSlack) << what;
      EXPECT_NEAR(p.g, rgb[1], kSlack) << what;
      EXPECT_NEAR(p.b, rgb[2], kSlack) << what;
    };
    const int kBlack[3] = {0, 0, 0};
    expect(33, 50, kBlue, "at the picture's own size (4 x 4 units): its size came with it");
    expect(150, 50, kBlue, "the same picture on another node");
    expect(100, 50, kBlack, "an inactive node and a disabled image");
    expect(100, 20, kBlack, "the broken picture");
    int lines = 0;
    for (const auto& line : game.t.engine->log().lines()) {
      if (line.text.find("mate1/broken") != std::string::npos) ++lines;
    }
    EXPECT_EQ(lines, 1) << "the broken picture is logged once";
    EXPECT_EQ(game.t.engine->log().lines().size(), 1u) << "the pictures that are made say nothing";
  }
}

// A held button looks darker, whatever it draws itself: a picture, a clear
// picture over another (the jukebox's pads), no picture at all over one of
// its own (the door's key slots), or an icon passing its clicks to it.
TEST_F(RendererTest, AHeldButtonIsDrawnDarkerUntilItIsLetGo) {
  const auto button = [](engine::Node* n) { n->add<engine::Button>(); };
  add_image(nullptr, "Base", "mate1/red", {-7.5f, 0, 0}, {4, 4});
  engine::Node* slot = add_image(nullptr, "Slot", "mate1/none", {-7.5f, 0, 0}, {2, 2});
  slot->get<engine::Image>()->color = {1, 1, 1, 0};
  button(slot);
  engine::Node* pad = add_image(nullptr, "Pad", "mate1/green", {-2.5f, 0, 0}, {4, 4});
  engine::Node* flash = add_image(pad, "Flash", "mate1/white", {0, 0, 0}, {4, 4});
  flash->get<engine::Image>()->color = {1, 1, 1, 0};
  button(flash);
  engine::Node* plain = add_image(nullptr, "Plain", "mate1/blue", {2.5f, 0, 0}, {4, 4});
  button(plain);
  auto holder = engine::Node::create("Holder");
  holder->local_position = engine::Vec3{7.5f, 0, 0};
  holder->size = {4, 4};
  holder->add<engine::Button>();
  engine::Node* held_by_icon = t.engine->tree().add_root(std::move(holder));
  engine::Node* icon = add_image(held_by_icon, "Icon", "mate1/red", {0, 0, 0}, {2, 2});

  struct Case {
    const char* what;
    engine::Node* pressed;
    int x;  // a pixel of it, on the middle row
  };
  const Case cases[] = {
      {"a clear button without a picture", slot, 25},
      {"a clear picture over another", flash, 75},
      {"a picture", plain, 125},
      {"an icon's button", icon, 175},
  };
  SoftwareTarget target(kW, kH);
  target.draw(*t.engine);
  Rgba released[std::size(cases)];
  for (std::size_t i = 0; i < std::size(cases); ++i) released[i] = target.at(cases[i].x, 50);
  const Rgba base_outside = target.at(8, 50);  // the base around the slot

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const engine::Vec2 at = t.engine->screen_position(*c.pressed);
    t.engine->input().push({engine::PointerEvent::Kind::kDown, at});
    t.step();
    target.draw(*t.engine);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
      const Rgba now = target.at(cases[i].x, 50);
      const Rgba& was = released[i];
      if (&cases[i] == &c) {
        // Darkened by the list's factor (a shade of the same strength).
        const float k = engine::DrawList::kPressedDarkening;
        expect_colour(now, static_cast<int>(was.r * k), static_cast<int>(was.g * k),
                      static_cast<int>(was.b * k), "held");
        EXPECT_LT(now.r + now.g + now.b, (was.r + was.g + was.b) * 3 / 4) << "held";
      } else {
        expect_colour(now, was.r, was.g, was.b, cases[i].what);
      }
    }
    expect_colour(target.at(8, 50), base_outside.r, base_outside.g, base_outside.b,
                  "the base outside the slot");

    t.engine->input().push({engine::PointerEvent::Kind::kUp, at});
    t.step();
    target.draw(*t.engine);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
      const Rgba now = target.at(cases[i].x, 50);
      EXPECT_TRUE(now.r == released[i].r && now.g == released[i].g && now.b == released[i].b)
          << "let go, as before: " << cases[i].what;
    }
  }
}

TEST_F(RendererTest, WithoutAFontImagesStillDraw) {
  t.engine->log().clear_lines();
  EXPECT_EQ(sdl::FontFace::open(""), nullptr);
  EXPECT_EQ(sdl::FontFace::open(std::string(kSdlAssets) + "/textures/mate1/broken.png"), nullptr);
  EXPECT_EQ(t.engine->log().lines().size(), 2u);  // one clear line each
  EXPECT_NE(sdl::FontFace::open(sdl::find_font_file(kSdlAssets)), nullptr);
  EXPECT_EQ(t.engine->log().lines().size(), 2u) << "a face that opens says nothing";

  add_image(nullptr, "Fine", "mate1/red", {0, 0, 0}, {2, 2});
  auto label = engine::Node::create("Label");
  label->add<engine::Text>()->text = "no font";
  t.engine->tree().add_root(std::move(label));
  SoftwareTarget target(kW, kH, nullptr);
  target.draw(*t.engine);
  expect_colour(target.at(100, 50), kRed[0], kRed[1], kRed[2], "image");
}

}  // namespace
