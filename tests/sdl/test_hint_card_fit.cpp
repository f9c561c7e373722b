// Every hint of the shipped rooms fits its card in the window's font, in every
// language the game ships: each tier, wrapped as the card wraps it (Chinese
// between its characters), inside the card's body, and each puzzle's title at its
// last tier inside the title's line. The card's own texts are checked for
// contrast with the level's other screens (test_text_contrast.cpp); this goes
// through all the words the card can show. Needs the SDL font and the scene file.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/elements.h"
#include "engine/languages.h"
#include "engine/node.h"
#include "level/scene_texts.h"
#include "platform/sdl/font.h"

namespace {

const std::string kAssets = ESCAPE_SOURCE_DIR "/assets";

nlohmann::json read_json(const std::string& file) {
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  return nlohmann::json::parse(s.str());
}

const nlohmann::json* find_child(const nlohmann::json& list, const std::string& name) {
  for (const auto& n : list) {
    if (n.value("name", "") == name) return &n;
  }
  return nullptr;
}

// A text node shaped as the scene shapes `path`'s ("Canvas/HintCard/Body").
std::shared_ptr<engine::Node> text_node_like(const nlohmann::json& scene, const std::string& path) {
  static const nlohmann::json none = nlohmann::json::array();
  const nlohmann::json* at = nullptr;
  const nlohmann::json* list = &scene.at("nodes");
  std::istringstream parts(path);
  for (std::string part; std::getline(parts, part, '/');) {
    at = find_child(*list, part);
    if (!at) return nullptr;
    list = at->contains("children") ? &at->at("children") : &none;
  }
  auto node = engine::Node::create(path);
  node->size = {at->at("size")[0].get<float>(), at->at("size")[1].get<float>()};
  auto* text = node->add<engine::Text>();
  text->font_size = at->at("text").value("font_size", 32.0f);
  text->wrap = at->at("text").value("wrap", false);
  return node;
}

// Whether every glyph lies within the node's rect; the farthest one otherwise.
std::string leaves_its_rect(engine::Node& node, const std::string& words, const engine::TextMetrics& metrics) {
  auto* text = node.get<engine::Text>();
  text->text = words;
  const float half_w = node.size->x * 0.5f + 0.5f;
  const float half_h = node.size->y * 0.5f + 0.5f;
  for (const auto& v : text->build_geometry(metrics)) {
    if (std::abs(v.position.x) > half_w || std::abs(v.position.y) > half_h) {
      std::ostringstream out;
      out << "a glyph at (" << v.position.x << ", " << v.position.y << ") outside " << node.size->x << " x "
          << node.size->y;
      return out.str();
    }
  }
  return {};
}

// One room's card and hint model (`file`, a scene under assets/).
void expect_the_card_fits(const std::string& file, const engine::TextMetrics& metrics) {
  SCOPED_TRACE(file);
  const nlohmann::json scene = read_json(kAssets + file);
  ASSERT_TRUE(scene.contains("nodes"));
  auto body = text_node_like(scene, "Canvas/HintCard/Body");
  auto title = text_node_like(scene, "Canvas/HintCard/Title");
  ASSERT_TRUE(body && title);
  const nlohmann::json* model = nullptr;
  for (const auto& n : scene.at("nodes")) {
    if (!n.contains("behaviours")) continue;
    for (const auto& b : n.at("behaviours")) {
      if (b.value("class", "") == "Hints") model = &b.at("fields");
    }
  }
  ASSERT_NE(model, nullptr);
  // Every language's words, and its own title line ("Hint {tier} of {tiers}: {name}").
  for (const std::string& code : scene_texts::codes()) {
    SCOPED_TRACE(code);
    const std::string format = scene_texts::read(model->at("title_format"), code);
    for (const auto& puzzle : model->at("puzzles")) {
      const std::string id = puzzle.at("id");
      const auto& tiers = puzzle.at("tiers");
      for (std::size_t i = 0; i < tiers.size(); ++i) {
        const std::string why = leaves_its_rect(*body, scene_texts::read(tiers[i], code), metrics);
        EXPECT_TRUE(why.empty()) << id << ", tier " << i + 1 << ": " << why;
      }
      const std::string heading =
          engine::fill_field(engine::fill_field(engine::fill_field(format, "tier", "3"), "tiers", "3"), "name",
                             scene_texts::read(puzzle.at("name"), code));
      const std::string why = leaves_its_rect(*title, heading, metrics);
      EXPECT_TRUE(why.empty()) << id << "'s title: " << why;
    }
    for (const char* field : {"quiet_text", "done_text", "waiting_text", "no_video_text"}) {
      const std::string why = leaves_its_rect(*body, scene_texts::read(model->at(field), code), metrics);
      EXPECT_TRUE(why.empty()) << field << ": " << why;
    }
  }
}

TEST(HintCardFit, EveryTierAndTitleFitsTheCardInTheWindowsFont) {
  const std::shared_ptr<sdl::FontFace> face = sdl::FontFace::open(sdl::find_font_files(kAssets));
  ASSERT_NE(face, nullptr);
  const engine::TextMetrics metrics{[face](char32_t c, float size) { return face->advance(c, size); },
                                    [face](float size) { return face->line_height(size); }};
  for (const char* room : {"/scenes/level.json", "/scenes/room2.json"}) expect_the_card_fits(room, metrics);
}

}  // namespace
