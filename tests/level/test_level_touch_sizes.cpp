// Every screen of the shipped scenes is laid out for phones: measured as the hit
// test and the renderer see them (through every parent's scale and the canvases'
// screen fit), on two reference phones held sideways:
//   - a 6.1-inch phone, 2340 x 1080 px at 420 dpi: every hit area at least
//     48 x 48 dp, every text at least 14 sp;
//   - a small 360 x 640 dp phone, 1920 x 1080 px at 480 dpi: every hit area at
//     least 40 x 40 dp, and the inventory bar's 15 slots within the screen.
// On both, no two hit areas overlap unless they are never pressable together (the
// cover rule below). Hidden nodes count too: panels, hints and signs show later.
// Every shipped language is measured: its texts and its own drawings replace the
// English ones on the same nodes.
// Needs the test engine and the shipped assets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "../support/test_engine.h"
#include "engine/camera.h"
#include "engine/elements.h"
#include "engine/node.h"
#include "game/classes.h"
#include "inventory/Props_button.h"
#include "level/on_screen.h"
#include "level/scene_texts.h"
#include "level/two_rooms.h"

namespace {

using on_screen::kMinTextSp;
using on_screen::kPhones;
using on_screen::Measure;
using on_screen::Phone;
using on_screen::Rect;


// Nodes the game moves at run time, whose place in the scene file is a parking
// spot: their size is checked, their overlaps where they really go, elsewhere.
//   Canvas/Frame: the selection frame lies on the selected item in the bar, as
//   its hit area (see the bar's check below).
const char* const kPlacedAtRunTime[] = {"Canvas/Frame"};


// One node of the walk, in drawing order (the order the hit test shares).
struct Placed {
  const engine::Node* node;
  int order;
  bool hit_area;  // a button's, with an area
  Rect hit;       // a button's hit area
  bool picture;   // an image that takes presses: a cover
  Rect rect;      // the node's rect
};


void walk(const engine::Node& n, const Measure& m, std::vector<Placed>& out) {
  Placed p{&n, static_cast<int>(out.size()), false, {}, false, {}};
  const engine::Vec2 size = n.size.get();
  p.rect = m.rect(n, size);
  if (const auto* b = n.get<engine::Button>()) {
    const engine::Vec2 area = b->hit_area(size);
    // A button without an area is pressed by the game itself, never by a finger.
    if (area.x > 0.0f && area.y > 0.0f) {
      p.hit_area = true;
      p.hit = m.rect(n, area);
    }
  }
  const auto* image = n.get<engine::Image>();
  p.picture = image && image->enabled() && size.x > 0.0f && size.y > 0.0f;
  out.push_back(p);
  for (const auto& child : n.children()) walk(*child, m, out);
}

bool placed_at_run_time(const engine::Node& n) {
  for (const char* path : kPlacedAtRunTime) {
    if (n.path() == path) return true;
  }
  return false;
}

// Whether `cover` is on screen whenever `n` is, and over what lies before it:
// `n` itself or one of its parents, or a backdrop laid under `n`'s branch (a
// shown child of one of its parents, drawn before the branch: a view's shade).
bool shown_with(const Placed& cover, const engine::Node& n, const std::map<const engine::Node*, int>& order) {
  for (const engine::Node* a = &n; a; a = a->parent()) {
    if (cover.node == a) return true;
    if (a->parent() && cover.node->parent() == a->parent() && cover.node->active_self() &&
        cover.order < order.at(a)) {
      return true;
    }
  }
  return false;
}

// The cover rule: the later-drawn hit area `b` and the earlier `a` are never
// pressable together when something that takes presses (a picture, or a button's
// hit area), shown with `b` and drawn after `a`, covers all of `a`'s hit area:
// whenever `b` shows, it takes every press meant for `a`. This is the walls (each
// wall's picture covers the ones before it; one shows at a time), a view's or a
// panel's shade over the room, a lid over what lies under it, and alternates at
// the same spot. A picture other than `b`, shown with `b` and drawn after `a`,
// that covers the part where the two overlap does as well: a press there never
// reaches `a` (the close-up's rail, under its Close and turn buttons, over the
// room). And a button on its own backdrop is no neighbour of it: a
// button wholly inside a parent's hit area takes the presses on itself, the
// parent those around it (the settings panel).
bool exempt(const Placed& a, const Placed& b, const std::vector<Placed>& all,
            const std::map<const engine::Node*, int>& order) {
  for (const engine::Node* up = b.node->parent(); up; up = up->parent()) {
    if (up == a.node && a.hit.covers(b.hit)) return true;
  }
  for (const Placed& c : all) {
    if (c.order <= a.order || !(c.picture || c.hit_area)) continue;
    const Rect& takes = c.hit_area ? c.hit : c.rect;
    if (takes.covers(a.hit) && shown_with(c, *b.node, order)) return true;
    if (c.picture && c.node != b.node && c.rect.covers(a.hit.intersection(b.hit)) && shown_with(c, *b.node, order)) {
      return true;
    }
  }
  return false;
}

std::string dp(const Rect& r, float px_per_dp) {
  char s[48];
  std::snprintf(s, sizeof s, "%.1f x %.1f dp", static_cast<double>(r.w() / px_per_dp),
                static_cast<double>(r.h() / px_per_dp));
  return s;
}

struct Findings {
  int targets = 0, small_targets = 0, texts = 0, small_texts = 0;
  std::vector<std::string> lines;
};

void check_scene(const char* scene, const std::string& code, const Phone& phone, Findings& f,
                 const std::string& assets = ESCAPE_SOURCE_DIR "/assets", const std::string& label = "") {
  TestEngine te(assets);
  ASSERT_TRUE(te.engine->set_language(code));
  ASSERT_TRUE(on_screen::start_settled(te, scene, phone.screen));
  ASSERT_EQ(te.engine->language(), code);
  const Measure m{phone.screen, te.engine->camera().position};
  std::vector<Placed> all;
  for (const engine::Node* root : te.engine->tree().roots_in_draw_order()) walk(*root, m, all);
  std::map<const engine::Node*, int> order;
  for (const Placed& p : all) order[p.node] = p.order;
  const std::string where = std::string(scene) + label + " (" + code + ") on the " + phone.name + ": ";
  const float min_px = phone.min_hit_dp * phone.px_per_dp;
  std::vector<const Placed*> targets;
  for (const Placed& p : all) {
    if (p.hit_area) {
      ++f.targets;
      targets.push_back(&p);
      if (!(p.hit.w() + 0.01f >= min_px && p.hit.h() + 0.01f >= min_px)) {
        ++f.small_targets;
        f.lines.push_back(where + p.node->path() + ": hit area " + dp(p.hit, phone.px_per_dp) + ", under " +
                          std::to_string(static_cast<int>(phone.min_hit_dp)) + " dp");
      }
    }
    if (const auto* text = p.node->get<engine::Text>(); text && phone.checks_text) {
      ++f.texts;
      const float sp = text->font_size * m.px_per_unit(*p.node).y / phone.px_per_dp;
      if (!(sp + 0.01f >= kMinTextSp)) {
        ++f.small_texts;
        char size[32];
        std::snprintf(size, sizeof size, "%.1f sp", static_cast<double>(sp));
        f.lines.push_back(where + p.node->path() + ": text \"" + text->text.get() + "\" is " + size +
                          ", under 14 sp");
      }
    }
  }
  for (std::size_t i = 0; i < targets.size(); ++i) {
    if (placed_at_run_time(*targets[i]->node)) continue;
    for (std::size_t j = i + 1; j < targets.size(); ++j) {
      const Placed& a = *targets[i];
      const Placed& b = *targets[j];
      if (placed_at_run_time(*b.node) || !a.hit.overlaps(b.hit) || exempt(a, b, all, order)) continue;
      f.lines.push_back(where + a.node->path() + " (" + dp(a.hit, phone.px_per_dp) + ") and " + b.node->path() +
                        " (" + dp(b.hit, phone.px_per_dp) + "): hit areas overlap");
    }
  }
  if (std::string(scene) != "level" && std::string(scene) != "room2") return;
  // The bar: its slots side by side, each an item's hit area wide (the items and
  // the frame on the selected one take their hit size along), all 15 on screen.
  const engine::Node* bar = te.engine->tree().find("Canvas/Bar");
  ASSERT_NE(bar, nullptr);
  const auto* layout = bar->get<engine::Layout>();
  ASSERT_NE(layout, nullptr);
  const engine::Vec2 k = m.px_per_unit(*bar);
  const float pitch_px = (layout->cell_size.x + layout->spacing.x) * k.x;
  const Rect bar_rect = m.rect(*bar, bar->size.get());
  const float first_px = bar_rect.x0 + layout->padding.x * k.x;
  const float last_px = first_px + (game::kBarCapacity * layout->cell_size.x +
                                    (game::kBarCapacity - 1) * layout->spacing.x) * k.x;
  if (pitch_px + 0.01f < min_px) {
    f.lines.push_back(where + "Canvas/Bar: slots " + std::to_string(pitch_px / phone.px_per_dp) +
                      " dp apart: neighbouring items' hit areas overlap");
  }
  if (!(first_px >= -0.01f && last_px <= phone.screen.x + 0.01f && last_px <= bar_rect.x1 + 0.01f)) {
    f.lines.push_back(where + "Canvas/Bar: its 15 slots leave the bar or the screen");
  }
}

TEST(LevelTouchSizes, EveryScreenFitsTheReferencePhones) {
  game::register_game_classes();
  // The title as it lists two rooms, too: a second room's row under the first.
  const two_rooms::Assets two_rooms;
  Findings f;
  for (const std::string& code : scene_texts::codes()) {
    for (const Phone& phone : kPhones) {
      for (const char* scene : {"start", "level", "setting", "room2"}) {
        SCOPED_TRACE(std::string(scene) + " (" + code + ") on the " + phone.name);
        check_scene(scene, code, phone, f);
      }
      SCOPED_TRACE(std::string("the fixture's two-room title (") + code + ") on the " + phone.name);
      check_scene("start", code, phone, f, two_rooms.path(), " with two rooms");
    }
  }
  EXPECT_GT(f.targets, 0) << "no hit areas found: the walk is not reaching the scenes";
  EXPECT_GT(f.texts, 0) << "no texts found: the walk is not reaching the scenes";
  std::string report;
  for (const std::string& line : f.lines) report += "\n  " + line;
  EXPECT_TRUE(f.lines.empty()) << f.small_targets << " of " << f.targets << " hit areas and " << f.small_texts
                               << " of " << f.texts << " texts under the minimum:" << report;
}

}  // namespace
