// The words drawn inside the shipped pictures (a button's label, a sign, a clue
// on a card) are text like any other: at least 14 sp on the 6.1-inch reference
// phone (2340 x 1080 px at 420 dpi, held sideways), measured as the renderer
// draws them: the word's font size in its picture's pixels (the generator's
// table assets/textures/lettering.json, written with the pictures), times the
// node's height on screen (through every parent's scale and the canvas's fit)
// over the picture's height. The font size is the measure text elements are held
// to (their font_size), so a word in a picture and a text beside it read alike.
// Hidden nodes count too: panels, signs and views show later. Words the
// generator marks as no text to be read (a maker's print on a machine) are left
// out; the table says why for each. Every shipped language is measured, with its
// own drawings of the pictures where it has them (textures/<code>/...).
// Needs the test engine and the shipped assets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../support/test_engine.h"
#include "engine/camera.h"
#include "engine/elements.h"
#include "engine/node.h"
#include "engine/resources.h"
#include "game/classes.h"
#include "level/on_screen.h"
#include "level_play.h"
#include "level/scene_texts.h"

namespace {

// The 6.1-inch phone: lettering is held to 14 sp there, as texts are.
const on_screen::Phone& kPhone = on_screen::kPhones[0];

// Waiting for a bigger node: pictures whose words cannot reach 14 sp inside the
// picture as the node is now sized (the words already fill the picture), each
// with the node change that lets them (tools/build_level.py owns the node).
// Remove an entry once its node has grown: the test says when one meets the rule.
struct Waiting {
  const char* scene;
  const char* node;
  const char* picture;
  const char* change;
};
const Waiting kWaitingForABiggerNode[] = {
    {"", "", "", ""},  // none: every lettered picture meets it as its node is sized now
};

bool waiting(const std::string& scene, const std::string& node, const std::string& picture) {
  for (const Waiting& w : kWaitingForABiggerNode) {
    if (scene == w.scene && node == w.node && picture == w.picture) return true;
  }
  return false;
}

// Pictures the game puts on a node in place of the one the scene file gives it,
// measured at that node too.
struct ShownInstead {
  const char* where;    // a picture of the scene file (at every node showing it), or a node's path
  const char* instead;  // what the game shows there at times
};
const ShownInstead kShownInstead[] = {
    {"UI/sound_on", "UI/sound_off"},          // the sound buttons, muted
    {"mate1/poster_a", "mate1/poster_b"},     // the poster, flipped
    // The close-up shows the item a player opens (its picture, 480 units square).
    {"Canvas/CloseUp", "mate1/note_p1"},
    {"Canvas/CloseUp", "mate1/note_p2"},
    {"Canvas/CloseUp", "mate1/note_p3"},
    {"Canvas/CloseUp", "mate1/receipt_front"},
    {"Canvas/CloseUp", "mate1/receipt_back"},
    {"Canvas/CloseUp", "mate1/coin"},
};
// An item's picture in the bar (100 units) is its thumbnail: a page's words are
// read in the close-up, which the bar opens, and are not measured in the bar.

// Lettered pictures no scene shows (kept for a later use): not measured.
const char* const kNotShown[] = {
    "mate1/chalk_hint",  // the chalk board shows its hint as a text element
    "mate1/cup_place",
    "mate1/tank_hole",
};

struct Findings {
  int words = 0;
  std::set<std::string> pictures_seen;
  std::set<std::string> waiting_seen_small;
  std::vector<std::string> lines;
};

// The lettering of `path` as a player of `code` sees it: the language's own
// drawing where it has one (textures/<code>/<path>.png), else the picture's.
std::string drawn_for(const nlohmann::json& table, const std::string& code, const std::string& path) {
  const std::string own = code + "/" + path;
  return table.contains(own) ? own : path;
}

void walk(const engine::Node& n, const std::string& scene, const std::string& code, const nlohmann::json& table,
          const on_screen::Measure& m, Findings& f) {
  const auto* image = n.get<engine::Image>();
  const engine::Vec2 size = n.size.get();
  const std::shared_ptr<engine::Texture> texture = image ? image->texture.get() : nullptr;
  std::vector<std::string> shown;
  if (texture && size.y != 0.0f) {
    shown.push_back(texture->path);
    for (const ShownInstead& s : kShownInstead) {
      if (texture->path == s.where || n.path() == s.where) shown.push_back(s.instead);
    }
  }
  for (const std::string& shown_path : shown) {
    const std::string path = drawn_for(table, code, shown_path);
    if (!table.contains(path)) continue;
    const nlohmann::json& picture = table[path];
    f.pictures_seen.insert(path);
    const float on_screen_px = std::abs(size.y) * m.px_per_unit(n).y;
    const float picture_h = picture["height"].get<float>();
    for (const nlohmann::json& word : picture["letters"]) {
      if (word.contains("mark")) continue;
      ++f.words;
      const float sp = word["px"].get<float>() * on_screen_px / picture_h / kPhone.px_per_dp;
      if (sp + 0.01f >= on_screen::kMinTextSp) continue;
      if (waiting(scene, n.path(), shown_path)) {
        f.waiting_seen_small.insert(scene + " " + n.path() + " " + shown_path);
        continue;
      }
      char line[512];
      std::snprintf(line, sizeof line, "%s (%s): %s shows %s: \"%s\" is %.1f sp, under 14 sp", scene.c_str(),
                    code.c_str(), n.path().c_str(), path.c_str(), word["text"].get<std::string>().c_str(),
                    static_cast<double>(sp));
      f.lines.push_back(line);
    }
  }
  for (const auto& child : n.children()) walk(*child, scene, code, table, m, f);
}

TEST(LevelLettering, WordsInPicturesAreAtLeast14SpOnThe61InchPhone) {
  game::register_game_classes();
  const nlohmann::json table =
      nlohmann::json::parse(level_play::read_text(std::string(level_play::kAssets) + "/textures/lettering.json"));
  ASSERT_FALSE(table.empty());
  Findings f;
  for (const std::string& code : scene_texts::codes()) {
    for (const char* scene : {"start", "level", "setting", "room2"}) {
      SCOPED_TRACE(code + " " + scene);
      TestEngine te(ESCAPE_SOURCE_DIR "/assets");
      ASSERT_TRUE(te.engine->set_language(code));
      ASSERT_TRUE(on_screen::start_settled(te, scene, kPhone.screen));
      ASSERT_EQ(te.engine->language(), code);
      const on_screen::Measure m{kPhone.screen, te.engine->camera().position};
      for (const engine::Node* root : te.engine->tree().roots_in_draw_order()) walk(*root, scene, code, table, m, f);
    }
  }
  EXPECT_GT(f.words, 0) << "no lettered pictures found: the walk is not reaching the scenes";
  std::string report;
  for (const std::string& line : f.lines) report += "\n  " + line;
  EXPECT_TRUE(f.lines.empty()) << f.lines.size() << " words in pictures under 14 sp:" << report;
  for (const auto& [path, picture] : table.items()) {
    bool kept = false;
    for (const char* name : kNotShown) kept = kept || path == name || path.substr(path.find('/') + 1) == name;
    EXPECT_TRUE(f.pictures_seen.count(path) || kept)
        << path << " is lettered but no node of the shipped scenes shows it: say where the game shows it "
        << "(kShownInstead) or that nothing does (kNotShown)";
  }
  for (const Waiting& w : kWaitingForABiggerNode) {
    if (!*w.scene) continue;
    EXPECT_TRUE(f.waiting_seen_small.count(std::string(w.scene) + " " + w.node + " " + w.picture))
        << w.scene << ": " << w.node << " (" << w.picture << ") is listed as waiting for a bigger node ("
        << w.change << ") but meets 14 sp now or is gone: take it off the list";
  }
}

// Each language's drawings of the lettered pictures, against the pictures and the
// tables: a picture with a translated word has a drawing in every other shipped
// language, as large as the picture (the game draws it in the picture's place), whose
// words are that language's for the same keys, in the same order; the words with
// no key (codes, digits) are drawn as they are. No drawing is left of a picture
// that has no such word, and each drawing in the table is a file beside it.
TEST(LevelLettering, EachLanguageDrawsThePicturesWithWordsInItsOwnWords) {
  const std::string textures = std::string(level_play::kAssets) + "/textures/";
  const nlohmann::json table = nlohmann::json::parse(level_play::read_text(textures + "lettering.json"));
  const std::vector<std::string> codes = scene_texts::codes();
  const auto is_code = [&](const std::string& s) { return std::find(codes.begin(), codes.end(), s) != codes.end(); };
  int translated = 0;
  for (const auto& [path, picture] : table.items()) {
    const std::string first = path.substr(0, path.find('/'));
    if (is_code(first)) {
      const std::string base = path.substr(first.size() + 1);
      EXPECT_TRUE(table.contains(base)) << path << " stands for no lettered picture";
      EXPECT_TRUE(std::filesystem::exists(textures + path + ".png")) << path;
      continue;
    }
    bool worded = false;
    for (const nlohmann::json& word : picture["letters"]) worded = worded || word.contains("key");
    for (const std::string& code : codes) {
      if (code == "en") continue;
      SCOPED_TRACE(code + " " + path);
      const std::string own = code + "/" + path;
      if (!worded) {
        EXPECT_FALSE(table.contains(own)) << "a drawing of a picture without a translated word";
        continue;
      }
      ++translated;
      ASSERT_TRUE(table.contains(own)) << "no drawing in " << code;
      const nlohmann::json& drawn = table[own];
      EXPECT_EQ(drawn["width"], picture["width"]);
      EXPECT_EQ(drawn["height"], picture["height"]);
      ASSERT_EQ(drawn["letters"].size(), picture["letters"].size());
      for (std::size_t i = 0; i < drawn["letters"].size(); ++i) {
        const nlohmann::json& en = picture["letters"][i];
        const std::string text = drawn["letters"][i]["text"];
        if (en.contains("key")) {
          EXPECT_EQ(drawn["letters"][i].value("key", ""), en["key"]);
          EXPECT_EQ(text, scene_texts::text(en["key"], code)) << en["key"];
        } else {
          EXPECT_EQ(text, en["text"]);
        }
      }
    }
  }
  EXPECT_GT(translated, 40);
  for (const std::string& code : codes) {
    if (!std::filesystem::is_directory(textures + code)) continue;
    for (const auto& e : std::filesystem::recursive_directory_iterator(textures + code)) {
      if (e.path().extension() != ".png") continue;
      std::string name = std::filesystem::relative(e.path(), textures).replace_extension().generic_string();
      EXPECT_TRUE(table.contains(name)) << name << ".png is no drawing of the generator's (a stale file?)";
    }
  }
}

}  // namespace
