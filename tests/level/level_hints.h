// The level's hint model as the level tests use it: the puzzles read from the
// scene file (their conditions, tiers and steps), the finisher that runs the
// steps from whatever state a player left, a second reading of the conditions
// through the runner's own expectations, and the hint follower: a player who does
// only what the current hint's answer says. Needs level_play.h and gtest.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/elements.h"
#include "engine/node.h"
#include "engine/scene_tree.h"
#include "hints/Hints.h"
#include "level/level_play.h"
#include "level/scene_texts.h"
#include "persistence/JsonArchiveControl.h"
#include "persistence/PrefKeys.h"

namespace level_hints {

using level_play::Player;

inline const char* kLevelScene = ESCAPE_SOURCE_DIR "/assets/scenes/level.json";
inline const char* kHintButton = "Canvas/Hint";
inline const char* kCard = "Canvas/HintCard";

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

// Steps are finisher lines; an empty line ends a block (a block may stop early
// with `skip-if`).
inline std::vector<std::vector<std::string>> blocks_of(const std::vector<std::string>& steps) {
  std::vector<std::vector<std::string>> blocks(1);
  for (const std::string& line : steps) {
    if (line.empty()) {
      if (!blocks.back().empty()) blocks.emplace_back();
      continue;
    }
    blocks.back().push_back(line);
  }
  if (blocks.back().empty()) blocks.pop_back();
  return blocks;
}

// The model as the shipped scene file writes it (not as the game read it).
inline const Model& model() {
  static const Model m = [] {
    Model out;
    const nlohmann::json scene = nlohmann::json::parse(level_play::read_text(kLevelScene));
    for (const auto& node : scene["nodes"]) {
      for (const auto& b : node.value("behaviours", nlohmann::json::array())) {
        if (b.value("class", "") != "Hints") continue;
        const nlohmann::json& f = b["fields"];
        out.quiet = strings(f.value("quiet", nlohmann::json::array()));
        out.title_format = f["title_format"];
        for (const auto& p : f["puzzles"]) {
          out.puzzles.push_back({p["id"], p["name"], strings(p["open"]), strings(p["done"]),
                                 p["tiers"].get<std::vector<nlohmann::json>>(), blocks_of(strings(p["steps"]))});
        }
      }
    }
    EXPECT_FALSE(out.puzzles.empty()) << kLevelScene << " has no hint model";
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
  const Model& m = model();
  if (!m.quiet.empty() && all_hold(p, m.quiet)) return -1;
  for (std::size_t i = 0; i < m.puzzles.size(); ++i) {
    if (all_hold(p, m.puzzles[i].open) && !all_hold(p, m.puzzles[i].done)) return static_cast<int>(i);
  }
  return -1;
}

inline std::string puzzle_name(int i) {
  return i < 0 ? std::string("none") : model().puzzles[static_cast<std::size_t>(i)].id;
}

// Plays finisher lines on a player: the runner's commands plus the few words
// below; the first line that fails is where the level could not be finished.
//   skip-if EXPECTATION          the rest of the block is skipped when it holds
//   if EXPECTATION then LINE     LINE runs when it holds
//   tidy                         into the level, past the story, the close-up shut and no view open
//   wall N                       turns to wall N
//   select ITEM                  selects an item of the bar, with the close-up shut
//   examine ITEM                 opens an item of the bar in the close-up
//   press PATH                   presses PATH if it is shown (it may be gone), then
//                                shuts the close-up that a first pick-up opens
// EXPECTATION is what follows `expect` in a runner script.
class Finisher {
 public:
  explicit Finisher(Player& player) : p_(player) {}

  // False, with `failure` set, when a line failed.
  bool run_block(const std::vector<std::string>& block) {
    for (const std::string& line : block) {
      if (line.rfind("skip-if ", 0) == 0) {
        if (p_.holds(line.substr(8))) return true;
        continue;
      }
      if (!run_line(line)) return false;
    }
    return true;
  }

  // Every puzzle's steps in the level's order: from any state, the level ends.
  bool finish_level() {
    for (const Puzzle& puzzle : model().puzzles) {
      for (const auto& block : puzzle.blocks) {
        if (!run_block(block)) return false;
      }
    }
    return true;
  }

  bool tidy() {
    for (int tries = 0; tries < 4 && !p_.holds("scene level"); ++tries) {
      std::string text;
      if (p_.holds("scene setting")) text = "click Canvas/Panel/Back\n";
      if (p_.holds("scene start")) {
        if (p_.holds("shown Canvas/Confirm true")) text += "click Canvas/Confirm/No\n";
        if (p_.holds("shown Canvas/MorePanel true")) text += "click Canvas/MorePanel/Close\n";
        text += "click Canvas/Title/Continue\n";
      }
      if (!script("tidy", text + "wait 1.5\n")) return false;
    }
    if (!p_.holds("scene level")) return fail("tidy", "cannot get into the level");
    if (p_.holds(std::string("shown ") + kCard + " true") && !script("tidy", std::string("click ") + kCard + "/Close\n")) {
      return false;
    }
    for (int page = 0; page < 4 && p_.holds("shown Canvas/Root/Intro true"); ++page) {
      if (!script("tidy", "click Canvas/Root/Intro/Next\n")) return false;
    }
    if (!script("tidy", "wait 1.2\n")) return false;
    if (!close_up_shut("tidy")) return false;
    for (const char* view : {"DrawerView", "BriefcaseView", "CabinetView", "SafeView", "JukeboxView", "PanelView",
                             "FuseView", "RegisterView", "BustView", "DoorView", "CoffeeView"}) {
      const std::string path = std::string("Canvas/Root/Views/") + view;
      if (p_.holds("shown " + path + " true") && !script("tidy", "click " + path + "/Back\n")) return false;
    }
    return true;
  }

  std::string failure;

 private:
  bool run_line(const std::string& line) {
    if (line.rfind("if ", 0) == 0) {
      const auto then = line.find(" then ");
      if (then == std::string::npos) return fail(line, "an `if` needs `then`");
      if (!p_.holds(line.substr(3, then - 3))) return true;
      return run_line(line.substr(then + 6));
    }
    if (line == "tidy") return tidy();
    if (line.rfind("press ", 0) == 0) {
      const std::string path = line.substr(6);
      if (!p_.holds("shown " + path + " true")) return true;
      return script(line, "click " + path + "\n") && close_up_shut(line);
    }
    if (line.rfind("wall ", 0) == 0) return wall(line.substr(5));
    if (line.rfind("select ", 0) == 0) return select(line.substr(7));
    if (line.rfind("examine ", 0) == 0) {
      const std::string item = line.substr(8);
      return select(item) && script(line, "click Canvas/Bar/" + item + "/Frame\nframes 1\n");
    }
    return script(line, line + "\n");
  }

  bool script(const std::string& line, const std::string& text) {
    p_.err.str("");
    if (p_.run(text) == 0) return true;
    return fail(line, p_.err.str());
  }

  bool close_up_shut(const std::string& line) {
    return !p_.holds("shown Canvas/CloseUp true") || script(line, "click Canvas/CloseUp/Close\n");
  }

  bool fail(const std::string& line, const std::string& why) {
    failure = "steps: " + line + "\n" + why;
    return false;
  }

  bool wall(const std::string& n) {
    const std::string shown = "active Canvas/Root/Walls/Wall" + n + " true";
    for (int turn = 0; turn < 4 && !p_.holds(shown); ++turn) {
      if (!script("wall " + n, "click Canvas/Root/Nav/Right\n")) return false;
    }
    return p_.holds(shown) || fail("wall " + n, "cannot turn to it");
  }

  // Another item first, then this one: the second press selects it whatever was
  // selected before (a press on the selected item opens its close-up instead).
  bool select(const std::string& item) {
    const std::string other = item == "Screwdriver" ? "Battery" : "Screwdriver";
    std::string text = "click Canvas/Bar/" + other + "\n";
    text += "click Canvas/Bar/" + item + "\n";
    if (!script("select " + item, text) || !close_up_shut("select " + item)) return false;
    return p_.holds("shown Canvas/Bar/" + item + "/Frame true") || fail("select " + item, "not selected");
  }

  Player& p_;
};

inline std::string text_at(Player& p, const std::string& path) {
  const engine::Node* n = p.engine().tree().find(path);
  const engine::Text* t = n ? n->get<engine::Text>() : nullptr;
  return t ? t->text.get() : "(no text at " + path + ")";
}

// A player who does only what the hint says: asks for it, reads it to the
// answer, and does the answer's steps, until the level is finished. Empty when
// the level was finished; otherwise what went wrong, and where.
inline std::string follow_hints(Player& p, int* hints_read = nullptr) {
  Finisher finisher(p);
  const Model& m = model();
  std::string trail;
  for (std::size_t round = 0; round < m.puzzles.size() * 2 + 4; ++round) {
    if (p.engine().prefs().get_int(game::pref_keys::kFinished) == 1) return {};
    if (!finisher.tidy()) return trail + finisher.failure;
    game::Hints* hints = live(p);
    if (!hints) return trail + "no hint model in the level";
    const int now = hints->current();
    if (now < 0) {
      return trail + (hints->all_done() ? "every puzzle is done, yet the level is not finished"
                                        : "no hint, yet the level is not finished: the player is stuck");
    }
    const Puzzle& puzzle = m.puzzles[static_cast<std::size_t>(now)];
    trail += "hint: " + puzzle.id + "\n";
    // Read the card to its answer, as a player would.
    std::string read = std::string("click ") + kHintButton + "\n";
    for (std::size_t tier = 1; tier < puzzle.tiers.size(); ++tier) read += std::string("click ") + kCard + "/More\n";
    p.err.str("");
    if (p.run(read) != 0) return trail + "the card cannot be read to its answer:\n" + p.err.str();
    const std::string title = text_at(p, std::string(kCard) + "/Title");
    const std::string body = text_at(p, std::string(kCard) + "/Body");
    // In the language the player's game speaks, from its table.
    const std::string language = p.engine().language();
    const std::string tiers = std::to_string(puzzle.tiers.size());
    std::string heading = scene_texts::read(m.title_format, language);
    for (const auto& [field, value] : {std::pair<std::string, std::string>{"{tier}", tiers}, {"{tiers}", tiers},
                                       {"{name}", scene_texts::read(puzzle.name, language)}}) {
      for (std::size_t at = heading.find(field); at != std::string::npos; at = heading.find(field, at + value.size())) {
        heading.replace(at, field.size(), value);
      }
    }
    if (title != heading || body != scene_texts::read(puzzle.tiers.back(), language)) {
      return trail + "the card says \"" + title + "\" / \"" + body + "\", not the answer for " + puzzle.id;
    }
    if (p.run(std::string("click ") + kCard + "/Close\n") != 0) return trail + p.err.str();
    if (hints_read) *hints_read += static_cast<int>(puzzle.tiers.size());
    for (const auto& block : puzzle.blocks) {
      if (!finisher.run_block(block)) return trail + finisher.failure;
    }
    // Its steps may end the level (the way out) or leave for the title.
    if (p.engine().prefs().get_int(game::pref_keys::kFinished) == 1) return {};
    if (!finisher.tidy()) return trail + finisher.failure;
    if (live(p) && live(p)->current() == now) {
      return trail + "after the answer's steps the hint is still " + puzzle.id + ": they do not solve it";
    }
  }
  return trail + "the hints went round without finishing the level";
}

}  // namespace level_hints
