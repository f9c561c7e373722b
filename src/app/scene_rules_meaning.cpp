// check-scene's checks of what a level's data means, beyond its wiring: faults
// that load and play but lose the player's progress or shut the player in (a
// static play of the scene, scene_rules_play.h). Each names the node's path
// beside the JSON pointer of the data at fault.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/scene_rules.h"
#include "app/scene_rules_play.h"
#include "engine/draw_list.h"
#include "engine/elements.h"
#include "engine/node.h"
#include "engine/registry.h"
#include "inventory/Props_button.h"
#include "persistence/JsonArchiveControl.h"
#include "persistence/LevelControl.h"

namespace app {

namespace {

using Json = nlohmann::json;

// The place of the behaviour of class T on a node, and the behaviour.
template <class T>
struct Found {
  const ScenePlace* place = nullptr;
  T* behaviour = nullptr;
  std::string pointer;  // of the behaviour's object
};

template <class T>
Found<T> find_behaviour(const std::vector<ScenePlace>& places) {
  for (const ScenePlace& place : places) {
    T* behaviour = place.node->get<T>();
    if (!behaviour) continue;
    // Its index among the node's behaviours in the file.
    std::size_t index = 0;
    const engine::ClassInfo* info = engine::registry().class_of(*behaviour);
    if (const auto list = place.json->find("behaviours"); list != place.json->end() && list->is_array()) {
      for (std::size_t i = 0; i < list->size(); ++i) {
        const Json& b = (*list)[i];
        if (info && b.is_object() && b.value("class", "") == info->name) {
          index = i;
          break;
        }
      }
    }
    return {&place, behaviour, place.pointer + "/behaviours/" + std::to_string(index)};
  }
  return {};
}

// The index among the file's top nodes of the one `node` lies in.
std::size_t top_index(const std::vector<ScenePlace>& places, const engine::Node* node) {
  while (node && node->parent()) node = node->parent();
  std::size_t index = 0;
  for (const ScenePlace& place : places) {
    if (place.node->parent()) continue;
    if (place.node == node) return index;
    ++index;
  }
  return index;
}

bool under(const engine::Node* node, const engine::Node* root) {
  for (; node; node = node->parent()) {
    if (node == root) return true;
  }
  return false;
}

// The node and every node above it start active (the scene is built but not in
// a tree yet, which active_in_hierarchy asks for).
bool shown_at_start(const engine::Node& node) {
  for (const engine::Node* n = &node; n; n = n->parent()) {
    if (!n->active_self()) return false;
  }
  return true;
}

// Whether a node under `node` shows a picture with an area, which a press can
// land on and pass up to `node`'s button.
bool has_drawn_child(const engine::Node& node) {
  for (const auto& child : node.children()) {
    const engine::Image* image = child->get<engine::Image>();
    if (image && image->enabled() && child->size->x > 0.0f && child->size->y > 0.0f) return true;
    if (has_drawn_child(*child)) return true;
  }
  return false;
}

// Why a node that starts hidden may never be shown: nothing names it, or what
// names it may never happen itself.
std::string why_never(const ScenePlay& may, const engine::Node* node) {
  if (!may.named(node)) return "nothing in the scene shows it (no listener, animation or other behaviour names it)";
  return "nothing the player can reach shows it (the presses, locks and items that name it may never be reached "
         "themselves)";
}

std::string number(float v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(v));
  return buffer;
}

class Meaning {
 public:
  Meaning(const Json& doc, const std::string& file, RuleFindings& findings)
      : doc_(doc), file_(file), findings_(findings) {}

  void error(const std::string& pointer, const std::string& message) {
    findings_.errors.push_back(file_ + ": " + engine::node_place(doc_, pointer) + pointer + ": " + message);
  }
  void warning(const std::string& pointer, const std::string& message) {
    findings_.warnings.push_back(file_ + ": warning: " + engine::node_place(doc_, pointer) + pointer + ": " + message);
  }

  // The level's save keeps a picture by its name and finds it again in "mate1/",
  // else "UI/": one from another folder comes back as nothing after a relaunch.
  void check_restorable_pictures(const std::vector<ScenePlace>& places, const engine::Node* root) {
    for (const ScenePlace& place : places) {
      if (!under(place.node, root)) continue;
      const engine::Image* image = place.node->get<engine::Image>();
      if (!image || !image->texture) continue;
      const std::string& path = image->texture->path;
      if (path.rfind("mate1/", 0) == 0 || path.rfind("UI/", 0) == 0) continue;
      error(place.pointer + "/image/texture",
            "the picture \"" + path + "\" is under the level's Root (" + root->path() +
                ") but outside mate1/ and UI/: the save keeps pictures by name and finds them again only there, "
                "so after a relaunch this node shows none");
    }
  }

  // The archive controller hooks its save onto every button under the Root as it
  // starts; nodes start in the file's order, so when it comes first its save runs
  // before the buttons' own listeners (an item's pick-up) and saves the level as
  // it was before the press. A warning: the next press, a pause or the quit
  // saves it after all, but a phone that ends the app without a word loses it.
  template <class T>
  void check_starts_after(const std::vector<ScenePlace>& places, const Found<T>& found, const engine::Node* root,
                          const std::string& what) {
    if (!found.place) return;
    const std::size_t own = top_index(places, found.place->node);
    const std::size_t roots = top_index(places, root);
    if (own >= roots) return;
    const engine::Node* top = root;
    while (top->parent()) top = top->parent();
    warning(found.pointer, what + " comes before " + top->path() +
                             ", which holds the level's Root: it starts first and hooks the save to the buttons "
                             "before their own listeners, so a press is saved as the level was before it (a "
                             "pick-up is kept only by a later save); put this node after " +
                             top->path());
  }

  // A gate that is never shown keeps its lock shut for good.
  void check_gates_shown(const std::vector<ScenePlace>& places, const ScenePlay& may) {
    for (const ScenePlace& place : places) {
      std::size_t index = 0;
      for (const auto& component : place.node->components()) {
        const engine::ClassInfo* info = engine::registry().class_of(*component);
        if (!info || info->kind != engine::ClassInfo::Kind::kBehaviour) continue;
        for (const engine::FieldInfo& field : info->fields) {
          if (field.role != engine::FieldInfo::Role::kGate) continue;
          const nlohmann::ordered_json value = field.write(*component);
          if (!value.is_string()) continue;
          const engine::Node* gate = nullptr;
          for (const ScenePlace& p : places) {
            if (p.node->path() == value.get<std::string>()) gate = p.node;
          }
          if (!gate || may.may_show_itself(gate)) continue;
          warning(place.pointer + "/behaviours/" + std::to_string(index) + "/fields/" + field.name,
                "the gate " + gate->path() + " starts hidden and " + why_never(may, gate) + ": " + info->name +
                    " acts only while it is shown, so it may never open");
        }
        ++index;
      }
    }
  }

  // A lock (a class with a gate) whose lists of what its solving shows and hides
  // (`Open`, `Openlist`, `xyy_1`.., `close`, `Closelist`, `Disappear`) are all
  // empty: solved, it changes nothing the player sees.
  void check_locks_open_something(const std::vector<ScenePlace>& places) {
    const auto opens_or_closes = [](std::string name) {
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      return name.rfind("open", 0) == 0 || name.rfind("close", 0) == 0 || name.rfind("disappear", 0) == 0 ||
             name.rfind("xyy_", 0) == 0;
    };
    for (const ScenePlace& place : places) {
      std::size_t index = 0;
      for (const auto& component : place.node->components()) {
        const engine::ClassInfo* info = engine::registry().class_of(*component);
        if (!info || info->kind != engine::ClassInfo::Kind::kBehaviour) continue;
        bool lock = false;
        std::vector<std::string> lists;
        bool any = false;
        for (const engine::FieldInfo& field : info->fields) {
          lock = lock || field.role == engine::FieldInfo::Role::kGate;
          if (!opens_or_closes(field.name) || field.type_name.find("node") == std::string::npos) continue;
          lists.push_back(field.name);
          const nlohmann::ordered_json value = field.write(*component);
          any = any || (value.is_string() || (value.is_array() && !value.empty()));
        }
        if (lock && !lists.empty() && !any) {
          std::string names;
          for (const std::string& n : lists) names += (names.empty() ? "`" : ", `") + n + "`";
          warning(place.pointer + "/behaviours/" + std::to_string(index),
                  info->name + " opens nothing: " + names + (lists.size() == 1 ? " is" : " are all") +
                      " empty, so solving it shows and hides nothing");
        }
        ++index;
      }
    }
  }

  // An item that is never shown can never be picked up.
  void check_items_shown(const std::vector<ScenePlace>& places, const ScenePlay& may, const engine::Node* root) {
    for (const ScenePlace& place : places) {
      if (!place.node->get<game::Props_button>() || !under(place.node, root) || may.may_show(place.node)) continue;
      const engine::Node* hidden = place.node;
      while (hidden->parent() && may.may_show_itself(hidden)) hidden = hidden->parent();
      warning(place.pointer, "the item " + place.node->path() + " may never be picked up: " +
                               (hidden == place.node ? std::string("it starts hidden")
                                                     : hidden->path() + ", above it, starts hidden") +
                               " and " + why_never(may, hidden));
    }
  }

  // The level ends through `LevelGame.Onlevel` (or the finished mark's
  // `Onfinished`), called by a press or an animation event; when none of those
  // may ever run, the player is shut in.
  void check_finish_reachable(const std::vector<ScenePlace>& places, const ScenePlay& may) {
    static const std::vector<std::pair<std::string, std::string>> kFinishes = {{"LevelGame", "Onlevel"},
                                                                                {"FinishedMark", "Onfinished"}};
    std::string first_pointer;
    std::string finishes;
    std::vector<std::string> callers;
    for (const ScenePlace& place : places) {
      std::size_t index = 0;
      for (const auto& component : place.node->components()) {
        const engine::ClassInfo* info = engine::registry().class_of(*component);
        if (!info || info->kind != engine::ClassInfo::Kind::kBehaviour) continue;
        for (const auto& [cls, method] : kFinishes) {
          if (info->name != cls) continue;
          if (may.called(component.get(), method)) return;
          if (first_pointer.empty()) first_pointer = place.pointer + "/behaviours/" + std::to_string(index);
          const std::string name = cls + "." + method;
          if (finishes.find(name) == std::string::npos) finishes += (finishes.empty() ? "" : " or ") + name;
        }
        ++index;
      }
      // Who would call a finish, reachable or not, to name in the warning.
      if (const engine::Button* button = place.node->get<engine::Button>()) {
        for (const engine::Listener& l : button->scene_listeners) {
          const auto* target = dynamic_cast<const engine::Component*>(l.target.get());
          const engine::ClassInfo* info = target ? engine::registry().class_of(*target) : nullptr;
          for (const auto& [cls, method] : kFinishes) {
            if (info && l.method && info->name == cls && l.method->name == method) {
              callers.push_back("a press of " + place.node->path());
            }
          }
        }
      }
      if (const engine::Animator* animator = place.node->get<engine::Animator>()) {
        for (const engine::AnimationClip& clip : animator->clips) {
          for (const engine::AnimationEvent& event : clip.events) {
            for (const auto& [cls, method] : kFinishes) {
              if (event.component == cls && event.method == method) {
                callers.push_back("the clip \"" + clip.name + "\" of " + place.node->path());
              }
            }
          }
        }
      }
    }
    if (first_pointer.empty()) return;
    if (callers.empty()) {
      warning(first_pointer, "the level may never finish: nothing in the scene calls " + finishes +
                                 " (a press's listener or an animation event)");
      return;
    }
    std::string list;
    for (std::size_t i = 0; i < callers.size(); ++i) list += (i == 0 ? "" : i + 1 == callers.size() ? " or " : ", ") + callers[i];
    warning(first_pointer, "the level may never finish: " + finishes + " is called only by " + list +
                               ", and nothing the player can reach shows " +
                               (callers.size() == 1 ? "it" : "any of them"));
  }

  // A use target takes the item's use through its button's press: with no hit
  // area (no rect and no `hit_size` on an axis, or a scale of 0) no press lands on
  // it. A target for items used elsewhere (the shipped level's NoTarget) has no
  // listeners of its own; one with listeners was meant to be pressed.
  void check_use_targets_pressable(const std::vector<ScenePlace>& places) {
    std::set<const engine::Node*> told;
    for (const ScenePlace& place : places) {
      const game::Props_button* item = place.node->get<game::Props_button>();
      if (!item) continue;
      for (std::size_t k = 0; k < item->fe.size(); ++k) {
        const engine::Node* target = item->fe[k].get();
        const engine::Button* button = target ? target->get<engine::Button>() : nullptr;
        if (!button || button->scene_listeners.empty() || told.count(target)) continue;
        const engine::Vec2 area = button->hit_area(target->size.get());
        const engine::Vec3 scale = target->world_scale();
        const float w = std::abs(area.x * scale.x);
        const float h = std::abs(area.y * scale.y);
        if (w > 0.0f && h > 0.0f) continue;
        // A picture inside it passes its presses up to the target's button.
        if (has_drawn_child(*target)) continue;
        told.insert(target);
        const ScenePlace* at = nullptr;
        for (const ScenePlace& p : places) {
          if (p.node == target) at = &p;
        }
        warning(at ? at->pointer : place.pointer,
                "the use target " + target->path() + " of the item " + place.node->path() + " has a hit area of " +
                    number(w) + " x " + number(h) +
                    " (its rect or the button's hit_size, times its scale): no press lands on it, so its listeners "
                    "never run and the item is never used there; give it a size (a target for items used "
                    "elsewhere, like the shipped level's NoTarget, has no listeners)");
      }
    }
  }

  // A picture takes presses at any tint: a clear one (a fade that starts at
  // alpha 0, a shade) shown over a button at the start takes the button's
  // presses, to no button of its own. Read in the file's order (the drawing
  // order within one top node): a picture later in it lies over the button.
  void check_clear_pictures_over_buttons(const std::vector<ScenePlace>& places) {
    std::vector<const ScenePlace*> buttons;
    for (const ScenePlace& place : places) {
      const engine::Node* node = place.node;
      if (!shown_at_start(*node)) continue;
      const engine::Button* button = node->get<engine::Button>();
      const engine::Image* image = node->get<engine::Image>();
      if (button && button->enabled() && !button->scene_listeners.empty()) buttons.push_back(&place);
      if (!image || !image->enabled() || button) continue;
      if (image->color->a * 255.0f > static_cast<float>(engine::DrawList::kClearAlpha)) continue;
      const engine::Vec3 centre = node->world_position();
      const engine::Vec3 scale = node->world_scale();
      const float half_w = std::abs(node->size->x * scale.x) * 0.5f;
      const float half_h = std::abs(node->size->y * scale.y) * 0.5f;
      if (half_w <= 0.0f || half_h <= 0.0f) continue;
      for (const ScenePlace* covered : buttons) {
        const engine::Node* under_it = covered->node;
        if (top_index(places, under_it) != top_index(places, node) || under(node, under_it)) continue;
        const engine::Vec3 at = under_it->world_position();
        if (std::abs(at.x - centre.x) > half_w || std::abs(at.y - centre.y) > half_h) continue;
        warning(place.pointer + "/image",
                "the clear picture " + node->path() + " (alpha " + number(image->color->a) +
                    ") is shown over the button " + under_it->path() +
                    " from the start: a picture takes presses at any tint, so that button's presses go to no "
                    "button; hide it (or disable its image) until it shows");
        break;
      }
    }
  }

  // An item reads its records under `savenu`; the level writes them under its
  // place in the archive controller's list.
  void check_item_numbers(const Found<game::JsonArchiveControl>& archive) {
    if (!archive.place) return;
    const auto& props = archive.behaviour->props;
    for (std::size_t k = 0; k < props.size(); ++k) {
      const engine::Node* item = props[k].get();
      const game::Props_button* button = item ? item->get<game::Props_button>() : nullptr;
      if (!button || button->savenu == static_cast<int>(k)) continue;
      error(archive.pointer + "/fields/props/" + std::to_string(k),
            item->path() + " has savenu " + std::to_string(button->savenu) + " at its place " + std::to_string(k) +
                " in the archive controller's list: the level saves it under " + std::to_string(k) +
                " and it reads its records back from " + std::to_string(button->savenu) +
                ", so after a relaunch it comes back as another item was");
    }
  }

 private:
  const Json& doc_;
  const std::string& file_;
  RuleFindings& findings_;
};

}  // namespace

void check_meaning(const Json& doc, const std::vector<ScenePlace>& places,
                   const std::vector<engine::Listener>& on_load, const std::string& file, RuleFindings& findings) {
  Meaning meaning(doc, file, findings);
  const ScenePlay may(places, on_load);
  meaning.check_gates_shown(places, may);
  meaning.check_locks_open_something(places);
  meaning.check_use_targets_pressable(places);
  meaning.check_clear_pictures_over_buttons(places);
  const Found<game::LevelControl> level = find_behaviour<game::LevelControl>(places);
  const Found<game::JsonArchiveControl> archive = find_behaviour<game::JsonArchiveControl>(places);
  const engine::Node* root = level.behaviour ? level.behaviour->Root.get() : nullptr;
  if (root) {
    meaning.check_restorable_pictures(places, root);
    // What an item's own press does (a pick-up) is what the save would miss.
    bool items = false;
    for (const ScenePlace& place : places) items = items || (under(place.node, root) && place.node->get<game::Props_button>());
    if (items) meaning.check_starts_after(places, archive, root, "the archive controller (JsonArchiveControl)");
    meaning.check_items_shown(places, may, root);
    // A level's end (the title shows the finished mark too, and ends nothing).
    meaning.check_finish_reachable(places, may);
  }
  meaning.check_item_numbers(archive);
}

}  // namespace app
