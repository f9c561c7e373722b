// The archive file's read, write and repair, and the initial archive.
#include "persistence/archive_file.h"

#include "engine/engine.h"
#include "engine/files.h"
#include "engine/log.h"
#include "persistence/archive_store.h"

namespace game {

namespace {

// One line of the log for anything wrong with a file: which file, what is wrong.
void report(const std::string& file, const std::string& what) {
  engine::log_error(file + ": " + what);
}

}  // namespace

std::string archive_file_path() {
  return engine::Engine::current().data_folder() + "/" + archive_file_name();
}

// The archive goes into the store with the rest of the event and reaches the
// disk (the store, then the file) when the event ends: never apart from the
// item records written in the same event.
void write_archive(const GameInfo& record) { save_archive_text(to_archive_text(record)); }

std::optional<GameInfo> read_archive(const std::string& path) {
  std::string problem;
  std::optional<std::string> text = read_archive_text(&problem);
  std::optional<GameInfo> record;
  if (text) {
    record = parse_archive_text(*text, &problem);
  }
  if (record) return record;
  // Keep the bad file for whoever wants to look at it; the caller plays on with
  // the scene as it was loaded, and the next press writes a good archive.
  const bool on_disk = engine::file_exists(path);
  std::optional<std::string> aside = set_archive_aside();
  if (on_disk) {
    const bool may_move = engine::Engine::current().prefs().saves();
    problem += aside ? "; kept as " + *aside
                     : may_move ? std::string("; could not be set aside")
                                : std::string("; left in place, since nothing is saved now");
  }
  report(path, problem);
  return std::nullopt;
}

// A folder, a FIFO or a dangling link where the archive belongs would make every
// save fail (or a read wait forever): it is moved aside like a bad archive.
void set_aside_what_is_not_a_file(const std::string& path) {
  if (path.empty() || !engine::something_else_at(path)) return;
  // A run that saves nothing changes nothing in the folder; the store's copy is read.
  if (!engine::Engine::current().prefs().saves()) return;
  std::optional<std::string> aside = engine::set_aside(path);
  // The store's copy, if it keeps one, goes back in its place at the end of the event.
  engine::Engine::current().prefs().write_out_again(archive_file_name());
  report(path, std::string("is not a regular file; ") +
                   (aside ? "kept as " + *aside : "could not be set aside"));
}

std::optional<GameInfo> read_init_archive(const std::string& name) {
  auto text = engine::Engine::current().resources().text(name);
  if (!text) {
    report(name, "the initial archive is missing from the text resources");
    return std::nullopt;
  }
  std::string problem;
  auto record = parse_archive_text(*text, &problem);
  if (!record) report(name, "the initial archive cannot be used: " + problem);
  return record;
}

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

}  // namespace game
