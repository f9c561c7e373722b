// The items' records in a save and at the scene's start.
#include "persistence/item_saves.h"

#include "engine/elements.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "inventory/Props_button.h"
#include "persistence/ItemRecords.h"
#include "persistence/PrefKeys.h"

namespace game {

namespace {

// The item at index i, or null with one error line when the list is broken there.
Props_button* item_at(const ItemList& props, std::size_t i, const char* owner) {
  engine::Node* n = props[i].get();
  Props_button* item = n ? n->get<Props_button>() : nullptr;
  if (!item) {
    engine::log_error(std::string(owner) + ": props[" + std::to_string(i) +
                      "] is not an inventory item; its records are left alone");
  }
  return item;
}

}  // namespace

std::shared_ptr<engine::Texture> stored_item_picture(const std::string& name) {
  if (name.empty()) return nullptr;
  return engine::Engine::current().resources().texture(std::string("mate1/") + name);
}

// Every item in the bar or out of play gets its records rewritten; the store
// commits them with the rest of the press in one transaction.
void save_item_records(const ItemList& props, const engine::Node* bar, const engine::Node* holder) {
  engine::Prefs& prefs = engine::Engine::current().prefs();
  for (std::size_t i = 0; i < props.size(); ++i) {
    const int index = static_cast<int>(i);
    const engine::Node* n = props[i].get();
    const Props_button* item = n ? n->get<Props_button>() : nullptr;
    if (!item) continue;  // check-scene reports it; nothing to store
    const engine::Node* parent = n->parent();
    ItemRecords records;
    if (bar && parent == bar) {
      records.place = 1;
      records.button = item->button ? 1 : 0;
      records.prop = item->prop ? 1 : 0;
      if (!item->rep.empty()) {
        const auto picture = item->current_picture();
        records.picture = picture ? picture->name : std::string();
      }
      records.spare_use = item->ColorTrue ? 1 : 0;
    } else if (holder && parent == holder) {
      records.place = 2;
    }
    write_item_records(prefs, index, records);
  }
}

// Items stored as in the bar go back into it before the buttons are hooked, so
// the bar exists when the level restorer applies the item records.
void reshow_stored_items(const ItemList& props) {
  engine::Engine& eng = engine::Engine::current();
  for (std::size_t i = 0; i < props.size(); ++i) {
    const int index = static_cast<int>(i);
    // An item reads its records under savenu, the level writes them under its
    // place in props: when the two differ its state goes to another item's keys.
    if (const Props_button* item = props[i] ? props[i]->get<Props_button>() : nullptr;
        item && item->savenu != index) {
      engine::log_error("JsonArchiveControl: " + props[i]->path() + " has savenu " +
                        std::to_string(item->savenu) + " at item index " + std::to_string(index));
    }
    const ItemRecords records = read_item_records(eng.prefs(), index);
    if (records.place != 1) continue;
    Props_button* item = item_at(props, i, "JsonArchiveControl");
    if (!item) continue;
    item->node()->set_active(true);
    item->OnProps();
    if (item->Fn && !item->rep.empty()) {
      // A silent item shows the stored picture in the bar at once.
      if (auto* image = item->node()->get<engine::Image>()) {
        image->texture = stored_item_picture(records.picture.value_or(std::string()));
      }
    }
  }
}

// Whether an item's savenu matches its place is checked when the scene starts:
// the items' own fields are read after this list. More items than a new game
// clears is allowed but worth a warning: those items keep their records through
// a new game.
void check_items(const ItemList& props, engine::ReadContext& ctx) {
  engine::ReadContext::Scope s(ctx, "props");
  for (std::size_t k = 0; k < props.size(); ++k) {
    engine::ReadContext::Scope at(ctx, std::to_string(k));
    const engine::Node* n = props[k].get();
    if (!n) {
      ctx.error("names no node");
    } else if (!n->get<Props_button>()) {
      ctx.error(n->path() + " carries no Props_button");
    }
  }
  if (props.size() > static_cast<std::size_t>(pref_keys::kNewGameItemCount)) {
    engine::log_info("warning: " + (ctx.file.empty() ? std::string() : ctx.file + ": ") +
                     ctx.json_path() + ": " + std::to_string(props.size()) +
                     " items; a new game clears the records of the first " +
                     std::to_string(pref_keys::kNewGameItemCount) + " only");
  }
}

}  // namespace game
