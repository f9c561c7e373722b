// The finisher and the hint follower, reading what they need of the level off
// the running scene: back buttons are buttons with the back sound (`se_back`) that
// change no scene, the way into the level is the title's button that plays the
// level's scene and does nothing else, the walls are the wall cycle's (`LR_Button`)
// elements, the bar and the close-up are the archive's and the items' own fields,
// the hint button and card are the hint model's.
#include "app/level_finisher.h"

#include <functional>
#include <variant>

#include "engine/elements.h"
#include "engine/engine.h"
#include "engine/node.h"
#include "engine/registry.h"
#include "engine/scene_tree.h"
#include "flow/FinishedMark.h"
#include "flow/Scense.h"
#include "hints/Hints.h"
#include "inventory/LR_Button.h"
#include "inventory/Props_button.h"
#include "persistence/JsonArchiveControl.h"
#include "persistence/PrefKeys.h"

namespace app {

namespace {

bool has_class(const engine::Node& node, const std::string& name) {
  for (const auto& c : node.components()) {
    const engine::ClassInfo* info = engine::registry().class_of(*c);
    if (info && info->name == name) return true;
  }
  return false;
}

template <class T>
T* find_component(engine::Engine& engine) {
  T* found = nullptr;
  engine.tree().for_each_node([&](engine::Node& node) {
    if (!found) found = node.get<T>();
  });
  return found;
}

// Nodes the pointer would press now: shown, with an enabled button that takes a
// press at the node's place, and `fits`.
std::vector<std::string> pressable(engine::Engine& engine, const std::function<bool(engine::Node&)>& fits) {
  std::vector<std::string> out;
  engine.tree().for_each_node([&](engine::Node& node) {
    engine::Button* button = node.get<engine::Button>();
    if (!button || !button->enabled() || !node.active_in_hierarchy() || !fits(node)) return;
    if (engine.button_at(engine.screen_position(node)) != button) return;
    out.push_back(node.path());
  });
  return out;
}

// A button whose clicks call `method` on `target` (with `arg`, when given).
bool calls(const engine::Node& node, const engine::Object* target, const std::string& method, const int* arg = nullptr) {
  const engine::Button* button = node.get<engine::Button>();
  if (!button || !target) return false;
  for (const engine::Listener& l : button->scene_listeners) {
    if (l.target.get() != target || !l.method || l.method->name != method) continue;
    if (!arg || (std::holds_alternative<int>(l.argument) && std::get<int>(l.argument) == *arg)) return true;
  }
  return false;
}

bool is_back(engine::Node& node) { return has_class(node, "se_back") && !node.get<game::Scense>(); }

// The first pressable back button under `parent`.
std::string back_under(engine::Engine& engine, const engine::Node* parent) {
  if (!parent) return {};
  const std::vector<std::string> found = pressable(engine, [&](engine::Node& node) {
    for (const engine::Node* n = node.parent(); n; n = n->parent()) {
      if (n == parent) return is_back(node);
    }
    return false;
  });
  return found.empty() ? std::string() : found.front();
}

engine::Node* close_up(engine::Engine& engine) {
  game::Props_button* item = find_component<game::Props_button>(engine);
  engine::Image* picture = item ? item->PropsXX.get() : nullptr;
  return picture ? picture->node() : nullptr;
}

}  // namespace

std::vector<std::vector<std::string>> step_blocks(const std::vector<std::string>& steps) {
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

game::Hints* live_hints(engine::Engine& engine) { return find_component<game::Hints>(engine); }

bool level_finished(engine::Engine& engine) {
  if (engine.prefs().get_int(game::pref_keys::finished()) == 1) return true;
  // A level without the finished mark ends when every puzzle is solved.
  if (find_component<game::FinishedMark>(engine)) return false;
  const game::Hints* hints = live_hints(engine);
  return hints && hints->all_done();
}

std::string text_at(engine::Engine& engine, const std::string& path) {
  const engine::Node* n = engine.tree().find(path);
  const engine::Text* t = n ? n->get<engine::Text>() : nullptr;
  return t ? t->text.get() : "(no text at " + path + ")";
}

bool Finisher::run_block(const std::vector<std::string>& block) {
  for (const std::string& line : block) {
    if (line.rfind("skip-if ", 0) == 0) {
      if (p_.holds(line.substr(8))) return true;
      continue;
    }
    if (!run_line(line)) return false;
  }
  return true;
}

bool Finisher::finish_level() {
  if (!tidy()) return false;
  const game::Hints* hints = live_hints(p_.engine());
  if (!hints) return fail("tidy", "the level has no hint model, so no steps to finish it with");
  // Copied: the steps may leave the scene, and the model with it.
  const std::vector<game::HintPuzzle> puzzles = hints->puzzles;
  for (const game::HintPuzzle& puzzle : puzzles) {
    for (const auto& block : step_blocks(puzzle.steps)) {
      if (!run_block(block)) return false;
    }
  }
  return true;
}

bool Finisher::enter_level() {
  for (int tries = 0; tries < 12 && p_.engine().scenes().active_scene() != level_scene_; ++tries) {
    // Fetched again each time round: a relaunch starts a new engine.
    engine::Engine& engine = p_.engine();
    // Dialogs shut first, then the way into the level, else the way out of
    // this scene (the settings' back).
    std::vector<std::string> presses = pressable(engine, is_back);
    if (presses.empty()) {
      presses = pressable(engine, [&](engine::Node& node) {
        const game::Scense* to = node.get<game::Scense>();
        return to && to->scene == level_scene_ && node.get<engine::Button>()->scene_listeners.size() == 1;
      });
    }
    if (presses.empty()) {
      presses = pressable(engine, [](engine::Node& node) {
        return has_class(node, "se_back") && node.get<game::Scense>();
      });
    }
    // Nothing to press while a scene change's curtain is still down. A scene
    // with no way out that the finisher knows (another room's story, say) is
    // left as a player can always leave it: the app quit and started again.
    std::string text = presses.empty() ? "wait 0.5\n" : "click " + presses.front() + "\nwait 1.5\n";
    if (presses.empty() && tries == 6) text = "relaunch\nwait 0.5\n";
    if (!script("tidy", text)) return false;
  }
  if (p_.engine().scenes().active_scene() != level_scene_) {
    return fail("tidy", "cannot get into the level from scene " + p_.engine().scenes().active_scene());
  }
  return true;
}

bool Finisher::tidy() {
  if (!enter_level()) return false;
  engine::Engine& engine = p_.engine();
  if (const game::Hints* hints = live_hints(engine); hints && hints->card.get() &&
                                                     hints->card.get()->active_in_hierarchy()) {
    const std::string close = back_under(engine, hints->card.get());
    if (close.empty()) return fail("tidy", "the hint card has no back button to shut it");
    if (!script("tidy", "click " + close + "\n")) return false;
  }
  // The story: its pages turn with the button on it.
  for (int page = 0; page < 8; ++page) {
    const std::vector<std::string> next = pressable(engine, [](engine::Node& node) {
      const engine::Node* story = node.parent();
      return story && has_class(*story, "content2Back");
    });
    if (next.empty()) break;
    if (!script("tidy", "click " + next.front() + "\n")) return false;
  }
  if (!script("tidy", "wait 1.2\n")) return false;
  if (!close_up_shut("tidy")) return false;
  // Every view open, shut by its back button, one at a time: a press may shut
  // more than one.
  for (int views = 0; views < 32; ++views) {
    const std::vector<std::string> backs = pressable(engine, is_back);
    if (backs.empty()) return true;
    if (!script("tidy", "click " + backs.front() + "\n")) return false;
  }
  return fail("tidy", "the back buttons do not run out");
}

bool Finisher::run_line(const std::string& line) {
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
    if (!select(item)) return false;
    const game::Props_button* props = find_component<game::Props_button>(p_.engine());
    const engine::Node* frame = props ? props->itm.get() : nullptr;
    if (!frame) return fail(line, "the items have no selection frame");
    return script(line, "click " + bar_path() + "/" + item + "/" + frame->name() + "\nframes 1\n");
  }
  return script(line, line + "\n");
}

bool Finisher::script(const std::string& line, const std::string& text) {
  if (p_.run(text) == 0) {
    // A click no button took is no error of the script, but it is what a
    // dead end looks like from the steps.
    if (const std::string said_now = p_.said(); !said_now.empty()) said += said_now;
    return true;
  }
  return fail(line, p_.said());
}

bool Finisher::close_up_shut(const std::string& line) {
  engine::Node* shown = close_up(p_.engine());
  if (!shown || !shown->active_in_hierarchy()) return true;
  const std::string close = back_under(p_.engine(), shown);
  if (close.empty()) return fail(line, "the close-up " + shown->path() + " has no back button to shut it");
  return script(line, "click " + close + "\n");
}

bool Finisher::fail(const std::string& line, const std::string& why) {
  failure = "steps: " + line + "\n" + why;
  return false;
}

bool Finisher::wall(const std::string& n) {
  engine::Engine& engine = p_.engine();
  const game::LR_Button* walls = find_component<game::LR_Button>(engine);
  const std::size_t index = n.empty() || n.find_first_not_of("0123456789") != std::string::npos
                                ? SIZE_MAX
                                : static_cast<std::size_t>(std::stoul(n));
  if (!walls || index >= walls->mets.size() || !walls->mets[index].get()) {
    return fail("wall " + n, "the level has no wall " + n + " (its wall cycle names the walls)");
  }
  const std::string shown = "active " + walls->mets[index].get()->path() + " true";
  const int right = 1;
  const std::vector<std::string> turn =
      pressable(engine, [&](engine::Node& node) { return calls(node, walls, "Left_Right", &right); });
  for (int step = 0; step < 4 && !p_.holds(shown); ++step) {
    if (turn.empty()) return fail("wall " + n, "no button turns the walls");
    if (!script("wall " + n, "click " + turn.front() + "\n")) return false;
  }
  return p_.holds(shown) || fail("wall " + n, "cannot turn to it");
}

std::string Finisher::bar_path() {
  const game::JsonArchiveControl* archive = game::JsonArchiveControl::instance.get();
  return archive && archive->prpo.get() ? archive->prpo.get()->path() : std::string();
}

bool Finisher::select(const std::string& item) {
  const std::string line = "select " + item;
  const std::string bar = bar_path();
  if (bar.empty()) return fail(line, "the level has no inventory bar");
  const game::Props_button* props = find_component<game::Props_button>(p_.engine());
  const engine::Node* frame = props ? props->itm.get() : nullptr;
  if (!frame) return fail(line, "the items have no selection frame");
  const std::string selected = "shown " + bar + "/" + item + "/" + frame->name() + " true";
  // A press on the selected item opens its close-up instead of selecting it.
  if (p_.holds(selected)) return close_up_shut(line);
  if (!script(line, "click " + bar + "/" + item + "\n") || !close_up_shut(line)) return false;
  return p_.holds(selected) || fail(line, "not selected");
}

std::string follow_hints(LevelPlay& p, const std::string& level_scene, int* hints_read) {
  Finisher finisher(p, level_scene);
  std::string trail;
  for (std::size_t round = 0;; ++round) {
    if (level_finished(p.engine())) return {};
    if (!finisher.tidy()) return trail + finisher.failure;
    game::Hints* hints = live_hints(p.engine());
    if (!hints) return trail + "no hint model in the level";
    if (round > hints->puzzles.size() * 2 + 4) return trail + "the hints went round without finishing the level";
    const int now = hints->current();
    if (now < 0) {
      return trail + (hints->all_done() ? "every puzzle is done, yet the level is not finished"
                                        : "no hint, yet the level is not finished: the player is stuck");
    }
    const game::HintPuzzle puzzle = hints->puzzles[static_cast<std::size_t>(now)];
    trail += "hint: " + puzzle.id + "\n";
    std::string open;
    for (const auto& path : pressable(p.engine(), [&](engine::Node& n) { return calls(n, hints, "Open"); })) {
      open = path;
    }
    if (open.empty()) return trail + "no button opens the hint card";
    const engine::Node* more = hints->more.get();
    const engine::Text* title = hints->title.get();
    const engine::Text* body = hints->body.get();
    if (!more || !title || !body || !title->node() || !body->node()) {
      return trail + "the hint model names no More button, title or body";
    }
    // Read the card to its answer, as a player would.
    std::string read = "click " + open + "\n";
    for (std::size_t tier = 1; tier < puzzle.tiers.size(); ++tier) read += "click " + more->path() + "\n";
    if (p.run(read) != 0) return trail + "the card cannot be read to its answer:\n" + p.said();
    const std::string said_title = title->text.get();
    const std::string said_body = body->text.get();
    if (said_body != puzzle.tiers.back() || said_title.find(puzzle.name) == std::string::npos) {
      return trail + "the card says \"" + said_title + "\" / \"" + said_body + "\", not the answer for " + puzzle.id;
    }
    if (hints_read) *hints_read += static_cast<int>(puzzle.tiers.size());
    if (!finisher.tidy()) return trail + finisher.failure;
    for (const auto& block : step_blocks(puzzle.steps)) {
      if (!finisher.run_block(block)) return trail + finisher.failure;
    }
    // Its steps may end the level (the way out) or leave for the title.
    if (level_finished(p.engine())) return {};
    if (!finisher.tidy()) return trail + finisher.failure;
    if (live_hints(p.engine()) && live_hints(p.engine())->current() == now) {
      return trail + "after the answer's steps the hint is still " + puzzle.id + ": they do not solve it";
    }
  }
}

}  // namespace app
