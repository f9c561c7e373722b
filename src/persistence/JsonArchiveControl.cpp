// The archive controller: file side (load, save, re-create from the initial
// archive) and capture side (hooking the level's buttons, walking the tree).
// Needs the engine's files, resources and log, and the level restorer's Root.
#include "persistence/JsonArchiveControl.h"

#include "engine/elements.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/routine_scheduler.h"
#include "inventory/Props_button.h"
#include "persistence/ItemRecords.h"
#include "persistence/archive_store.h"
#include "persistence/LevelControl.h"
#include "persistence/PrefKeys.h"

namespace game {

engine::Ref<JsonArchiveControl> JsonArchiveControl::instance;

std::string archive_file_path() {
  return engine::Engine::current().data_folder() + "/" + kArchiveFileName;
}

namespace {

// One line of the log for anything wrong with a file: which file, what is wrong.
void report(const std::string& file, const std::string& what) {
  engine::log_error(file + ": " + what);
}

// The archive goes into the store with the rest of the event and reaches the
// disk (the store, then the file) when the event ends: never apart from the
// item records written in the same event.
void write_archive(const GameInfo& record) { save_archive_text(to_archive_text(record)); }

// The initial archive ships with the game; a scene that names a class reading it
// is wrong when it is missing or broken, so check-scene says so.
void check_init_archive(engine::ReadContext& ctx) {
  if (!ctx.resources) return;
  auto text = ctx.resources->text(kInitArchiveName);
  if (!text) {
    ctx.error(std::string("the initial archive \"") + kInitArchiveName +
              "\" is missing from the text resources");
    return;
  }
  std::string problem;
  if (!parse_archive_text(*text, &problem)) {
    ctx.error(std::string("the initial archive \"") + kInitArchiveName + "\" cannot be used: " +
              problem);
  }
}

// The level's items: every entry an inventory item. (Whether its savenu matches
// its place is checked when the scene starts: the items' own fields are read
// after this list.) More items than a new game clears is allowed but worth a
// warning: those items keep their records through a new game.
void check_items(const JsonArchiveControl& self, engine::ReadContext& ctx) {
  engine::ReadContext::Scope s(ctx, "props");
  for (std::size_t k = 0; k < self.props.size(); ++k) {
    engine::ReadContext::Scope at(ctx, std::to_string(k));
    const engine::Node* n = self.props[k].get();
    if (!n) {
      ctx.error("names no node");
    } else if (!n->get<Props_button>()) {
      ctx.error(n->path() + " carries no Props_button");
    }
  }
  if (self.props.size() > static_cast<std::size_t>(pref_keys::kNewGameItemCount)) {
    engine::log_info("warning: " + (ctx.file.empty() ? std::string() : ctx.file + ": ") +
                     ctx.json_path() + ": " + std::to_string(self.props.size()) +
                     " items; a new game clears the records of the first " +
                     std::to_string(pref_keys::kNewGameItemCount) + " only");
  }
}

}  // namespace

void JsonArchiveControl::describe(engine::ClassBuilder<JsonArchiveControl>& b) {
  // Path and InitPath are set when the node is created, so scenes do not set them.
  b.field("prpo", &JsonArchiveControl::prpo)
      .field("dy", &JsonArchiveControl::dy)
      .field("props", &JsonArchiveControl::props)
      .field("info", &JsonArchiveControl::info)
      .field("initInfo", &JsonArchiveControl::initInfo)
      .method("StartInit", &JsonArchiveControl::StartInit)
      .method("InitJson", &JsonArchiveControl::InitJson)
      .method("LoadJson", &JsonArchiveControl::LoadJson)
      .method("LoadInitJson", &JsonArchiveControl::LoadInitJson)
      .method("SaveJson", &JsonArchiveControl::SaveJson)
      .method("SaveInitJson", &JsonArchiveControl::SaveInitJson)
      .method("SaveLevelInfo", &JsonArchiveControl::SaveLevelInfo)
      .method("OnProp_save", &JsonArchiveControl::OnProp_save)
      .validate([](const JsonArchiveControl& self, engine::ReadContext& ctx) {
        check_init_archive(ctx);
        check_items(self, ctx);
      });
}

void JsonArchiveControl::awake() {
  instance = this;
  Path = archive_file_path();
  InitPath = kInitArchiveName;
}

void JsonArchiveControl::start() {
  reshow_stored_items();
  LevelControl* level = LevelControl::instance.get();
  if (!level) {
    engine::log_error("JsonArchiveControl: the scene has no LevelControl, so no button saves the level");
    return;
  }
  OnStart(level->Root.get());
  seen_routine_steps_ = engine::Engine::current().tree().routines().resumed_steps();
}

void JsonArchiveControl::update() {
  const std::uint64_t steps = engine::Engine::current().tree().routines().resumed_steps();
  if (steps == seen_routine_steps_) return;
  seen_routine_steps_ = steps;
  // A capture that finds what the last one found writes nothing: the store skips
  // an unchanged archive and unchanged records.
  capture_if_restored();
}

void JsonArchiveControl::on_app_pause(bool paused) {
  // A phone may end an app in the background without a word: save on the way out.
  if (paused) capture_if_restored();
}

void JsonArchiveControl::on_app_quit() { capture_if_restored(); }

void JsonArchiveControl::capture_if_restored() {
  const LevelControl* level = LevelControl::instance.get();
  if (level && level->restored()) capture(/*even_if_unchanged=*/false);
}

void JsonArchiveControl::note_level_restored() {
  LevelControl* level = LevelControl::instance.get();
  if (engine::Node* root = level ? level->Root.get() : nullptr) {
    walk_level(root);
    last_saved_text_ = capture_.text(info);
  }
}

void JsonArchiveControl::walk_level(engine::Node* root) {
  capture_.begin(info);
  SetInfo(root);
  capture_.end(info);
}

// ---- file side ----

std::optional<GameInfo> JsonArchiveControl::read_init_archive() {
  auto text = engine::Engine::current().resources().text(InitPath);
  if (!text) {
    report(InitPath, "the initial archive is missing from the text resources");
    return std::nullopt;
  }
  std::string problem;
  auto record = parse_archive_text(*text, &problem);
  if (!record) report(InitPath, "the initial archive cannot be used: " + problem);
  return record;
}

// A folder, a FIFO or a dangling link where the archive belongs would make every
// save fail (or a read wait forever): it is moved aside like a bad archive.
void JsonArchiveControl::set_aside_what_is_not_a_file() {
  if (Path.empty() || !engine::something_else_at(Path)) return;
  // A run that saves nothing changes nothing in the folder; the store's copy is read.
  if (!engine::Engine::current().prefs().saves()) return;
  std::optional<std::string> aside = engine::set_aside(Path);
  // The store's copy, if it keeps one, goes back in its place at the end of the event.
  engine::Engine::current().prefs().write_out_again(kArchiveFileName);
  report(Path, std::string("is not a regular file; ") +
                   (aside ? "kept as " + *aside : "could not be set aside"));
}

void JsonArchiveControl::StartInit() {
  set_aside_what_is_not_a_file();
  if (!archive_exists()) InitJson();
  LoadJson();
  LoadInitJson();
  // A version that holds nothing differs from the empty string, on purpose.
  if (info.SaveVersion != initInfo.SaveVersion) InitJson();
}

void JsonArchiveControl::InitJson() {
  std::optional<GameInfo> record = read_init_archive();
  if (!record) return;  // logged; the archive file stays as it is
  record->OpenNum = info.OpenNum;
  write_archive(*record);
}

void JsonArchiveControl::LoadJson() { try_load_json(); }

bool JsonArchiveControl::try_load_json() {
  set_aside_what_is_not_a_file();
  if (!archive_exists()) SaveJson();
  std::string problem;
  std::optional<std::string> text = read_archive_text(&problem);
  std::optional<GameInfo> record;
  if (text) {
    record = parse_archive_text(*text, &problem);
  }
  if (record) {
    info = std::move(*record);
    return true;
  }
  // Keep the bad file for whoever wants to look at it, and play on with the
  // scene as it was loaded; the next press writes a good archive.
  const bool on_disk = engine::file_exists(Path);
  std::optional<std::string> aside = set_archive_aside();
  if (on_disk) {
    const bool may_move = engine::Engine::current().prefs().saves();
    problem += aside ? "; kept as " + *aside
                     : may_move ? std::string("; could not be set aside")
                                : std::string("; left in place, since nothing is saved now");
  }
  report(Path, problem);
  return false;
}

void JsonArchiveControl::LoadInitJson() {
  if (std::optional<GameInfo> record = read_init_archive()) initInfo = std::move(*record);
}

void JsonArchiveControl::SaveJson() {
  if (Path.empty()) {
    engine::log_error("JsonArchiveControl: SaveJson before the node was created; nothing written");
    return;
  }
  write_archive(info);
}

// ---- capture side ----

void JsonArchiveControl::SaveLevelInfo() { capture(/*even_if_unchanged=*/true); }

void JsonArchiveControl::capture(bool even_if_unchanged) {
  if (LevelControl* level = LevelControl::instance.get()) {
    if (engine::Node* root = level->Root.get()) {
      walk_level(root);
      const std::string& text = capture_.text(info);
      // Outside a press, a level that looks as it did at the last save (or as it
      // was put back) has nothing to save: no archive where there was none.
      if (!even_if_unchanged && text == last_saved_text_) return;
      last_saved_text_ = text;
      save_archive_text(text);
    } else {
      engine::log_error("LevelControl has no Root; the level is not saved");
    }
  }
  OnProp_save();
}

void JsonArchiveControl::SetInfo(engine::Node* node) {
  if (node) capture_.add(*node);
}

void JsonArchiveControl::OnStart(engine::Node* node) {
  if (!node) return;
  if (auto* button = node->get<engine::Button>()) button->add_listener(this, "SaveLevelInfo");
  for (const auto& child : node->children()) OnStart(child.get());
}

// ---- inventory steps ----

namespace {

// The item at index i, or null with one error line when the list is broken there.
Props_button* item_at(const std::vector<engine::Ref<engine::Node>>& props, std::size_t i,
                      const char* owner) {
  engine::Node* n = props[i].get();
  Props_button* item = n ? n->get<Props_button>() : nullptr;
  if (!item) {
    engine::log_error(std::string(owner) + ": props[" + std::to_string(i) +
                      "] is not an inventory item; its records are left alone");
  }
  return item;
}

}  // namespace

// Items stored as in the bar go back into it before the buttons are hooked, so
// the bar exists when the level restorer applies the item records.
void JsonArchiveControl::reshow_stored_items() {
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

// Every item in the bar or out of play gets its records rewritten; the store
// commits them with the rest of the press in one transaction.
void JsonArchiveControl::OnProp_save() {
  engine::Prefs& prefs = engine::Engine::current().prefs();
  const engine::Node* bar = prpo.get();
  const engine::Node* holder = dy.get();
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

std::shared_ptr<engine::Texture> stored_item_picture(const std::string& name) {
  if (name.empty()) return nullptr;
  return engine::Engine::current().resources().texture(std::string("mate1/") + name);
}

}  // namespace game
