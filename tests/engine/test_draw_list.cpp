// The drawing list the window and the page draw from, on the pictures of a
// back end that keeps count of what it holds: each picture is asked for once
// and let go with its texture, a picture still being made holds the frame
// back, and glyphs over too many sizes are let go together. A list kept
// because nothing drawn changed is the list built from scratch, whatever
// changed since, and an idle frame keeps it. (What the quads look like on
// screen is tested through the window's renderer.)
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/draw_list.h"
#include "engine/elements.h"
#include "engine/node.h"
#include "engine/text_geometry.h"
#include "support/test_engine.h"

namespace {

class CountedPictures : public engine::DrawList::Pictures {
 public:
  std::set<std::string> coming;  // files whose pictures are still being made
  std::map<std::string, int> loads;
  std::map<std::uintptr_t, std::string> live;  // picture -> its file, or "glyph"
  std::map<std::uintptr_t, std::string> glyph_names;  // character and size
  int glyphs_made = 0;

  std::uintptr_t load(engine::Texture& texture, std::string& why) override {
    ++loads[texture.file];
    if (coming.count(texture.file)) return 0;
    if (texture.file == "broken.png") {
      why = "not a picture";
      return 0;
    }
    if (texture.width == 0) {  // a size of its own stays (a picture made again)
      texture.width = 8;
      texture.height = 4;
    }
    live[next_] = texture.file;
    glyph_names[next_] = texture.file;
    return next_++;
  }
  engine::DrawList::Glyph glyph(char32_t c, int pixels) override {
    if (c == U' ') return {};
    ++glyphs_made;
    live[next_] = "glyph";
    glyph_names[next_] = std::to_string(static_cast<int>(c)) + "@" + std::to_string(pixels);
    return {next_++, 1.0f};
  }
  void free(std::uintptr_t picture) override {
    EXPECT_EQ(live.erase(picture), 1u) << "picture " << picture << " freed twice or never made";
  }
  int live_glyphs() const {
    int n = 0;
    for (const auto& [p, what] : live) n += what == "glyph";
    return n;
  }

 private:
  std::uintptr_t next_ = 1;
};

std::shared_ptr<engine::Texture> texture(const std::string& file) {
  auto t = std::make_shared<engine::Texture>();
  t->path = t->name = file;
  t->file = file;
  return t;
}

class DrawListTest : public ::testing::Test {
 protected:
  DrawListTest() { t.device.set_screen_size(kScreen); }

  engine::Node* add_image(const std::string& name, std::shared_ptr<engine::Texture> picture) {
    auto node = engine::Node::create(name);
    node->size = {2, 2};
    node->add<engine::Image>()->texture = std::move(picture);
    return t.engine->tree().add_root(std::move(node));
  }

  // A frame as a back end draws it: built, drawn if complete and changed.
  bool frame(engine::DrawList& list) {
    list.build(t.engine->tree(), screen);
    const bool drawn = list.complete() && list.changed();
    if (list.complete()) list.shown();
    return drawn;
  }

  static constexpr engine::Vec2 kScreen{400, 200};
  engine::Vec2 screen = kScreen;
  TestEngine t;
  CountedPictures pictures;
};

// Quads as text, each picture by its file (or its glyph's character and
// size), so lists with pictures of their own compare.
std::vector<std::string> described(const engine::DrawList& list, const CountedPictures& pictures) {
  std::vector<std::string> lines;
  for (const engine::DrawQuad& q : list.quads()) {
    const auto name = pictures.glyph_names.find(q.picture);
    std::string line = name == pictures.glyph_names.end() ? "?" : name->second;
    for (const engine::DrawVertex& v : q.vertices) {
      char corner[96];
      std::snprintf(corner, sizeof corner, " (%.9g,%.9g %d,%d,%d,%d %.9g,%.9g)", v.position.x,
                    v.position.y, v.r, v.g, v.b, v.a, v.uv.x, v.uv.y);
      line += corner;
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

// Letter spacing as the game's texts have it: character k moves k x `extra`
// to the right, and the version says which spacing that is.
class Spaced : public engine::Behaviour {
 public:
  float extra = 0.0f;
  void modify_text_geometry(std::vector<engine::TextVertex>& vertices) override {
    for (std::size_t i = 0; i < vertices.size(); ++i) {
      vertices[i].position.x += extra * static_cast<float>(i / 4);
    }
  }
  std::optional<std::uint64_t> text_geometry_version() const override {
    return std::bit_cast<std::uint32_t>(extra);
  }
};

// A panel (a UI root) holding a row of two pictures, a spaced text and a
// badge: every kind of thing the list draws, under a parent that moves them.
class KeptListTest : public DrawListTest {
 protected:
  KeptListTest() {
    auto canvas = engine::Node::create("Canvas");
    ui = canvas->add<engine::UiRoot>();
    ui->reference_resolution = kScreen;
    panel = canvas->add_child(engine::Node::create("Panel"));
    panel->size = {300, 150};
    row = panel->add_child(engine::Node::create("Row"));
    row->size = {200, 40};
    layout = row->add<engine::Layout>();
    layout->cell_size = {40, 40};
    for (const char* name : {"Lamp", "Bell"}) {
      engine::Node* n = row->add_child(engine::Node::create(name));
      n->size = {40, 40};
      n->add<engine::Image>()->texture = textures[name == std::string("Lamp") ? 0 : 1];
    }
    lamp = row->child(0);
    label = panel->add_child(engine::Node::create("Label"));
    label->size = {200, 30};
    label->local_position = engine::Vec3{0, 50, 0};
    text = label->add<engine::Text>();
    text->text = "Caf\xC3\xA9";
    text->font_size = 20;
    spaced = label->add<Spaced>();
    badge = panel->add_child(engine::Node::create("Badge"));
    badge->add<engine::Image>()->texture = textures[2];  // its picture's own size
    badge->local_position = engine::Vec3{-100, -50, 0};
    t.engine->tree().add_root(std::move(canvas));
    t.step();
  }

  // The frames of an idle game: nothing drawn is written, yet every frame's
  // passes (the layout, the UI root's fit, updates) run.
  void idle(engine::DrawList& list, int frames) {
    for (int i = 0; i < frames; ++i) {
      t.step();
      frame(list);
    }
  }

  std::shared_ptr<engine::Texture> textures[4] = {texture("lamp.png"), texture("bell.png"),
                                                  texture("badge.png"), texture("lamp_on.png")};
  engine::UiRoot* ui = nullptr;
  engine::Node* panel = nullptr;
  engine::Node* row = nullptr;
  engine::Layout* layout = nullptr;
  engine::Node* lamp = nullptr;
  engine::Node* label = nullptr;
  engine::Text* text = nullptr;
  Spaced* spaced = nullptr;
  engine::Node* badge = nullptr;
};

TEST_F(DrawListTest, EachPictureIsAskedForOnceAndLetGoWithItsTexture) {
  {
    engine::DrawList list(pictures, engine::TextMetrics::headless());
    auto kept = texture("a.png");
    engine::Node* a = add_image("A", kept);
    engine::Node* b = add_image("B", texture("b.png"));
    add_image("Broken", texture("broken.png"));
    t.engine->log().clear_lines();

    EXPECT_TRUE(frame(list));
    EXPECT_EQ(list.quads().size(), 2u) << "the frame shown, the broken picture not in it";
    EXPECT_FALSE(frame(list)) << "the same frame again is not drawn";
    EXPECT_EQ(pictures.loads, (std::map<std::string, int>{
                                  {"a.png", 1}, {"b.png", 1}, {"broken.png", 1}}));
    int logged = 0;
    for (const auto& line : t.engine->log().lines()) {
      logged += line.text.find("broken.png") != std::string::npos;
    }
    EXPECT_EQ(logged, 1) << "a picture that cannot be made is logged once";
    EXPECT_EQ(t.engine->log().lines().size(), 1u) << "the pictures that are made say nothing";

    // B's node goes and with it the only hold on its texture: its picture goes.
    engine::destroy(b);
    t.step();
    EXPECT_TRUE(frame(list));
    EXPECT_EQ(pictures.live.size(), 1u);
    EXPECT_EQ(pictures.live.begin()->second, "a.png");
    // A's node goes but its texture is still held: the picture stays.
    engine::destroy(a);
    t.step();
    EXPECT_TRUE(frame(list));
    EXPECT_EQ(pictures.live.size(), 1u);
  }
  EXPECT_TRUE(pictures.live.empty()) << "the list let go of everything it held";
}

// Two engines in one process (a test beside another, a tool beside the game):
// each tree is drawn through its own engine's camera and pressed by its own
// engine's finger, whichever engine runs last.
TEST_F(DrawListTest, ATreeIsDrawnThroughItsOwnEnginesCameraAndFinger) {
  engine::Node* picture = add_image("Picture", texture("a.png"));
  picture->add<engine::Button>();
  engine::DrawList list(pictures, engine::TextMetrics::headless());
  ASSERT_TRUE(frame(list));
  const std::vector<std::string> alone = described(list, pictures);
  t.engine->input().push({engine::PointerEvent::Kind::kDown, t.engine->screen_position(*picture)});
  t.step();
  ASSERT_TRUE(frame(list));
  const std::vector<std::string> held = described(list, pictures);
  ASSERT_NE(held, alone) << "the held picture is drawn darker";

  TestEngine other;  // the newest engine: the one running now
  other.device.set_screen_size(kScreen);
  other.engine->camera().position = {3.0f, 0.0f, other.engine->camera().position.z};
  other.step();
  EXPECT_TRUE(picture->get<engine::Button>()->pressed()) << "still held on its own engine";
  frame(list);
  EXPECT_EQ(described(list, pictures), held) << "the other engine's camera does not move it";
  CountedPictures own;
  engine::DrawList fresh(own, engine::TextMetrics::headless());
  fresh.build(t.engine->tree(), screen);
  EXPECT_EQ(described(fresh, own), held) << "nor does it for a list built now";
}

TEST_F(DrawListTest, APictureStillBeingMadeHoldsTheFrameUntilItIsThere) {
  engine::DrawList list(pictures, engine::TextMetrics::headless());
  add_image("A", texture("a.png"));
  add_image("B", texture("b.png"));
  pictures.coming = {"b.png"};
  for (int i = 0; i < 3; ++i) {
    list.build(t.engine->tree(), kScreen);
    EXPECT_FALSE(list.complete());
  }
  EXPECT_EQ(pictures.loads["b.png"], 3) << "asked again each frame while it is coming";
  EXPECT_EQ(pictures.loads["a.png"], 1);
  pictures.coming.clear();
  list.build(t.engine->tree(), kScreen);
  EXPECT_TRUE(list.complete());
  EXPECT_TRUE(list.changed());
  EXPECT_EQ(list.quads().size(), 2u);
  EXPECT_NE(list.quads()[0].picture, list.quads()[1].picture);
}

TEST_F(DrawListTest, GlyphsOverTooManySizesAreLetGoTogetherAndTheTextDrawnAgain) {
  engine::DrawList list(pictures, engine::TextMetrics::headless());
  auto node = engine::Node::create("Label");
  node->size = {20, 2};
  auto* text = node->add<engine::Text>();
  text->text = "abcdefghijklmnopqrstuvwxyz";
  t.engine->tree().add_root(std::move(node));
  const int letters = 26;

  bool dropped = false;
  for (int size = 1; size <= 5000 && !dropped; ++size) {
    text->font_size = 0.01f * static_cast<float>(size);
    const int before = pictures.live_glyphs();
    EXPECT_TRUE(frame(list)) << "each size is a new picture of the text";
    dropped = pictures.live_glyphs() < before;
    ASSERT_LE(pictures.live_glyphs(), static_cast<int>(engine::DrawList::kMaxGlyphs) + letters);
  }
  ASSERT_TRUE(dropped) << "the sizes never filled the glyphs (" << pictures.glyphs_made << " made)";
  EXPECT_EQ(pictures.live_glyphs(), letters) << "only this frame's glyphs are kept";
  EXPECT_EQ(list.quads().size(), static_cast<std::size_t>(letters));
  EXPECT_FALSE(frame(list));
}

TEST_F(KeptListTest, AKeptListIsTheListBuiltFromScratchAfterEveryKindOfChange) {
  engine::DrawList list(pictures, engine::TextMetrics::headless());
  list.set_check_kept(false);  // the kept list itself, not the check's repair of it
  std::shared_ptr<engine::Texture> card;
  struct Case {
    const char* what;
    std::function<void()> change;
  };
  const std::vector<Case> cases = {
      {"moved parent", [&] { panel->local_position = engine::Vec3{30, -20, 0}; }},
      {"turned parent", [&] { panel->local_rotation += 15.0f; }},
      {"scaled parent", [&] { panel->local_scale = engine::Vec3{1.5f, 1.5f, 1}; }},
      {"changed text", [&] { text->text = "Bar"; }},
      {"text appended to", [&] { text->text += "!"; }},
      {"changed font size", [&] { text->font_size = 26; }},
      {"changed alignment", [&] { text->align = engine::Text::Align::kRight; }},
      {"changed letter spacing", [&] { spaced->extra = 3.0f; }},
      {"spacing hook added", [&] { label->add<Spaced>()->extra = 2.0f; }},
      {"changed layout spacing", [&] { layout->spacing = {12, 0}; }},
      {"changed tint", [&] { lamp->get<engine::Image>()->color = engine::Color{1, 0.5f, 0.5f, 1}; }},
      {"changed alpha", [&] { lamp->get<engine::Image>()->color.change([](engine::Color& c) { c.a = 0.25f; }); }},
      {"changed text colour", [&] { text->color = engine::Color{0.2f, 0.3f, 0.9f, 1}; }},
      {"changed picture", [&] { lamp->get<engine::Image>()->texture = textures[3]; }},
      {"changed rect", [&] { lamp->size = engine::Vec2{30, 50}; }},
      {"hidden node", [&] { badge->set_active(false); }},
      {"shown node", [&] { badge->set_active(true); }},
      {"hidden node of a row (the row closes up)", [&] { lamp->set_active(false); }},
      {"shown again", [&] { lamp->set_active(true); }},
      {"reordered child", [&] { badge->set_sibling_index(0); }},
      {"disabled image", [&] { badge->get<engine::Image>()->set_enabled(false); }},
      {"reparented node", [&] { label->set_parent(row, true); }},
      {"added node", [&] {
         engine::Node* n = panel->add_child(engine::Node::create("New"));
         n->add<engine::Image>()->texture = textures[1];
       }},
      {"removed node", [&] { engine::destroy(row->child(1)); }},
      {"animated colour", [&] {
         engine::AnimationClip clip;
         clip.name = "fade";
         clip.length = 1.0f;
         clip.tracks.push_back({"", "color", {{0.0f, {1, 1, 1, 1}}, {1.0f, {1, 1, 1, 0}}}});
         auto* animator = badge->add<engine::Animator>();
         animator->clips.push_back(clip);
         badge->get<engine::Image>()->set_enabled(true);
         animator->play("fade");
         t.run_for(0.5);
       }},
      {"window resized, the canvas fitted", [&] {
         screen = {800, 300};
         t.device.set_screen_size(screen);
       }},
      {"camera moved", [&] { t.engine->camera().position.x = 40.0f; }},
      {"full-screen card", [&] { card = textures[2]; }},
  };
  frame(list);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    frame(list);
    ASSERT_TRUE(list.kept()) << "before the change nothing drawn changed";
    const auto rebuilds = list.rebuilds();
    c.change();
    list.set_full_screen_card(card);
    t.step();
    EXPECT_TRUE(frame(list)) << "the change is drawn";
    EXPECT_FALSE(list.kept());
    EXPECT_EQ(list.rebuilds(), rebuilds + 1);
    CountedPictures own;
    engine::DrawList fresh(own, engine::TextMetrics::headless());
    fresh.set_full_screen_card(card);
    fresh.build(t.engine->tree(), screen);
    EXPECT_EQ(described(list, pictures), described(fresh, own));
  }
}

TEST_F(KeptListTest, AnIdleFrameKeepsTheListAndDrawsNothing) {
  engine::DrawList list(pictures, engine::TextMetrics::headless());
  EXPECT_TRUE(frame(list));
  idle(list, 2);  // the text's hook says what it depends on from its first run on
  const auto rebuilds = list.rebuilds();
  for (int i = 0; i < 30; ++i) {
    t.step();
    EXPECT_FALSE(frame(list)) << "frame " << i;
    EXPECT_TRUE(list.kept()) << "frame " << i;
  }
  EXPECT_EQ(list.rebuilds(), rebuilds) << "the layout and the canvas fit wrote what was there";

  // The same value written again is no change.
  panel->local_position = panel->local_position.get();
  text->text = std::string(text->text.get());
  lamp->set_active(true);
  frame(list);
  EXPECT_TRUE(list.kept());

  // A hook that cannot say what it depends on runs at every frame.
  class Wobbly : public engine::Behaviour {
    void modify_text_geometry(std::vector<engine::TextVertex>&) override {}
  };
  label->add<Wobbly>();
  idle(list, 3);
  EXPECT_FALSE(list.kept());
  EXPECT_EQ(list.rebuilds(), rebuilds + 3);
}

TEST_F(KeptListTest, AChangeTheCountCannotSeeIsCaughtAndDrawn) {
  engine::DrawList list(pictures, engine::TextMetrics::headless());
  list.set_check_kept(true);
  t.engine->log().clear_lines();
  frame(list);
  idle(list, 2);
  ASSERT_TRUE(list.kept());
  EXPECT_TRUE(t.engine->log().lines().empty()) << "a kept list that matches its check says nothing";
  // A picture's size is the back end's own and not counted: the badge,
  // drawn at its picture's size, grows.
  textures[2]->width = 20;
  t.engine->log().clear_lines();
  EXPECT_TRUE(frame(list)) << "the check drew the new list";
  EXPECT_EQ(list.stale_lists(), 1u);
  ASSERT_FALSE(t.engine->log().lines().empty());
  EXPECT_NE(t.engine->log().lines().back().text.find("kept drawing list differs"),
            std::string::npos);
  CountedPictures own;
  engine::DrawList fresh(own, engine::TextMetrics::headless());
  fresh.build(t.engine->tree(), screen);
  EXPECT_EQ(described(list, pictures), described(fresh, own));
  EXPECT_FALSE(frame(list));
  EXPECT_EQ(list.stale_lists(), 1u);
}

}  // namespace

namespace {

// The pressed look: a row of buttons of every kind the game has, each
// pressed in turn through the pointer.
class PressedLookTest : public DrawListTest {
 protected:
  PressedLookTest() {
    // Quads in order: 0 the base, 1 the pad, 2 the flash, 3 the card,
    // 4 its icon, 5.. the label's glyphs, then the picture after them.
    add_image("Base", texture("base.png"))->local_position = engine::Vec3{-6, 0, 0};
    slot = add_button("Slot", nullptr, -6);  // no picture, over the base
    slot->add<engine::Image>()->color = engine::Color{1, 1, 1, 0};
    engine::Node* pad = add_image("Pad", texture("pad.png"));
    pad->local_position = engine::Vec3{-3, 0, 0};
    flash = add_button("Flash", pad, 0);  // a clear picture over its parent's
    auto* flash_image = flash->add<engine::Image>();
    flash_image->texture = texture("flash.png");
    flash_image->color = engine::Color{1, 1, 1, 0};
    card = add_button("Card", nullptr, 1);
    card->add<engine::Image>()->texture = texture("card.png");
    icon = card->add_child(engine::Node::create("Icon"));  // passes its clicks to the card
    icon->size = {1, 1};
    icon->local_position = engine::Vec3{0.5f, 0, 0};
    icon->add<engine::Image>()->texture = texture("icon.png");
    engine::Node* label = card->add_child(engine::Node::create("Label"));
    label->size = {2, 1};
    auto* text = label->add<engine::Text>();
    text->text = "ab";
    text->color = engine::Color{0.8f, 0.6f, 0.4f, 1};
    text->font_size = 0.5f;
    add_image("After", texture("after.png"))->local_position = engine::Vec3{5, 0, 0};
    t.step();
  }

  engine::Node* add_button(const std::string& name, engine::Node* parent, float x) {
    auto node = engine::Node::create(name);
    node->size = {2, 2};
    node->local_position = engine::Vec3{x, 0, 0};
    node->add<engine::Button>();
    return parent ? parent->add_child(std::move(node)) : t.engine->tree().add_root(std::move(node));
  }
  void pointer(engine::PointerEvent::Kind kind, const engine::Node& at) {
    t.engine->input().push({kind, t.engine->screen_position(at)});
    t.step();
  }
  // The quads as text, from a list built from scratch now.
  std::vector<std::string> fresh() {
    CountedPictures own;
    engine::DrawList list(own, engine::TextMetrics::headless());
    list.build(t.engine->tree(), screen);
    return described(list, own);
  }

  engine::Node* slot = nullptr;
  engine::Node* flash = nullptr;
  engine::Node* card = nullptr;
  engine::Node* icon = nullptr;
};

std::uint8_t dimmed(std::uint8_t c) {
  return static_cast<std::uint8_t>(
      std::lround(c * engine::DrawList::kPressedDarkening));
}

// The quad's colours darkened as a held button's are.
engine::DrawQuad darkened(engine::DrawQuad q) {
  for (engine::DrawVertex& v : q.vertices) {
    v.r = dimmed(v.r);
    v.g = dimmed(v.g);
    v.b = dimmed(v.b);
  }
  return q;
}

// A shade: the quad's shape (or picture) in translucent black.
engine::DrawQuad shade(engine::DrawQuad q) {
  for (engine::DrawVertex& v : q.vertices) {
    v.r = v.g = v.b = 0;
    v.a = static_cast<std::uint8_t>(std::lround(engine::DrawList::kPressedShade * 255.0f));
  }
  return q;
}

bool same(const engine::DrawQuad& a, const engine::DrawQuad& b) {
  if (a.picture != b.picture) return false;
  for (int k = 0; k < 4; ++k) {
    const engine::DrawVertex& p = a.vertices[k];
    const engine::DrawVertex& q = b.vertices[k];
    if (p.position.x != q.position.x || p.position.y != q.position.y || p.uv.x != q.uv.x ||
        p.uv.y != q.uv.y || p.r != q.r || p.g != q.g || p.b != q.b || p.a != q.a) {
      return false;
    }
  }
  return true;
}

}  // namespace

TEST_F(PressedLookTest, AHeldButtonsSubtreeIsDarkenedAndAClearOneShaded) {
  engine::DrawList list(pictures, engine::TextMetrics::headless());
  EXPECT_TRUE(frame(list));
  const std::vector<engine::DrawQuad> released = list.quads();
  ASSERT_EQ(released.size(), 8u);  // two glyphs
  const std::vector<std::string> released_text = described(list, pictures);

  // The rect of the slot, untextured: the base's quad where the slot lies.
  engine::DrawQuad slot_rect = released[0];
  slot_rect.picture = 0;
  for (engine::DrawVertex& v : slot_rect.vertices) v.uv = {0, 0};

  struct Case {
    const char* what;
    const engine::Node* at;  // where the pointer goes down
    std::vector<engine::DrawQuad> expected;
  };
  const auto& r = released;
  const std::vector<Case> cases = {
      {"no picture: a shade over its rect", slot,
       {r[0], shade(slot_rect), r[1], r[2], r[3], r[4], r[5], r[6], r[7]}},
      {"a clear picture: a shade of its shape, under nothing else", flash,
       {r[0], r[1], darkened(r[2]), shade(r[2]), r[3], r[4], r[5], r[6], r[7]}},
      {"a picture: it and its subtree, texts too, darkened", card,
       {r[0], r[1], r[2], darkened(r[3]), darkened(r[4]), darkened(r[5]), darkened(r[6]), r[7]}},
      {"pressed on its icon: the same", icon,
       {r[0], r[1], r[2], darkened(r[3]), darkened(r[4]), darkened(r[5]), darkened(r[6]), r[7]}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pointer(engine::PointerEvent::Kind::kDown, *c.at);
    EXPECT_TRUE(frame(list)) << "the press is drawn";
    EXPECT_FALSE(list.kept());
    ASSERT_EQ(list.quads().size(), c.expected.size());
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_TRUE(same(list.quads()[i], c.expected[i])) << "quad " << i;
    }
    EXPECT_EQ(described(list, pictures), fresh()) << "the list built from scratch is the same";
    t.step();
    EXPECT_FALSE(frame(list)) << "held: nothing more to draw";
    EXPECT_TRUE(list.kept());

    pointer(engine::PointerEvent::Kind::kUp, *c.at);
    EXPECT_TRUE(frame(list)) << "the release is drawn";
    EXPECT_EQ(described(list, pictures), released_text) << "as before the press, texts too";
  }
}
