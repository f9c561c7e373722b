// check-scene's wiring rules. The tree and the file are walked side by side, so
// every finding carries the JSON path of the data that causes it.
#include "app/scene_rules.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <system_error>

#include "engine/elements.h"
#include "engine/files.h"
#include "engine/node.h"
#include "engine/registry.h"

namespace app {

namespace {

using Json = nlohmann::json;

// One node of the file and its built node.
struct Place {
  // Both pointers look into the caller's JSON and built scene, which must outlive the Place.
  const Json* json = nullptr;
  engine::Node* node = nullptr;
  std::string path;  // JSON pointer of the node object
};

// A sound-effect index some data plays, and where that data is.
struct SoundUse {
  int index = 0;
  std::string where;  // JSON pointer
  std::string who;    // "LockControl on Root/Door"
};

// The clips sound-effect indices choose: a list field of the app controller.
struct SoundTable {
  // Entries without a usable clip stay in as false, so positions here match the indices the data
  // uses.
  std::vector<bool> present;  // per index: a clip is there
  std::string where;          // "Volume.oun at /nodes/0/behaviours/0/fields/oun" or of another file
};

// Pre-order: a node goes in before its children, the order check_meaning asks for. Children are
// paired by position, child i of the file with child i of the built node, and the loop ends at the
// shorter list.
void collect(const Json& node_json, engine::Node& node, const std::string& path, std::vector<Place>& out) {
  out.push_back({&node_json, &node, path});
  const auto children = node_json.find("children");
  if (children == node_json.end() || !children->is_array()) return;
  const auto& built = node.children();
  for (std::size_t i = 0; i < children->size() && i < built.size(); ++i) {
    collect((*children)[i], *built[i], path + "/children/" + std::to_string(i), out);
  }
}

// The behaviours of a node, in file order, with their registry entries.
std::vector<std::pair<engine::Component*, const engine::ClassInfo*>> behaviours_of(const engine::Node& node) {
  // A position in this list is used as the index in the file's "behaviours" array when pointers
  // are made. Other kinds of component are left out so that they do not shift the count.
  std::vector<std::pair<engine::Component*, const engine::ClassInfo*>> out;
  for (const auto& c : node.components()) {
    const engine::ClassInfo* info = engine::registry().class_of(*c);
    if (info && info->kind == engine::ClassInfo::Kind::kBehaviour) out.emplace_back(c.get(), info);
  }
  return out;
}

// Reads plain JSON and needs no built nodes, so it also serves the other scene files, which are
// parsed but not built. `where_prefix` goes before the pointer to name such a file.
std::optional<SoundTable> table_in(const Json& doc, const std::string& where_prefix) {
  // Any behaviour whose class declares a sound table, first in file order.
  std::optional<SoundTable> found;
  // A std::function because the lambda calls itself. Once `found` is set each further visit
  // returns at once, which keeps the first table in pre-order.
  const std::function<void(const Json&, const std::string&)> visit = [&](const Json& n, const std::string& path) {
    if (found || !n.is_object()) return;
    if (const auto list = n.find("behaviours"); list != n.end() && list->is_array()) {
      for (std::size_t i = 0; i < list->size() && !found; ++i) {
        const Json& b = (*list)[i];
        if (!b.is_object() || !b.contains("class") || !b["class"].is_string()) continue;
        const engine::ClassInfo* info = engine::registry().find(b["class"].get<std::string>());
        if (!info || info->sound_table.empty()) continue;
        SoundTable table;
        table.where = info->name + "." + info->sound_table + " at " + where_prefix + path + "/behaviours/" +
                      std::to_string(i) + "/fields/" + info->sound_table;
        // A controller whose list is missing or not an array still counts as the table, with no
        // entries; each index played is then reported against it.
        if (const auto fields = b.find("fields"); fields != b.end() && fields->is_object()) {
          if (const auto clips = fields->find(info->sound_table); clips != fields->end() && clips->is_array()) {
            for (const Json& clip : *clips) table.present.push_back(clip.is_string() && !clip.get<std::string>().empty());
          }
        }
        found = std::move(table);
      }
    }
    if (const auto children = n.find("children"); children != n.end() && children->is_array()) {
      for (std::size_t i = 0; i < children->size(); ++i) visit((*children)[i], path + "/children/" + std::to_string(i));
    }
  };
  if (const auto nodes = doc.find("nodes"); nodes != doc.end() && nodes->is_array()) {
    for (std::size_t i = 0; i < nodes->size(); ++i) visit((*nodes)[i], "/nodes/" + std::to_string(i));
  }
  return found;
}

// The other scene files of the folder, by their declared scene names.
struct OtherScene {
  std::string file;
  std::string name;
  Json doc;
};

// Files that cannot be read, parsed or that declare no scene name are passed over in silence,
// since the check is about `file` and not about them.
std::vector<OtherScene> other_scenes(const std::string& scenes_dir, const std::string& file) {
  std::vector<OtherScene> out;
  std::error_code ec;
  // Canonical paths are compared so that the file checked is recognised however it was written,
  // "./a.json" or "a.json"; otherwise it would clash with its own scene name.
  const auto own = std::filesystem::weakly_canonical(file, ec);
  std::vector<std::filesystem::path> files;
  // With `ec` given, a folder that cannot be opened yields no entries instead of throwing.
  for (const auto& entry : std::filesystem::directory_iterator(scenes_dir, ec)) {
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  }
  // Directory order is unspecified; sorting makes the findings, and the choice of a controller's
  // scene, the same on each run.
  std::sort(files.begin(), files.end());
  for (const auto& path : files) {
    std::error_code e2;
    if (std::filesystem::weakly_canonical(path, e2) == own) continue;
    const auto text = engine::read_file(path.string());
    if (!text) continue;
    Json doc = Json::parse(*text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded() || !doc.is_object()) continue;
    const auto name = doc.find("scene");
    if (name == doc.end() || !name->is_string()) continue;
    // `name` points into `doc`. Braced members are initialised left to right, so the name is
    // copied out before `doc` is moved.
    out.push_back({path.string(), name->get<std::string>(), std::move(doc)});
  }
  return out;
}

// Operations called by a name they no longer have: listeners and animation
// events anywhere in the file.
void find_old_names(const Json& j, const std::string& path, std::vector<std::pair<std::string, std::string>>& out) {
  if (j.is_array()) {
    for (std::size_t i = 0; i < j.size(); ++i) find_old_names(j[i], path + "/" + std::to_string(i), out);
    return;
  }
  if (!j.is_object()) return;
  const auto class_name = j.find("class");
  const auto call = j.find("call");
  if (class_name != j.end() && call != j.end() && class_name->is_string() && call->is_string()) {
    const engine::ClassInfo* info = engine::registry().find(class_name->get<std::string>());
    // The lookup may return a method whose name differs from the one asked for; that difference is
    // what marks an old name. Unknown classes and calls give no finding here.
    const engine::MethodInfo* method = info ? info->method(call->get<std::string>()) : nullptr;
    if (method && method->name != call->get<std::string>()) {
      out.emplace_back(path + "/call", "\"" + call->get<std::string>() + "\" is the old name of " + info->name +
                                           "'s operation \"" + method->name + "\": the file loads, but write \"" +
                                           method->name + "\"");
    }
  }
  // Goes on into the values of a matching object too, so calls nested at any depth are found.
  for (const auto& [key, value] : j.items()) find_old_names(value, path + "/" + key, out);
}

// Gathers the findings of one file. Gate, clip and list-position faults are reported as they are
// met, but sound indices are first stored in `sounds_`: the table to judge them by may come from
// another scene, and that one is looked for only when something plays a sound. So collect_sounds
// and check_listeners must have run for the whole scene before plays_sounds and check_sounds are
// asked. It keeps references to the document, file name and findings, which must outlive it.
class Checker {
 public:
  Checker(const Json& doc, const std::string& file, RuleFindings& findings)
      : doc_(doc), file_(file), findings_(findings) {}

  // "FILE: node PATH at /json/pointer: message"
  void error(const std::string& where, const std::string& message) {
    findings_.errors.push_back(file_ + ": " + engine::node_place(doc_, where) + where + ": " + message);
  }
  void warning_at(const std::string& where, const std::string& message) {
    warning(engine::node_place(doc_, where) + where + ": " + message);
  }
  void warning(const std::string& message) { findings_.warnings.push_back(file_ + ": warning: " + message); }

  void check_gates(const Place& place) {
    const auto list = behaviours_of(*place.node);
    for (std::size_t i = 0; i < list.size(); ++i) {
      const auto& [component, info] = list[i];
      for (const engine::FieldInfo& f : info->fields) {
        // The value is taken from the built component, not from the file, so a gate field left out
        // of the JSON is caught as well as one set to null.
        if (f.role != engine::FieldInfo::Role::kGate || !f.write(*component).is_null()) continue;
        error(place.path + "/behaviours/" + std::to_string(i) + "/fields/" + f.name,
              info->name + " has no gate node in \"" + f.name +
                  "\": it opens only while that node's own flag is set, so it would never open");
      }
    }
  }

  void collect_sounds(const Place& place) {
    const auto list = behaviours_of(*place.node);
    const std::string owner = place.node->path();
    for (std::size_t i = 0; i < list.size(); ++i) {
      const auto& [component, info] = list[i];
      const std::string at = place.path + "/behaviours/" + std::to_string(i);
      // Indices the class itself declares have no field in the file, so their finding points at
      // the behaviour; those read from a field below point at the field.
      for (int index : info->sound_effects) sounds_.push_back({index, at, info->name + " on " + owner});
      for (const engine::FieldInfo& f : info->fields) {
        if (f.role != engine::FieldInfo::Role::kSoundIndex) continue;
        const auto value = f.write(*component);
        if (value.is_number_integer()) {
          sounds_.push_back({value.get<int>(), at + "/fields/" + f.name, info->name + " on " + owner});
        }
      }
    }
  }

  // Listeners: sound-effect indices passed as arguments, and positions that
  // must fall inside the target's lists.
  void check_listeners(const std::vector<engine::Listener>& listeners, const std::string& at) {
    for (std::size_t k = 0; k < listeners.size(); ++k) {
      const engine::Listener& l = listeners[k];
      const engine::Object* target = l.target.get();
      // A listener that is not bound, or whose argument is not an int, has no index to check.
      if (!l.method || !target || !std::holds_alternative<int>(l.argument)) continue;
      const int arg = std::get<int>(l.argument);
      const std::string where = at + "/" + std::to_string(k) + "/arg";
      const engine::ClassInfo* info = engine::registry().class_of(*target);
      const std::string who = (info ? info->name : std::string("?")) + "." + l.method->name;
      // Stored for check_sounds, while the list positions below can be judged at once against the
      // target.
      if (l.method->sound_index) sounds_.push_back({arg, where, who});
      for (const std::string& list : l.method->index_into) {
        const engine::FieldInfo* field = info ? info->field(list) : nullptr;
        if (!field) continue;
        const auto value = field->write(*target);
        // A value that is not an array counts as an empty list, so no argument fits it. With three
        // entries 0 to 2 fit, and 3 is reported.
        const std::size_t size = value.is_array() ? value.size() : 0;
        if (arg < 0 || static_cast<std::size_t>(arg) >= size) {
          error(where, who + " gets " + std::to_string(arg) + ", outside its list \"" + list + "\" (" +
                           std::to_string(size) + (size == 1 ? " entry" : " entries") + "): the press would do nothing");
        }
      }
    }
  }

  // The clip is looked for on the animator of the behaviour's own node, unless the class declares
  // a field that names another node. `find` turns that field's path into a node of this file.
  void check_clips(const Place& place, const std::function<engine::Node*(const std::string&)>& find) {
    const auto list = behaviours_of(*place.node);
    for (std::size_t i = 0; i < list.size(); ++i) {
      const auto& [component, info] = list[i];
      for (const engine::ClipUse& use : info->clips) {
        std::string where = place.path + "/behaviours/" + std::to_string(i);
        const engine::Node* holder = place.node;
        if (!use.animator_field.empty()) {
          const engine::FieldInfo* field = info->field(use.animator_field);
          const nlohmann::ordered_json value = field ? field->write(*component) : nlohmann::ordered_json();
          if (!value.is_string()) continue;  // an empty field is the class's own check
          // `find` gives null for a path outside the file's nodes; the finding below then shows
          // "?" for the holder.
          holder = find(value.get<std::string>());
          where += "/fields/" + use.animator_field;
        }
        const engine::Animator* animator = holder ? holder->get<engine::Animator>() : nullptr;
        if (!animator) {
          error(where, info->name + " plays the clip \"" + use.clip + "\" on the animator of \"" +
                           (holder ? holder->path() : std::string("?")) + "\", which has none");
          continue;
        }
        // Clip names are compared exactly, so a difference in case is reported; the message lists
        // the names the animator has.
        const bool has = std::any_of(animator->clips.begin(), animator->clips.end(),
                                     [&](const engine::AnimationClip& c) { return c.name == use.clip; });
        if (!has) {
          std::string names;
          for (const auto& c : animator->clips) names += (names.empty() ? "" : ", ") + ("\"" + c.name + "\"");
          error(where, info->name + " plays the clip \"" + use.clip + "\", which the animator on \"" +
                           holder->path() + "\" does not have (" + (names.empty() ? "no clips" : "it has " + names) +
                           ")");
        }
      }
    }
  }

  // Without a table there is nothing to measure against, and check_wiring has already warned if
  // sounds are played.
  void check_sounds(const std::optional<SoundTable>& table) {
    if (!table) return;
    for (const SoundUse& use : sounds_) {
      // The range is tested before the entry is read. For a list of clip, "", clip, index 2
      // passes, 1 fails for its empty entry and 3 for being past the end.
      const bool ok = use.index >= 0 && static_cast<std::size_t>(use.index) < table->present.size() &&
                      table->present[static_cast<std::size_t>(use.index)];
      if (ok) continue;
      error(use.where, use.who + " plays sound-effect index " + std::to_string(use.index) + ", which has no clip in " +
                           table->where + " (" + std::to_string(table->present.size()) + " entries)");
    }
  }

  bool plays_sounds() const { return !sounds_.empty(); }

 private:
  const Json& doc_;
  const std::string& file_;
  RuleFindings& findings_;
  std::vector<SoundUse> sounds_;
};

}  // namespace

// Each scene node is checked first, then the load listeners and old names, then the other scene
// files, and the sounds once a table is known; check_meaning adds its findings last. `scene` must
// be the build of this same `doc`, since nodes are paired by position.
RuleFindings check_wiring(const Json& doc, const engine::SceneData& scene, const std::string& file,
                          const std::string& scenes_dir) {
  RuleFindings findings;
  Checker checker(doc, file, findings);
  std::vector<Place> places;
  // `doc` must have "nodes": operator[] on a const object cannot add a missing key, and using it
  // for one is undefined.
  const Json& nodes = doc["nodes"];
  for (std::size_t i = 0; i < nodes.size() && i < scene.roots.size(); ++i) {
    collect(nodes[i], *scene.roots[i], "/nodes/" + std::to_string(i), places);
  }
  // Compares with each node's path in turn; where two nodes share a path, the first in file order
  // is found.
  const auto find = [&](const std::string& path) -> engine::Node* {
    for (const Place& p : places) {
      if (p.node->path() == path) return p.node;
    }
    return nullptr;
  };
  for (const Place& place : places) {
    checker.check_gates(place);
    checker.collect_sounds(place);
    checker.check_clips(place, find);
    if (const engine::Button* button = place.node->get<engine::Button>()) {
      checker.check_listeners(button->scene_listeners, place.path + "/button/on_click");
    }
  }
  // The load listeners belong to no node, so the loop above does not reach them; they can add
  // sounds too and must come before plays_sounds is asked.
  checker.check_listeners(scene.on_load, "/on_load");
  std::vector<std::pair<std::string, std::string>> old_names;
  find_old_names(doc, "", old_names);
  for (const auto& [where, message] : old_names) checker.warning_at(where, message);

  const std::vector<OtherScene> others = other_scenes(scenes_dir, file);
  for (const OtherScene& other : others) {
    // One error for each other file that declares the name, so three files sharing it give two
    // errors here.
    if (other.name == scene.name) {
      checker.error("/scene", "the scene name \"" + scene.name + "\" is declared by " + other.file +
                                  " as well: the game would load only one of the two");
    }
  }

  // A table in the scene itself wins, and the other files are then not searched. The prefix is
  // empty because the finding already begins with this file's name.
  std::optional<SoundTable> table = table_in(doc, "");
  // A scene that plays no sound needs no controller, so it gets no warning about a missing one.
  if (!table && checker.plays_sounds()) {
    // The app controller lives from the first scene that holds one: the game
    // starts on "start", so that one is looked at first.
    std::vector<const OtherScene*> order;
    for (const OtherScene& other : others) {
      // Put in front, while the others keep their sorted order: a, b, start becomes start, a, b.
      if (other.name == "start") order.insert(order.begin(), &other);
      else order.push_back(&other);
    }
    for (const OtherScene* next : order) {
      const OtherScene& other = *next;
      table = table_in(other.doc, other.file + ":");
      if (table) {
        // A warning and not an error: the indices can still be checked, but against clips kept in
        // another file, where an edit may break this scene.
        checker.warning("no app controller in this scene: its sound effects play on the one of scene \"" +
                        other.name + "\" (" + other.file + "), whose clips were checked");
        break;
      }
    }
    if (!table) checker.warning("no app controller in this scene or in " + scenes_dir + ": no sound effect will play");
  }
  // Must come after the last place that adds to the sounds and after the search for a table.
  checker.check_sounds(table);

  std::vector<ScenePlace> all;
  // Copied one to one into the header's type, as Place is private to this file; the pre-order that
  // check_meaning relies on is kept.
  for (const Place& place : places) all.push_back({place.json, place.node, place.path});
  check_meaning(doc, all, scene.on_load, file, findings);
  return findings;
}

}  // namespace app
