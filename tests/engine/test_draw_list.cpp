// The drawing list the window and the page draw from, on the pictures of a
// back end that keeps count of what it holds: each picture is asked for once
// and let go with its texture, a picture still being made holds the frame
// back, and glyphs over too many sizes are let go together. (What the quads
// look like on screen is tested through the window's renderer.)
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/draw_list.h"
#include "engine/elements.h"
#include "engine/node.h"
#include "support/test_engine.h"

namespace {

class CountedPictures : public engine::DrawList::Pictures {
 public:
  std::set<std::string> coming;  // files whose pictures are still being made
  std::map<std::string, int> loads;
  std::map<std::uintptr_t, std::string> live;  // picture -> its file, or "glyph"
  int glyphs_made = 0;

  std::uintptr_t load(engine::Texture& texture, std::string& why) override {
    ++loads[texture.file];
    if (coming.count(texture.file)) return 0;
    if (texture.file == "broken.png") {
      why = "not a picture";
      return 0;
    }
    texture.width = 8;
    texture.height = 4;
    live[next_] = texture.file;
    return next_++;
  }
  engine::DrawList::Glyph glyph(char32_t c, int) override {
    if (c == U' ') return {};
    ++glyphs_made;
    live[next_] = "glyph";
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
    list.build(t.engine->tree(), kScreen);
    const bool drawn = list.complete() && list.changed();
    if (list.complete()) list.shown();
    return drawn;
  }

  static constexpr engine::Vec2 kScreen{400, 200};
  TestEngine t;
  CountedPictures pictures;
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
    EXPECT_EQ(list.quads().size(), 0u) << "shown() moved this frame's quads to the screen's";
    EXPECT_FALSE(frame(list)) << "the same frame again is not drawn";
    EXPECT_EQ(pictures.loads, (std::map<std::string, int>{
                                  {"a.png", 1}, {"b.png", 1}, {"broken.png", 1}}));
    int logged = 0;
    for (const auto& line : t.engine->log().lines()) {
      logged += line.text.find("broken.png") != std::string::npos;
    }
    EXPECT_EQ(logged, 1) << "a picture that cannot be made is logged once";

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
  EXPECT_EQ(list.quads().size(), 0u);
  EXPECT_FALSE(frame(list));
}

}  // namespace
