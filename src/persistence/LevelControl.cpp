// The level restorer: applies the archive's snapshot to the tree under Root when
// the level scene starts. Needs the archive controller, resources and the log.
#include "persistence/LevelControl.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/elements.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/log.h"
#include "inventory/Props_button.h"
#include "persistence/GameInfo.h"
#include "persistence/ItemRecords.h"
#include "persistence/item_saves.h"
#include "persistence/archive_store.h"
#include "persistence/JsonArchiveControl.h"
#include "persistence/PrefKeys.h"

namespace game {

engine::Ref<LevelControl> LevelControl::instance;

namespace {

// Textures a level may show live in "mate1/" or, failing that, "UI/".
std::shared_ptr<engine::Texture> find_level_texture(const std::string& name) {
  if (name.empty()) return nullptr;
  engine::Resources& resources = engine::Engine::current().resources();
  if (auto texture = resources.texture("mate1/" + name)) return texture;
  return resources.texture("UI/" + name);
}

bool lies_under(const engine::Node& node, const engine::Node& root) {
  for (const engine::Node* n = node.parent(); n; n = n->parent()) {
    if (n == &root) return true;
  }
  return false;
}

template <class T>
std::size_t entries(const std::optional<std::vector<T>>& list) {
  return list ? list->size() : 0;
}

}  // namespace

void LevelControl::describe(engine::ClassBuilder<LevelControl>& b) {
  b.field("Root", &LevelControl::Root)
      .note("the level's root node: every node whose state is saved lies under it")
      .method("LevelInit", &LevelControl::LevelInit)
      .note("loads the archive, puts the items back, applies the snapshot, shows Root")
      .method("OnProp_Load", &LevelControl::OnProp_Load)
      .note("re-applies the stored item state before the walk (inventory's step)")
      .validate([](const LevelControl& level, engine::ReadContext& ctx) {
        // Without a root there is nothing to save or restore.
        if (!level.Root) ctx.error("Root is not set: the level's state would not be saved");
      });
}

void LevelControl::awake() { instance = this; }

void LevelControl::start() {
  if (archive_exists()) {
    if (!restore_level()) return;  // the level starts again as new
  }
  restored_ = true;
  if (JsonArchiveControl* archive = JsonArchiveControl::instance.get()) archive->note_level_restored();
}

bool LevelControl::restore_level() {
  JsonArchiveControl* archive = JsonArchiveControl::instance.get();
  if (!archive) {
    engine::log_error("LevelControl: the scene has no JsonArchiveControl; the level is not restored");
    return true;
  }
  // A file that cannot be used has been set aside and logged: the scene stays as loaded.
  if (!archive->try_load_json()) return true;

  const std::vector<engine::Node*> renewed = renew_items_of_bad_records(*archive);
  OnProp_Load();

  engine::Node* root = Root.get();
  if (!root) {
    engine::log_error("LevelControl has no Root; the level is not restored");
    return true;
  }
  // Entries are matched to nodes by position alone: a snapshot of another number
  // of nodes (a save of another layout, or one that lost its item records) would
  // put every later node's state on its neighbour, and the next press would save
  // the scramble. Such a save is never applied.
  const std::size_t nodes = count_walk(*root);
  skipped_.clear();
  std::size_t walked = nodes;
  if (entries(archive->info.activeSelf) != nodes) {
    // An item set back to new lies in its scene place under the root; the
    // snapshot was taken with it in the bar or out of play. The walk passes it
    // by, and it stays as the scene has it.
    for (engine::Node* item : renewed) {
      if (!lies_under(*item, *root)) continue;
      skipped_.insert(item);
      walked -= count_walk(*item);
    }
  }
  if (entries(archive->info.activeSelf) != walked || entries(archive->info.textureName) != walked) {
    skipped_.clear();
    start_afresh(*archive, nodes);
    return false;
  }
  // The walk may wake behaviours as it shows nodes; work on a copy of the
  // snapshot so nothing they do to the archive can pull it from under us.
  const GameInfo snapshot = archive->info;
  restoring_ = &snapshot;
  disabled_names_.clear();
  if (snapshot.buttonEnabled) {
    disabled_names_.insert(snapshot.buttonEnabled->begin(), snapshot.buttonEnabled->end());
  }
  SetInfo(root);
  restoring_ = nullptr;
  disabled_names_.clear();
  skipped_.clear();

  infoNum = 0;
  if (engine::Node* shown = Root.get()) shown->set_active(true);
  return true;
}

void LevelControl::start_afresh(JsonArchiveControl& archive, std::size_t nodes) {
  const std::size_t flags = entries(archive.info.activeSelf);
  const std::size_t textures = entries(archive.info.textureName);
  const std::optional<std::string> aside = set_archive_aside();
  // The item records go with the archive, in the same commit: an item stored
  // in the bar must not come back into a level that has never seen it picked up.
  const int items = std::max(static_cast<int>(archive.props.size()), pref_keys::kNewGameItemCount);
  clear_level_records(engine::Engine::current().prefs(), items);
  engine::log_error(archive.Path + ": the snapshot has " + std::to_string(flags) + " flags and " +
                    std::to_string(textures) + " texture names for " + std::to_string(nodes) +
                    " nodes, so it is not applied; " +
                    (aside ? "kept as " + *aside
                     : engine::Engine::current().prefs().saves()
                         ? std::string("not set aside (it could not be moved)")
                         : std::string("left in place, since nothing is saved now")) +
                    ", and the level starts as new");
  // The items already moved into the bar belong to the archive just set aside:
  // the scene is loaded again, from its own state.
  engine::Engine& eng = engine::Engine::current();
  const std::string scene = eng.tree().scene_name();
  if (!scene.empty()) eng.scenes().load(scene);
}

// A record no capture writes (a place stored as text, a number too large for
// one) is dropped, with one line naming it, and the rest of the save applies. A
// bad place says nothing of where the item is: the item starts as new, its
// records with it.
std::vector<engine::Node*> LevelControl::renew_items_of_bad_records(JsonArchiveControl& archive) {
  std::vector<engine::Node*> renewed;
  engine::Prefs& prefs = engine::Engine::current().prefs();
  for (std::size_t i = 0; i < archive.props.size(); ++i) {
    const int index = static_cast<int>(i);
    const std::vector<std::string> bad = bad_item_records(prefs, index);
    if (bad.empty()) continue;
    engine::Node* n = archive.props[i].get();
    const std::string item = n ? n->path() : "props[" + std::to_string(i) + "]";
    const bool place = std::find(bad.begin(), bad.end(), pref_keys::save(index)) != bad.end();
    for (const std::string& key : bad) {
      engine::log_error("LevelControl: the item record " + key + " holds what no save writes; " +
                        (place ? item + " starts as new" : "it is dropped, and " + item + " keeps the rest"));
      if (place) break;  // one line for the item
    }
    if (place) {
      clear_item_records(prefs, index);
      if (n) renewed.push_back(n);
    } else {
      for (const std::string& key : bad) prefs.remove(key);
    }
  }
  return renewed;
}

std::size_t LevelControl::count_walk(const engine::Node& node) {
  std::size_t n = 1;
  for (const auto& child : node.children()) n += count_walk(*child);
  return n;
}

void LevelControl::SetInfo(engine::Node* node) {
  if (!node || !restoring_ || skipped_.count(node)) return;
  const auto k = static_cast<std::size_t>(infoNum);
  const auto& flags = restoring_->activeSelf;
  const auto& textures = restoring_->textureName;

  if (flags && k < flags->size()) node->set_active((*flags)[k]);
  if (auto* image = node->get<engine::Image>(); image && textures && k < textures->size()) {
    std::shared_ptr<engine::Texture> texture = find_level_texture((*textures)[k]);
    if (image->texture != texture) image->texture = std::move(texture);
  }
  // The restore only ever disables: a button the scene starts disabled stays so.
  if (auto* button = node->get<engine::Button>(); button && disabled_names_.count(node->name())) {
    button->set_enabled(false);
  }
  restore_item_step(*node);
  ++infoNum;

  // Showing a node can run its behaviours' awake; walk a copy of the child list
  // so a behaviour that adds or removes nodes cannot upset the iteration.
  const std::vector<std::shared_ptr<engine::Node>> children = node->children();
  for (const auto& child : children) {
    if (!child->is_destroyed()) SetInfo(child.get());
  }
}

// ---- inventory steps ----

namespace {

// Adds a listener unless the same operation of the same item is already there:
// the archive controller's re-show registers these too, and a press must spend
// one use, not two.
void add_listener_once(engine::Button* button, engine::Object* target, const char* method) {
  if (!button) return;
  for (const auto& l : button->runtime_listeners()) {
    if (l.method && l.method->name == method && l.target.get() == target) return;
  }
  button->add_listener(target, method);
}

// The item indices in the order the bar is laid out again: by order of
// collection, and by item index where that order is the same (items collected
// before the order was recorded have none, and come first).
std::vector<std::size_t> restore_order(const engine::Prefs& prefs, std::size_t count) {
  std::vector<std::size_t> order(count);
  std::vector<int> collected(count);
  for (std::size_t i = 0; i < count; ++i) {
    order[i] = i;
    collected[i] = read_item_records(prefs, static_cast<int>(i)).bar_order.value_or(0);
  }
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return collected[a] < collected[b]; });
  return order;
}

}  // namespace

// Puts stored items back in place with their flags and pictures, before the
// snapshot walk, in the bar in the order they were collected. Runs after the
// archive controller's re-show in the level scene (node order), so the used tint
// set here is not reset by the re-show, and the order set here stands.
void LevelControl::OnProp_Load() {
  JsonArchiveControl* archive = JsonArchiveControl::instance.get();
  if (!archive) return;  // LevelInit has said so
  engine::Prefs& prefs = engine::Engine::current().prefs();
  engine::Node* bar = archive->prpo.get();
  engine::Node* holder = archive->dy.get();
  for (const std::size_t i : restore_order(prefs, archive->props.size())) {
    const int index = static_cast<int>(i);
    const ItemRecords records = read_item_records(prefs, index);
    const int place = records.place.value_or(0);
    if (place != 1 && place != 2) continue;
    engine::Node* n = archive->props[i].get();
    Props_button* item = n ? n->get<Props_button>() : nullptr;
    if (!item) {
      engine::log_error("LevelControl: props[" + std::to_string(i) +
                        "] is stored but is not an inventory item; it is not restored");
      continue;
    }
    if (place == 2) {
      if (holder) {
        n->set_parent(holder, /*keep_world=*/true);
      } else {
        engine::log_error("LevelControl: no out-of-play holder (dy) for " + n->path());
      }
      continue;
    }
    if (!bar) {
      engine::log_error("LevelControl: no inventory bar (prpo) for " + n->path());
      continue;
    }
    n->set_parent(bar, /*keep_world=*/true);
    n->set_sibling_index(Index_a);
    ++Index_a;

    engine::Button* own = n->get<engine::Button>();
    add_listener_once(own, item, "OnProps_y");
    if (engine::Node* primary = item->fe.empty() ? nullptr : item->fe[0].get()) {
      add_listener_once(primary->get<engine::Button>(), item, "Onback");
    }
    engine::Image* image = n->get<engine::Image>();
    if (image && records.used_tint == 1) image->color = kUsedTint;
    if (records.button == 1) {
      item->button = true;
    } else {
      item->button = false;
      if (own) own->set_enabled(true);
    }
    if (records.prop != 1) item->prop = false;
    item->ColorTrue = records.spare_use == 1;
    if (records.picture && !item->rep.empty()) {
      auto picture = stored_item_picture(*records.picture);
      item->set_current_picture(picture);
      if (image) image->texture = picture;
      item->me = false;
      for (std::size_t j = 0; j < item->rep.size(); ++j) {
        if (item->rep[j] == picture) {
          item->zh = static_cast<int>(j) + 1;
          break;
        }
      }
    }
  }
}

void LevelControl::restore_item_step(engine::Node& node) {
  auto* item = node.get<Props_button>();
  if (!item || !restoring_ || !restoring_->ColorList) return;
  for (const std::string& name : *restoring_->ColorList) {
    if (name == node.name()) item->ColorTrue = false;
  }
}

}  // namespace game
