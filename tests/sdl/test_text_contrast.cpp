// Every text of the shipped level in every shipped language, read off the pixels
// the window's renderer draws at 1280 x 720: the title, the new-game question, the settings, the
// story, the four walls, every puzzle view and the hint card. A text must stand out from what
// is drawn behind it (a contrast of 4.5 : 1 at least, as for body text on the
// web) and its laid-out glyphs must stay on its panel (the picture behind it:
// the node's own, its parent's, or the puzzle view's Panel).
//
// How it measures: each screen is drawn once as it is and once more per text
// with that text left out. The pixels that differ are the text's ink; the frame
// without the text, under that ink, is its background (the median by
// luminance). The text's colour is its element's, blended over that background
// by its alpha. Luminance and contrast follow WCAG 2's definitions.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <utility>
#include <cmath>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "app/runner.h"
#include "engine/camera.h"
#include "engine/elements.h"
#include "engine/engine.h"
#include "engine/node.h"
#include "platform/sdl/font.h"
#include "sdl/software_target.h"
#include "level/two_rooms.h"
#include "support/level_scripts.h"
#include "support/test_session.h"
#include "level/scene_texts.h"

namespace {

const char* kShippedAssets = ESCAPE_SOURCE_DIR "/assets";
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr double kMinContrast = 4.5;
// A glyph box may cross its panel's edge by this much (rounding of the layout).
constexpr float kEdgeSlack = 0.5f;

// Texts that leave their panel today because of where the level puts them or
// how big: their positions, sizes and font sizes are being laid out again in
// tools/build_level.py. Each entry is "screen: node path". This list goes when
// that layout lands; it never excuses a contrast fault.
const std::set<std::string> kWaitingForTheReLayout = {
};

struct Screen {
  const char* name;
  const char* scene;  // the scene it starts from
  const char* how;    // the runner's lines that bring it on screen
  // Or the level's solution (docs/solution.script) played up to and including
  // the first line that starts with this ("" for all of it).
  const char* solution_until = nullptr;
  const char* solution = ESCAPE_SOURCE_DIR "/docs/solution.script";
  // On the title that lists two rooms (tests/level/two_rooms.h) instead of the shipped one.
  bool two_rooms = false;
};

// Room two, the Lighthouse, entered by starting the app in it.
#define R2 "frames 2\nclick Canvas/Root/Intro/Next\nclick Canvas/Root/Intro/Next\nclick Canvas/Root/Intro/Next\nwait 1.2\n"
#define R2_WALL1 R2 "click Canvas/Root/Nav/Right\n"
#define R2_WALL3 R2 "click Canvas/Root/Nav/Left\n"
#define R2_SOLUTION ESCAPE_SOURCE_DIR "/docs/room2-solution.script"

#define WALL1 ESCAPE_INTO_THE_ROOM "click Canvas/Root/Nav/Right\n"
#define WALL2 WALL1 "click Canvas/Root/Nav/Right\n"
#define WALL3 ESCAPE_INTO_THE_ROOM "click Canvas/Root/Nav/Left\n"

const Screen kScreens[] = {
    {"title", "start", ""},
    {"confirm", "start", "click Canvas/Title/NewGame\n"},
    {"title_started", "start", ESCAPE_INTO_THE_ROOM "click Canvas/Hint\nclick Canvas/HintCard/Close\n"
                               "click Canvas/Root/Nav/Menu\nwait 1.2\n"},
    {"title_two_rooms", "start",
     "click Canvas/Title/Room_annex/NewGame\nclick Canvas/Confirm_annex/Yes\nwait 1.2\n"
     "click Canvas/Root/Intro/Next\nclick Canvas/Root/Intro/Next\nclick Canvas/Root/Intro/Next\nwait 1.2\n"
     "click Canvas/Root/Nav/Menu\nwait 1.2\n", nullptr, nullptr, true},
    {"confirm_second_room", "start", "click Canvas/Title/Room_annex/NewGame\n", nullptr, nullptr, true},
    {"loading", "start", "click Canvas/Title/Settings\nwait 1.2\n"},
    {"settings", "start", "click Canvas/Title/Settings\nwait 5\nclick AppController/Loading/Back\n"},
    {"story", "start", "click Canvas/Title/NewGame\nclick Canvas/Confirm/Yes\nwait 1.2\n"},
    {"wall0", "start", ESCAPE_INTO_THE_ROOM},
    {"wall1", "start", WALL1},
    {"wall2", "start", WALL2},
    {"wall3", "start", WALL3},
    {"coffee", "start", ESCAPE_INTO_THE_ROOM "click Canvas/Root/Walls/Wall0/CoffeeMachine\n"},
    {"register", "start", ESCAPE_INTO_THE_ROOM "click Canvas/Root/Walls/Wall0/Register\n"},
    {"briefcase", "start", WALL1 "click Canvas/Root/Walls/Wall1/Briefcase\n"},
    {"cabinet", "start", WALL1 "click Canvas/Root/Walls/Wall1/CabinetClosed\n"},
    {"drawer", "start", WALL2 "click Canvas/Root/Walls/Wall2/DrawerClosed\n"},
    {"panel", "start", WALL2 "click Canvas/Root/Walls/Wall2/PanelClosed\n"},
    {"bust", "start", WALL2 "click Canvas/Root/Walls/Wall2/Bust\n"},
    {"jukebox", "start", WALL3 "click Canvas/Root/Walls/Wall3/Jukebox\n"},
    {"fuse", "start", WALL3 "click Canvas/Root/Walls/Wall3/FuseBox\n"},
    {"safe", "start", WALL3 "click Canvas/Root/Walls/Wall3/Safe\n"},
    {"door", "start", WALL3 "click Canvas/Root/Walls/Wall3/DoorClosedPic\n"},
    {"settings_saved", "start",
     "click Canvas/Title/Settings\nwait 5\nclick AppController/Loading/Back\nclick Canvas/Panel/Save\n"},
    // The signs that answer a try: a lock without power, a used item pressed.
    {"register_no_power", "start",
     ESCAPE_INTO_THE_ROOM "click Canvas/Root/Walls/Wall0/Register\nclick Canvas/Root/Views/RegisterView/Key7\n"
                   "click Canvas/Root/Views/RegisterView/Enter\n"},
    {"safe_no_power", "start", WALL3 "click Canvas/Root/Walls/Wall3/Safe\nclick Canvas/Root/Views/SafeView/Handle\n"},
    {"used_sign", "start", "", "click Canvas/Bar/Screwdriver"},
    {"door_unlocked", "start", "", "expect active Canvas/Root/Views/DoorView/Unlocked true"},
    {"escaped", "start", "", ""},
    // The hint card over the room, at its nudge and at its answer, and over the story.
    {"hint", "start", ESCAPE_INTO_THE_ROOM "click Canvas/Hint\n"},
    {"hint_answer", "start", ESCAPE_INTO_THE_ROOM "click Canvas/Hint\nclick Canvas/HintCard/More\nclick Canvas/HintCard/More\n"},
    {"hint_in_the_story", "start", "click Canvas/Title/NewGame\nclick Canvas/Confirm/Yes\nwait 1.2\nclick Canvas/Hint\n"},
    {"room2_story", "room2", "frames 2\n"},
    {"room2_wall0", "room2", R2},
    {"room2_wall1", "room2", R2_WALL1},
    {"room2_wall2", "room2", R2_WALL1 "click Canvas/Root/Nav/Right\n"},
    {"room2_wall3", "room2", R2_WALL3},
    {"room2_signal", "room2", R2 "click Canvas/Root/Walls/Wall0/SignalBox\n"},
    {"room2_signal_wrong", "room2",
     R2 "click Canvas/Root/Walls/Wall0/SignalBox\nclick Canvas/Root/Views/SignalView/Lens0/Flash\n"
        "click Canvas/Root/Views/SignalView/Lens0/Flash\nclick Canvas/Root/Views/SignalView/Lens0/Flash\n"
        "click Canvas/Root/Views/SignalView/Lens0/Flash\nwait 0.6\n"},
    {"room2_chest", "room2", R2 "click Canvas/Root/Walls/Wall0/Chest\n"},
    {"room2_chart", "room2", R2_WALL1 "click Canvas/Root/Walls/Wall1/ChartClosed\n"},
    {"room2_door", "room2", R2_WALL3 "click Canvas/Root/Walls/Wall3/DoorClosed\n"},
    {"room2_bearing", "start", "", "expect active Canvas/Root/Walls/Wall3/Bearing true", R2_SOLUTION},
    {"room2_hint", "room2", R2 "click Canvas/Hint\n"},
};

// ---- colour ----

double channel_linear(double c) {
  c /= 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(double r, double g, double b) {
  return 0.2126 * channel_linear(r) + 0.7152 * channel_linear(g) + 0.0722 * channel_linear(b);
}

double contrast(double l1, double l2) {
  return (std::max(l1, l2) + 0.05) / (std::min(l1, l2) + 0.05);
}

std::string rgb_text(double r, double g, double b) {
  char out[32];
  std::snprintf(out, sizeof out, "#%02x%02x%02x", static_cast<int>(std::lround(r)),
                static_cast<int>(std::lround(g)), static_cast<int>(std::lround(b)));
  return out;
}

// ---- geometry on screen ----

struct Rect {
  float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
  bool empty() const { return right < left; }
  void add(engine::Vec2 p) {
    left = std::min(left, p.x);
    right = std::max(right, p.x);
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
};

std::string rect_text(const Rect& r) {
  std::ostringstream s;
  s.precision(0);
  s << std::fixed << "x " << r.left << ".." << r.right << ", y " << r.top << ".." << r.bottom;
  return s.str();
}

engine::Vec2 on_screen(const engine::Node& node, engine::Vec3 local) {
  const engine::Vec3 camera =
      engine::Engine::running() ? engine::Engine::current().camera().position : engine::Vec3{};
  return engine::Camera::world_to_screen(node.to_world(local), {kWidth, kHeight}, camera);
}

Rect node_rect(const engine::Node& node) {
  Rect r;
  const float hw = node.size->x * 0.5f, hh = node.size->y * 0.5f;
  for (const engine::Vec3 c : {engine::Vec3{-hw, -hh, 0}, engine::Vec3{hw, -hh, 0},
                               engine::Vec3{hw, hh, 0}, engine::Vec3{-hw, hh, 0}}) {
    r.add(on_screen(node, c));
  }
  return r;
}

// The glyph boxes the renderer lays out (its font's metrics, the node's hooks).
Rect text_rect(const engine::Node& node, const engine::Text& text, const engine::TextMetrics& metrics) {
  Rect r;
  const std::vector<engine::TextVertex> quads = text.build_geometry(metrics);
  for (std::size_t q = 0; q + 3 < quads.size(); q += 4) {
    if (quads[q].position.x == quads[q + 1].position.x) continue;  // a line break
    for (std::size_t i = 0; i < 4; ++i) r.add(on_screen(node, quads[q + i].position));
  }
  return r;
}

bool has_picture(const engine::Node& node) {
  const auto* image = node.get<engine::Image>();
  return image && image->enabled() && image->texture.get() && image->color->a > 0.0f &&
         node.size->x > 0.0f && node.size->y > 0.0f;
}

// The picture a text lies on: its own, its parent's, or the Panel of the puzzle
// view (or question, or list) it is in: the nearest node above it with a child
// Panel that has a picture.
const engine::Node* panel_of(const engine::Node& node) {
  if (has_picture(node)) return &node;
  if (node.parent() && has_picture(*node.parent())) return node.parent();
  for (const engine::Node* up = node.parent(); up; up = up->parent()) {
    const engine::Node* panel = up->find("Panel");
    if (panel && panel != &node && has_picture(*panel)) return panel;
  }
  return nullptr;
}

// ---- the check ----

struct Fault {
  std::string where;  // "screen: node path"
  std::string what;
};

struct Findings {
  std::vector<Fault> contrast;
  std::vector<Fault> overflow;
  int texts = 0;
};

bool differs(const sdl_testing::Rgba& a, const sdl_testing::Rgba& b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}) > 6;
}

// Draws the engine's screen as it stands and checks every visible text on it.
Findings check_screen(engine::Engine& engine, const std::string& screen_name) {
  Findings out;
  std::shared_ptr<sdl::FontFace> face = sdl::FontFace::open(sdl::find_font_files(kShippedAssets));
  EXPECT_TRUE(face) << "no font";
  if (!face) return out;
  engine::TextMetrics metrics;
  metrics.advance = [face](char32_t c, float size) { return face->advance(c, size); };
  metrics.line_height = [face](float size) { return face->line_height(size); };
  sdl_testing::SoftwareTarget target(kWidth, kHeight, face);
  auto draw = [&] {
    target.renderer->invalidate();
    target.draw(engine);
  };

  // The texts in drawing order; those drawn before the last picture over the
  // whole screen (the shade a puzzle view or a question lays over what is
  // behind it, the story's panel, the loading cover) are not read while it is
  // on.
  std::vector<std::pair<engine::Node*, engine::Text*>> texts;
  engine.tree().for_each_node_in_draw_order([&](engine::Node& node) {
    if (!node.active_in_hierarchy()) return;
    if (has_picture(node)) {
      const Rect r = node_rect(node);
      if (r.left <= 0.5f && r.top <= 0.5f && r.right >= kWidth - 0.5f && r.bottom >= kHeight - 0.5f) {
        texts.clear();
      }
    }
    auto* text = node.get<engine::Text>();
    if (!text || !text->enabled() || text->text->empty()) return;
    if (text->color->a <= 0.0f) return;
    texts.emplace_back(&node, text);
  });

  draw();
  sdl_testing::SurfacePtr with(SDL_ConvertSurfaceFormat(target.surface.get(), SDL_PIXELFORMAT_RGBA32, 0),
                               &SDL_FreeSurface);
  for (auto [node, text] : texts) {
    const std::string where = screen_name + ": " + node->path();
    const std::string said = "\"" + text->text.get() + "\"";
    const Rect box = text_rect(*node, *text, metrics);
    if (box.empty()) continue;

    // Its ink and what is behind it.
    const std::string kept = text->text;
    text->text = "";
    draw();
    text->text = kept;
    const int x0 = std::max(0, static_cast<int>(std::floor(box.left)) - 2);
    const int x1 = std::min(kWidth - 1, static_cast<int>(std::ceil(box.right)) + 2);
    const int y0 = std::max(0, static_cast<int>(std::floor(box.top)) - 2);
    const int y1 = std::min(kHeight - 1, static_cast<int>(std::ceil(box.bottom)) + 2);
    struct Behind {
      double l;
      sdl_testing::Rgba c;
    };
    std::vector<Behind> behind;
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        const sdl_testing::Rgba ink = sdl_testing::pixel_at(*with, x, y);
        const sdl_testing::Rgba back = target.at(x, y);
        if (differs(ink, back)) behind.push_back({luminance(back.r, back.g, back.b), back});
      }
    }
    if (behind.empty()) {
      // No pixel changed: the text is the colour of what is behind it (or
      // covered). The whole of its box behind it, then.
      for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
          const sdl_testing::Rgba back = target.at(x, y);
          behind.push_back({luminance(back.r, back.g, back.b), back});
        }
      }
    }
    if (behind.empty()) continue;  // wholly off the screen
    ++out.texts;
    std::nth_element(behind.begin(), behind.begin() + static_cast<std::ptrdiff_t>(behind.size() / 2),
                     behind.end(), [](const Behind& a, const Behind& b) { return a.l < b.l; });
    const sdl_testing::Rgba bg = behind[behind.size() / 2].c;
    const engine::Color c = text->color;
    const double a = std::clamp(static_cast<double>(c.a), 0.0, 1.0);
    const double r = a * 255.0 * c.r + (1 - a) * bg.r;
    const double g = a * 255.0 * c.g + (1 - a) * bg.g;
    const double b = a * 255.0 * c.b + (1 - a) * bg.b;
    const double ratio = contrast(luminance(r, g, b), luminance(bg.r, bg.g, bg.b));
    const engine::Node* panel = panel_of(*node);
    const std::string panel_name =
        panel ? panel->path() + " (" + panel->get<engine::Image>()->texture.get()->path + ")" : "";
    if (ratio < kMinContrast) {
      char line[400];
      std::snprintf(line, sizeof line,
                    "%s in %s on %s: %.2f : 1 (at least %.1f : 1); a darker or lighter text "
                    "colour, or a calmer picture behind it",
                    said.c_str(), rgb_text(r, g, b).c_str(), rgb_text(bg.r, bg.g, bg.b).c_str(), ratio,
                    kMinContrast);
      out.contrast.push_back({where, line + (panel ? "; it lies on " + panel_name : std::string())});
    }

    // Its glyphs on its panel.
    if (!panel) continue;
    const Rect p = node_rect(*panel);
    const std::pair<float, const char*> sides[] = {{p.left - box.left, "left"},
                                                   {box.right - p.right, "right"},
                                                   {p.top - box.top, "top"},
                                                   {box.bottom - p.bottom, "bottom"}};
    const auto worst = *std::max_element(std::begin(sides), std::end(sides),
                                         [](const auto& a, const auto& b) { return a.first < b.first; });
    if (worst.first > kEdgeSlack) {
      out.overflow.push_back(
          {where, said + " (font size " + std::to_string(static_cast<int>(text->font_size)) +
                      ") is laid out over " + rect_text(box) + ", " +
                      std::to_string(static_cast<int>(std::ceil(worst.first))) + " px past the " +
                      worst.second + " edge of its panel " + panel_name + " at " + rect_text(p) +
                      " (screen pixels at 1280 x 720): a smaller font size, a shorter text or a "
                      "place further in"});
    }
  }
  return out;
}

// The screen as a player of the language `code` sees it: the choice kept in the
// store applies from the relaunch on, as the settings' language button does.
std::unique_ptr<app::AppSession> bring_up(const Screen& screen, const std::string& data,
                                          const std::string& code = "en") {
  static const two_rooms::Assets two_room_assets;
  auto session = testing_support::launch_session(screen.two_rooms ? two_room_assets.path() : kShippedAssets,
                                                 screen.scene, data);
  std::ostringstream said, err;
  app::Runner runner(*session, "contrast", said, err);
  std::string how = screen.how;
  if (code != "en") {
    EXPECT_TRUE(session->engine().set_language(code)) << code;
    how = "relaunch\n" + how;
  }
  if (screen.solution_until) {
    std::ifstream solution(screen.solution);
    EXPECT_TRUE(solution) << "no " << screen.solution;
    const std::string until = screen.solution_until;
    for (std::string line; std::getline(solution, line);) {
      how += line + "\n";
      if (!until.empty() && line.rfind(until, 0) == 0) break;
    }
  }
  const int result = runner.run_text("screen 1280 720\n" + how + "frames 2\n");
  EXPECT_EQ(result, 0) << err.str();
  EXPECT_EQ(session->engine().language(), code);
  return session;
}

std::string listed(const std::vector<Fault>& faults) {
  std::string out;
  for (const Fault& f : faults) out += "\n  " + f.where + ": " + f.what;
  return out;
}

// Every screen in every shipped language: a translation's words are longer or
// wider than the English, and its own drawings lie behind them.
class LevelTexts : public ::testing::TestWithParam<std::tuple<Screen, std::string>> {};

TEST_P(LevelTexts, StandOutFromTheirPictureAndStayOnTheirPanel) {
  const auto& [screen, code] = GetParam();
  testing_support::TempFolder data("level-texts");
  auto session = bring_up(screen, data.path(), code);
  const Findings found = check_screen(session->engine(), screen.name);
  std::vector<Fault> overflow;
  for (const Fault& f : found.overflow) {
    if (!kWaitingForTheReLayout.count(f.where)) overflow.push_back(f);
  }
  EXPECT_TRUE(found.contrast.empty()) << found.contrast.size() << " text(s) on the " << screen.name
                                      << " screen are hard to read against what is behind them:"
                                      << listed(found.contrast);
  EXPECT_TRUE(overflow.empty()) << overflow.size() << " text(s) on the " << screen.name
                                << " screen leave their panel:" << listed(overflow);
}

INSTANTIATE_TEST_SUITE_P(Screens, LevelTexts, ::testing::Combine(::testing::ValuesIn(kScreens),
                                                                  ::testing::ValuesIn(scene_texts::codes())),
                         [](const auto& info) {
                           std::string code = std::get<1>(info.param);
                           std::replace(code.begin(), code.end(), '-', '_');
                           return std::string(std::get<0>(info.param).name) + "_" + code;
                         });

// Every entry of the waiting list still names a text that leaves its panel: a
// text the re-layout has fixed comes off the list with it.
TEST(LevelTextsWaitingList, NamesOnlyTextsThatStillLeaveTheirPanel) {
  std::set<std::string> still;
  for (const Screen& screen : kScreens) {
    bool listed_here = false;
    for (const std::string& w : kWaitingForTheReLayout) {
      listed_here = listed_here || w.rfind(std::string(screen.name) + ": ", 0) == 0;
    }
    if (!listed_here) continue;
    testing_support::TempFolder data("level-texts");
    auto session = bring_up(screen, data.path());
    for (const Fault& f : check_screen(session->engine(), screen.name).overflow) still.insert(f.where);
  }
  for (const std::string& w : kWaitingForTheReLayout) {
    EXPECT_TRUE(still.count(w)) << w << " no longer leaves its panel: take it off the waiting list";
  }
}

// The check finds what it is for: on the drawer's view, a caption turned the
// colour of the panel behind it and a hint pushed off the panel's edge.
TEST(LevelTextsCheck, FindsAFadedCaptionAndAHintOffItsPanel) {
  testing_support::TempFolder data("level-texts");
  const Screen drawer = *std::find_if(std::begin(kScreens), std::end(kScreens),
                                      [](const Screen& s) { return std::string(s.name) == "drawer"; });
  ASSERT_STREQ(drawer.name, "drawer");
  auto session = bring_up(drawer, data.path());
  engine::Node* view = nullptr;
  session->engine().tree().for_each_node([&](engine::Node& n) {
    if (n.name() == "DrawerView") view = &n;
  });
  ASSERT_TRUE(view);
  auto* caption = view->find("Caption")->get<engine::Text>();
  caption->color = engine::Color{60 / 255.0f, 50 / 255.0f, 60 / 255.0f, 1.0f};
  engine::Node* hint = view->find("Hint");
  hint->local_position = engine::Vec3{600.0f, -250.0f, 0.0f};
  const Findings found = check_screen(session->engine(), "drawer");
  ASSERT_EQ(found.contrast.size(), 1u) << listed(found.contrast);
  EXPECT_NE(found.contrast[0].where.find("DrawerView/Caption"), std::string::npos);
  ASSERT_EQ(found.overflow.size(), 1u) << listed(found.overflow);
  EXPECT_NE(found.overflow[0].where.find("DrawerView/Hint"), std::string::npos);
  EXPECT_NE(found.overflow[0].what.find("DrawerView/Panel"), std::string::npos);
}

}  // namespace
