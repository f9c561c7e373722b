// The level's hint model as the level tests use it: the puzzles read from the
// scene file (their conditions, tiers and steps), a second reading of the
// conditions through the runner's own expectations, and the app's finisher and
// hint follower (app/level_finisher.h) on a test player. Needs level_play.h and gtest.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/elements.h"
#include "engine/node.h"
#include "engine/scene_tree.h"
#include "hints/Hints.h"
#include "app/explore.h"
#include "app/level_finisher.h"
#include "level/level_play.h"
#include "level/scene_texts.h"
#include "persistence/JsonArchiveControl.h"
#include "persistence/PrefKeys.h"

namespace level_hints {

using level_play::Player;

inline const char* kLevelScene = ESCAPE_SOURCE_DIR "/assets/scenes/level.json";

// A room's scene file: the tool names it after the scene it is played in.
inline std::string scene_file(const level_play::Room& room) {
  return std::string(ESCAPE_SOURCE_DIR "/assets/scenes/") + room.scene + ".json";
}

struct Puzzle {
  std::string id;
  nlohmann::json name;  // as the scene names it: inline or by key
  std::vector<std::string> open, done;
  std::vector<nlohmann::json> tiers;
  std::vector<std::vector<std::string>> blocks;  // its steps, split at empty lines
};

struct Model {
  std::vector<Puzzle> puzzles;
  std::vector<std::string> quiet;
  nlohmann::json title_format;
};

inline std::vector<std::string> strings(const nlohmann::json& j) {
  std::vector<std::string> out;
  for (const auto& s : j) out.push_back(s.get<std::string>());
  return out;
}

// The model as the shipped scene file writes it (not as the game read it).
inline const Model& model(const level_play::Room& room = level_play::kCafe) {
  static std::map<std::string, Model> models;
  if (const auto it = models.find(room.scene); it != models.end()) return it->second;
  const Model& m = models[room.scene] = [&] {
    Model out;
    const std::string file = scene_file(room);
    const nlohmann::json scene = nlohmann::json::parse(level_play::read_text(file));
    for (const auto& node : scene["nodes"]) {
      for (const auto& b : node.value("behaviours", nlohmann::json::array())) {
        if (b.value("class", "") != "Hints") continue;
        const nlohmann::json& f = b["fields"];
        out.quiet = strings(f.value("quiet", nlohmann::json::array()));
        out.title_format = f["title_format"];
        for (const auto& p : f["puzzles"]) {
          out.puzzles.push_back({p["id"], p["name"], strings(p["open"]), strings(p["done"]),
                                 p["tiers"].get<std::vector<nlohmann::json>>(), app::step_blocks(strings(p["steps"]))});
        }
      }
    }
    EXPECT_FALSE(out.puzzles.empty()) << file << " has no hint model";
    return out;
  }();
  return m;
}

// The live hint model of the level scene, or null outside it.
inline game::Hints* live(Player& p) {
  engine::Node* n = p.engine().tree().find("Hints");
  return n ? n->get<game::Hints>() : nullptr;
}

// A condition read again, through the runner's expectations rather than the
// game's own test: an item is looked for in the bar and the holder by its name.
inline bool holds(Player& p, const std::string& condition) {
  std::istringstream in(condition);
  std::vector<std::string> w;
  for (std::string s; in >> s;) w.push_back(s);
  bool negated = false;
  if (!w.empty() && w[0] == "not") {
    negated = true;
    w.erase(w.begin());
  }
  if (w.size() < 2) {
    ADD_FAILURE() << "a condition the tests cannot read: " << condition;
    return false;
  }
  const std::string& form = w[0];
  const std::string name = w[1].substr(w[1].rfind('/') + 1);
  const game::JsonArchiveControl* archive = game::JsonArchiveControl::instance.get();
  const std::string bar = archive && archive->prpo ? archive->prpo->path() : "Canvas/Bar";
  const std::string holder = archive && archive->dy ? archive->dy->path() : "Canvas/Holder";
  const auto in_place = [&](const std::string& place) {
    return p.holds("parent " + place + "/" + name + " " + place);
  };
  bool is = false;
  if (form == "held") {
    is = in_place(bar);
  } else if (form == "used") {
    is = in_place(holder);
  } else if (form == "taken") {
    is = in_place(bar) || in_place(holder);
  } else {
    // An item named by its first place may be in the bar or the holder by now.
    std::string path = w[1];
    if (!p.holds("shown " + path + " true") && !p.holds("shown " + path + " false")) {
      if (p.holds("parent " + bar + "/" + name + " " + bar)) path = bar + "/" + name;
      else if (p.holds("parent " + holder + "/" + name + " " + holder)) path = holder + "/" + name;
    }
    if (form == "active") is = p.holds("active " + path + " true");
    else if (form == "enabled") is = p.holds("enabled " + path + " true");
    else if (form == "texture" && w.size() == 3) is = p.holds("texture " + path + " " + w[2]);
    else ADD_FAILURE() << "a condition the tests cannot read: " << condition;
  }
  return is != negated;
}

inline bool all_hold(Player& p, const std::vector<std::string>& conditions) {
  return std::all_of(conditions.begin(), conditions.end(), [&](const std::string& c) { return holds(p, c); });
}

// The puzzle a hint should name now, by the runner's reading: -1 for none.
inline int expected_hint(Player& p) {
  const Model& m = model(p.room());
  if (!m.quiet.empty() && all_hold(p, m.quiet)) return -1;
  for (std::size_t i = 0; i < m.puzzles.size(); ++i) {
    if (all_hold(p, m.puzzles[i].open) && !all_hold(p, m.puzzles[i].done)) return static_cast<int>(i);
  }
  return -1;
}

inline std::string puzzle_name(int i, const level_play::Room& room = level_play::kCafe) {
  return i < 0 ? std::string("none") : model(room).puzzles[static_cast<std::size_t>(i)].id;
}

// The finisher and the hint follower are the app's (app/level_finisher.h), on
// a test player.
class PlayerPlay : public app::ExplorePlay {
 public:
  explicit PlayerPlay(Player& player) : p_(player) {}
  int run(const std::string& text) override {
    p_.err.str("");
    return p_.run(text);
  }
  std::string said() const override { return p_.err.str(); }
  bool holds(const std::string& expectation) override { return p_.holds(expectation); }
  engine::Engine& engine() override { return p_.engine(); }
  bool relaunch(std::string& error) override { return p_.relaunch(error); }

 private:
  Player& p_;
};

inline const char* kLevelSceneName = "level";

class Finisher {
 public:
  explicit Finisher(Player& player) : play_(player), finisher_(play_, player.room().scene) {}
  bool finish_level() {
    const bool done = finisher_.finish_level();
    failure = finisher_.failure;
    return done;
  }
  std::string failure;

 private:
  PlayerPlay play_;
  app::Finisher finisher_;
};

inline std::string text_at(Player& p, const std::string& path) { return app::text_at(p.engine(), path); }

// A new game of the café played into its first `count` puzzles by their hint
// steps (items taken, locks open): "" when it got there, else what stopped it.
inline std::string play_first_puzzles(app::LevelPlay& play, std::size_t count) {
  if (play.run("ad house\nwait 0.1\nclick Canvas/Title/NewGame\nclick Canvas/Confirm/Yes\nwait 1.5\n") != 0) {
    return play.said();
  }
  app::Finisher finisher(play, kLevelSceneName);
  if (!finisher.tidy()) return finisher.failure;
  const auto& puzzles = model().puzzles;
  if (puzzles.size() < count) return "the hint model has fewer puzzles than " + std::to_string(count);
  for (std::size_t p = 0; p < count; ++p) {
    for (const auto& block : puzzles[p].blocks) {
      if (!finisher.run_block(block)) return finisher.failure;
    }
  }
  return {};
}

inline std::string follow_hints(Player& p, int* hints_read = nullptr) {
  PlayerPlay play(p);
  return app::follow_hints(play, p.room().scene, hints_read);
}

}  // namespace level_hints
