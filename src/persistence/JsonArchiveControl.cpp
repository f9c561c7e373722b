// The archive controller: its fields and operations, each handed to the part
// that does the work. Needs the level restorer's Root.
#include "persistence/JsonArchiveControl.h"

#include "engine/log.h"
#include "persistence/LevelControl.h"
#include "persistence/archive_store.h"
#include "persistence/press_hooks.h"

namespace game {

engine::Ref<JsonArchiveControl> JsonArchiveControl::instance;

void JsonArchiveControl::describe(engine::ClassBuilder<JsonArchiveControl>& b) {
  // Path and InitPath are set when the node is created, so scenes do not set them.
  b.summary("the archive controller: keeps the level's record, saves the level after every press and reads it back")
      .field("room", &JsonArchiveControl::room)
      .note("the room this level is, by its level scene's name; its records and archive are its own, apart from every other room's; \"level\" (the first room, whose keys have no prefix) unless set")
      .field("prpo", &JsonArchiveControl::prpo)
      .note("the inventory bar: an item under it is saved as collected")
      .field("dy", &JsonArchiveControl::dy)
      .note("the out-of-play holder: an item under it is saved as gone")
      .field("props", &JsonArchiveControl::props)
      .note("the level's items, each carrying a `Props_button`; an item's place here is the number its records are kept under")
      .field("info", &JsonArchiveControl::info)
      .note("the archive in memory: the scene's record until LoadJson reads the file, then filled by every capture")
      .field("initInfo", &JsonArchiveControl::initInfo)
      .note("the initial archive as LoadInitJson last parsed it; the scene's record until then")
      .method("StartInit", &JsonArchiveControl::StartInit)
      .note("makes sure the archive exists and loads it; re-creates it from the initial archive when its SaveVersion differs")
      .method("InitJson", &JsonArchiveControl::InitJson)
      .note("writes the initial archive over the archive, keeping the OpenNum of `info`")
      .method("LoadJson", &JsonArchiveControl::LoadJson)
      .note("reads the archive into `info`, writing `info` first when there is none; a broken archive is set aside")
      .method("LoadInitJson", &JsonArchiveControl::LoadInitJson)
      .note("parses the initial archive into `initInfo`")
      .method("SaveJson", &JsonArchiveControl::SaveJson)
      .note("writes `info` as the archive")
      .method("SaveInitJson", &JsonArchiveControl::SaveInitJson)
      .note("does nothing")
      .method("SaveLevelInfo", &JsonArchiveControl::SaveLevelInfo)
      .note("captures the level's tree into `info`, writes the archive, then the items' records; every button under the level's root calls it")
      .method("OnProp_save", &JsonArchiveControl::OnProp_save)
      .note("rewrites the records of every item in the bar or out of play")
      .validate([](const JsonArchiveControl& self, engine::ReadContext& ctx) {
        if (!pref_keys::valid_room(self.room)) {
          ctx.error_at("room", "a room's name is its level scene's: a-z, 0-9 and _ only, not \"" + self.room + "\"");
        }
        check_init_archive(ctx);
        check_items(self.props, ctx);
      });
}

void JsonArchiveControl::awake() {
  instance = this;
  // Before Path: the room decides the file's name. The awakes of the scene's
  // other nodes may come first, but every record is read at a start or later.
  pref_keys::set_active_room(room);
  Path = archive_file_path();
  InitPath = kInitArchiveName;
}

void JsonArchiveControl::on_destroy() {
  // Unless a later level has named its own room already.
  if (!instance || instance.get() == this) pref_keys::set_active_room(pref_keys::kFirstRoom);
}

void JsonArchiveControl::start() {
  reshow_stored_items(props);
  LevelControl* level = LevelControl::instance.get();
  if (!level) {
    engine::log_error("JsonArchiveControl: the scene has no LevelControl, so no button saves the level");
    return;
  }
  OnStart(level->Root.get());
  saver_.watch_routines();
}

void JsonArchiveControl::update() {
  // A capture that finds what the last one found writes nothing: the store skips
  // an unchanged archive and unchanged records.
  if (saver_.routines_stepped()) capture_if_restored();
}

void JsonArchiveControl::on_app_pause(bool paused) {
  // A phone may end an app in the background without a word: save on the way out.
  if (paused) capture_if_restored();
}

void JsonArchiveControl::on_app_quit() { capture_if_restored(); }

void JsonArchiveControl::capture_if_restored() {
  if (saver_.save_if_restored(info)) OnProp_save();
}

void JsonArchiveControl::note_level_restored() { saver_.note_restored(info); }

// ---- file side ----

void JsonArchiveControl::StartInit() {
  set_aside_what_is_not_a_file(Path);
  if (!archive_exists()) InitJson();
  LoadJson();
  LoadInitJson();
  // A version that holds nothing differs from the empty string, on purpose.
  if (info.SaveVersion != initInfo.SaveVersion) InitJson();
}

void JsonArchiveControl::InitJson() {
  std::optional<GameInfo> record = read_init_archive(InitPath);
  if (!record) return;  // logged; the archive file stays as it is
  record->OpenNum = info.OpenNum;
  write_archive(*record);
}

void JsonArchiveControl::LoadJson() { try_load_json(); }

bool JsonArchiveControl::try_load_json() {
  set_aside_what_is_not_a_file(Path);
  if (!archive_exists()) SaveJson();
  std::optional<GameInfo> record = read_archive(Path);
  if (!record) return false;  // set aside and logged; play on with the scene's record
  info = std::move(*record);
  return true;
}

void JsonArchiveControl::LoadInitJson() {
  if (std::optional<GameInfo> record = read_init_archive(InitPath)) initInfo = std::move(*record);
}

void JsonArchiveControl::SaveJson() {
  if (Path.empty()) {
    engine::log_error("JsonArchiveControl: SaveJson before the node was created; nothing written");
    return;
  }
  write_archive(info);
}

// ---- capture side ----

void JsonArchiveControl::SaveLevelInfo() {
  saver_.save(info, /*even_if_unchanged=*/true);
  OnProp_save();
}

void JsonArchiveControl::SetInfo(engine::Node* node) {
  if (node) saver_.add(*node);
}

void JsonArchiveControl::OnStart(engine::Node* node) { hook_presses(node, this, "SaveLevelInfo"); }

// ---- inventory steps ----

void JsonArchiveControl::OnProp_save() { save_item_records(props, prpo.get(), dy.get()); }

}  // namespace game
