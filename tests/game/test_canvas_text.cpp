// Screen-ratio scaling of a UI root through whole frames, the line-break escape of
// texts, and letter spacing over a text's real quads (one line, two lines, empty
// lines, short geometry, multi-byte characters). Needs the test engine and
// tests/fixtures/present.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/test_engine.h"
#include "engine/elements.h"
#include "engine/log.h"
#include "engine/node.h"
#include "game/classes.h"
#include "ui/MyCanvas.h"
#include "ui/TextSpacing.h"
#include "ui/TextTool.h"

namespace {

using engine::Node;

// The path is joined at compile time, so ESCAPE_SOURCE_DIR has to expand to a string literal.
const char* kPresentAssets = ESCAPE_SOURCE_DIR "/tests/fixtures/present/assets";

class CanvasTextTest : public ::testing::Test {
 protected:
  // The classes are registered before the start because the scene names its behaviours by class.
  // The log is cleared after the first frame, so errors_with counts what a test itself causes. The
  // checks here are EXPECT because gtest's ASSERT macros return from the function and do not
  // compile in a constructor.
  CanvasTextTest() {
    game::register_game_classes();
    EXPECT_TRUE(te_.engine->start("canvas"));
    te_.step();
    te_.engine->log().clear_lines();
  }

  // A missing path is recorded as a failure and null is still returned. The tests dereference the
  // result at once, so the path has to exist in the fixture scene.
  Node* node(const std::string& path) {
    Node* n = te_.engine->tree().find(path);
    EXPECT_NE(n, nullptr) << path;
    return n;
  }
  int errors_with(const std::string& text) const {
    int n = 0;
    for (const auto& line : te_.engine->log().lines()) {
      // && binds tighter than +=, so a line adds 1 when it is an error and contains the text, and
      // 0 otherwise.
      n += line.level == engine::Log::Level::kError && line.text.find(text) != std::string::npos;
    }
    return n;
  }

  // The geometry of a text with its spacing effect off and on.
  struct Geometry {
    std::vector<engine::TextVertex> plain;
    std::vector<engine::TextVertex> spaced;
  };
  // Builds the same text twice, so plain and spaced can be compared vertex by vertex. The text,
  // the spacing and the enabled effect stay in place afterwards, and later direct calls of
  // modify_text_geometry depend on that.
  Geometry geometry_of(const std::string& path, const std::string& text, float spacing) {
    Node* n = node(path);
    auto* effect = n->get<game::TextSpacing>();
    auto* element = n->get<engine::Text>();
    element->text = text;
    effect->_textSpacing = spacing;
    effect->set_enabled(false);
    Geometry g;
    g.plain = element->build_geometry();
    effect->set_enabled(true);
    g.spaced = element->build_geometry();
    return g;
  }

  TestEngine te_{kPresentAssets};
};

// ---- MyCanvas ----

TEST_F(CanvasTextTest, UiRootScaleFollowsTheScreenRatioThroughWholeFrames) {
  struct Case {
    const char* name;
    float w, h;
    float expected;  // the scale of the root with the default boundary (16:9)
  };
  // Worked out by hand: one unit of a 1080-unit-tall canvas is 1/108 world unit;
  // a screen narrower than 16:9 shrinks that by its width's share of 16:9.
  const std::vector<Case> cases = {
      {"16:9", 1920.0f, 1080.0f, 1.0f / 108.0f},
      {"4:3: 4/3 of 9/16", 1024.0f, 768.0f, 0.75f / 108.0f},
      {"19.5:9 is wider: no shrink", 2340.0f, 1080.0f, 1.0f / 108.0f},
      {"portrait: 9/16 of 9/16", 1080.0f, 1920.0f, 0.31640625f / 108.0f},
      {"16:9 at another size", 1280.0f, 720.0f, 1.0f / 108.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    te_.device.set_screen_size({c.w, c.h});
    te_.step();  // the engine's own UI-root pass runs after the updates
    const engine::Vec3 s = node("Ui")->local_scale;
    EXPECT_NEAR(s.x, c.expected, 1e-8);
    EXPECT_EQ(s.y, s.x);
    EXPECT_EQ(s.z, s.x);
  }
}

TEST_F(CanvasTextTest, ASceneBoundaryRatioShrinksEvenA16To9Screen) {
  te_.step();
  // A boundary of 2:1 on a 16:9 screen: (16/9) / 2 = 8/9 of the base scale.
  EXPECT_NEAR(node("Wide")->local_scale->x, (8.0f / 9.0f) / 108.0f, 1e-8);
}

TEST_F(CanvasTextTest, NodeWithoutUiRootKeepsItsScale) {
  // At this size a UI root would go to about 0.0069, so a scale of 1 shows that the node was left
  // alone.
  te_.device.set_screen_size({1024.0f, 768.0f});
  te_.step();
  EXPECT_EQ(node("Plain")->local_scale->x, 1.0f);
  EXPECT_EQ(errors_with("MyCanvas"), 0);
}

TEST_F(CanvasTextTest, ScreenWithoutSizeKeepsTheLastScaleAndLogsOnce) {
  // The constructor's frame has already scaled the root, so this is a computed value.
  const float before = node("Ui")->local_scale->x;
  te_.device.set_screen_size({0.0f, 0.0f});
  te_.run_for(0.1);
  EXPECT_EQ(node("Ui")->local_scale->x, before);
  // The zero size lasts for several frames, yet one line is expected: the error is tied to the
  // condition and not to the frame.
  EXPECT_EQ(errors_with("MyCanvas on Ui"), 1);
}

// ---- TextTool ----

TEST(TextToolEscape, BackslashNBecomesOneNewline) {
  struct Case {
    std::string in, out;
  };
  // In these literals "\\n" is two characters, a backslash and an n, while "\n" is one newline.
  // The fourth input is therefore backslash, backslash, n: the pair starts at the second
  // character, and the first backslash stays in the output.
  const std::vector<Case> cases = {
      {"A\\nB\\n\\n", "A\nB\n\n"},
      {"no escape here", "no escape here"},
      {"trailing backslash\\", "trailing backslash\\"},
      {"\\\\n", "\\\n"},  // the pair is found from the left
      {"\\x\\n", "\\x\n"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(game::TextTool::with_line_breaks(c.in), c.out) << c.in;
  }
}

TEST_F(CanvasTextTest, TextToolConvertsTheSceneTextAndLaterOnesOnTheNextFrame) {
  auto* label = node("Label")->get<engine::Text>();
  // No step is needed here, as the scene's own text was converted by the end of the constructor's
  // frame.
  EXPECT_EQ(label->text, "A\nB\n\n");
  label->text = "set\\nlater";
  te_.step();
  EXPECT_EQ(label->text, "set\nlater");
}

// ---- TextSpacing ----

TEST(TextSpacingLines, LinesCoverTheirCharactersAndTheBreakThatEndsThem) {
  struct Case {
    std::string text;
    std::vector<std::pair<int, int>> ranges;  // start and end stream positions
  };
  // A character takes six stream positions. The first line of "AB\nXY" holds A, B and the break,
  // so it ends at 3 * 6 - 1 = 17; the second starts at 18 and holds two characters, so it ends at
  // 18 + 12 - 1 = 29. An empty last line ends one before its start, as in {12, 11}, and a loop
  // over it has to run zero times.
  const std::vector<Case> cases = {
      {"AB", {{0, 17}}},                      // the only line counts one more
      {"AB\nXY", {{0, 17}, {18, 29}}},        // the last of several does not
      {"", {{0, 5}}},
      {"\n\n", {{0, 5}, {6, 11}, {12, 11}}},  // empty lines: the last covers nothing
      {"A\nBC\nD", {{0, 11}, {12, 29}, {30, 35}}},
      {"\xC3\xA9" "B", {{0, 17}}},            // a two-byte character is one character
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto lines = game::TextSpacing::lines_of(c.text);
    // Fatal on purpose: the loop below indexes ranges by the position in lines.
    ASSERT_EQ(lines.size(), c.ranges.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].StartVertexIndex(), c.ranges[i].first) << "line " << i;
      EXPECT_EQ(lines[i].EndVertexIndex(), c.ranges[i].second) << "line " << i;
    }
  }
}

TEST_F(CanvasTextTest, SpacingMovesEachCharacterByItsPlaceInItsLine) {
  struct Case {
    const char* text;
    float spacing;
    std::vector<int> steps;  // per character quad: how many spacings it moves
  };
  // For "AB\nXY" with 1.5 the five quads move by 0, 1.5, 3, 0 and 1.5. In "A\n\nB" the second
  // break is the first quad of its own line and stays. The last text has three bytes but two
  // quads, so counting bytes would put B in the wrong place.
  const std::vector<Case> cases = {
      {"AB", 2.0f, {0, 1}},
      {"AB\nXY", 1.5f, {0, 1, 2, 0, 1}},  // the break's quad moves too; X stays
      {"A\n\nB", 1.0f, {0, 1, 0, 0}},
      {"ABC", -0.5f, {0, 1, 2}},           // negative spacing draws them closer
      {"AB\nXY", 0.0f, {0, 0, 0, 0, 0}},
      {"\xC3\xA9" "B", 1.0f, {0, 1}},      // as many quads as the text element lays out
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Geometry g = geometry_of("Spaced", c.text, c.spacing);
    // The laid-out geometry has four vertices per quad, unlike the six positions per character in
    // the line ranges. Both size checks are fatal because the loop indexes steps and spaced from
    // the size of plain.
    ASSERT_EQ(g.plain.size(), c.steps.size() * 4);
    ASSERT_EQ(g.spaced.size(), g.plain.size());
    for (std::size_t v = 0; v < g.plain.size(); ++v) {
      // v / 4 is the quad of a vertex: vertices 4 to 7 belong to the second character.
      const float shift = static_cast<float>(c.steps[v / 4]) * c.spacing;
      EXPECT_FLOAT_EQ(g.spaced[v].position.x, g.plain[v].position.x + shift) << "vertex " << v;
      EXPECT_EQ(g.spaced[v].position.y, g.plain[v].position.y) << "vertex " << v;
      EXPECT_EQ(g.spaced[v].position.z, g.plain[v].position.z) << "vertex " << v;
      EXPECT_EQ(g.spaced[v].uv.x, g.plain[v].uv.x);
      EXPECT_EQ(g.spaced[v].uv.y, g.plain[v].uv.y);
      EXPECT_TRUE(engine::approx_equal(g.spaced[v].color, g.plain[v].color));
    }
  }
}

TEST_F(CanvasTextTest, RebuildsDoNotAccumulateAndAnInactiveEffectDoesNothing) {
  const Geometry g = geometry_of("Spaced", "AB", 2.0f);
  const auto again = node("Spaced")->get<engine::Text>()->build_geometry();
  // Vertex 4 is the first one of B. If a rebuild started from the already shifted geometry, B
  // would stand at 4.0 from its plain place instead of 2.0.
  EXPECT_EQ(again[4].position.x, g.spaced[4].position.x);

  // geometry_of left the effect enabled, so the hidden node is the one thing that holds it back
  // here.
  node("Spaced")->set_active(false);
  auto* effect = node("Spaced")->get<game::TextSpacing>();
  auto copy = g.plain;
  effect->modify_text_geometry(copy);
  EXPECT_EQ(copy[4].position.x, g.plain[4].position.x) << "the node is hidden";
}

TEST_F(CanvasTextTest, GeometryShorterThanTheTextIsShiftedOnlyWhereItExists) {
  const Geometry g = geometry_of("Spaced", "ABCD", 1.0f);
  // Two whole quads and a stray vertex: the rest of the stream is skipped.
  std::vector<engine::TextVertex> short_geometry(g.plain.begin(), g.plain.begin() + 9);
  node("Spaced")->get<game::TextSpacing>()->modify_text_geometry(short_geometry);
  // The text still has four characters while nine vertices are passed. A has step 0, B moves by
  // one spacing, and vertex 8 would move by 2.0 if C were treated as a whole quad.
  EXPECT_EQ(short_geometry[0].position.x, g.plain[0].position.x);
  EXPECT_FLOAT_EQ(short_geometry[4].position.x, g.plain[4].position.x + 1.0f);
  EXPECT_EQ(short_geometry[8].position.x, g.plain[8].position.x) << "not part of a whole quad";

  std::vector<engine::TextVertex> empty;
  node("Spaced")->get<game::TextSpacing>()->modify_text_geometry(empty);
  EXPECT_TRUE(empty.empty());
}

TEST_F(CanvasTextTest, SpacingWithoutATextLogsMissingTextComponentOnEveryRebuild) {
  auto* effect = node("Bare")->get<game::TextSpacing>();
  // One quad with a recognisable x, to show that the geometry comes back unchanged when there is
  // no text to measure.
  std::vector<engine::TextVertex> quad(4);
  quad[1].position.x = 3.0f;
  for (int i = 0; i < 2; ++i) effect->modify_text_geometry(quad);
  EXPECT_EQ(quad[1].position.x, 3.0f);
  int exact = 0;
  for (const auto& line : te_.engine->log().lines()) exact += line.text == "Missing Text component";
  // Two calls give two lines, unlike the screen size error, which is logged once.
  EXPECT_EQ(exact, 2);
}

}  // namespace
