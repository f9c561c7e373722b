// The archive kept with the preference store, and the file it is written out to.
#include "persistence/archive_store.h"

#include "engine/engine.h"
#include "engine/files.h"
#include "engine/log.h"
#include "persistence/archive_file.h"

namespace game {

namespace {

engine::Prefs& store() { return engine::Engine::current().prefs(); }

// An archive file the store does not know: a save of its own, unless the store
// started afresh after losing the one that file went with.
bool untracked_file_counts() {
  const std::string path = archive_file_path();
  if (!engine::file_exists(path)) return false;
  if (!store().replaced_lost_store()) return true;
  // A copy that does not save leaves the folder as it found it.
  if (!store().saves()) return false;
  const auto aside = engine::set_aside(path);
  engine::log_error(path + ": its preference store was unreadable and started afresh, so the "
                    "archive is not used; " +
                    (aside ? "kept as " + *aside : std::string("could not be set aside")));
  return false;
}

}  // namespace

bool archive_exists() {
  if (store().knows_file(archive_file_name())) return store().kept_file(archive_file_name()).has_value();
  return untracked_file_counts();
}

std::optional<std::string> read_archive_text(std::string* problem) {
  if (store().knows_file(archive_file_name())) {
    auto text = store().kept_file(archive_file_name());
    if (!text && problem) *problem = "there is no archive";
    return text;
  }
  if (!untracked_file_counts()) {
    if (problem) *problem = "there is no archive";
    return std::nullopt;
  }
  auto text = engine::read_file(archive_file_path());
  if (!text && problem) *problem = "cannot be read";
  return text;
}

void save_archive_text(std::string text) { store().keep_file(archive_file_name(), std::move(text)); }

void remove_archive() { store().remove_kept_file(archive_file_name()); }

std::optional<std::string> set_archive_aside() {
  const std::string path = archive_file_path();
  std::optional<std::string> aside;
  // Never while the store does not save (another copy's folder, a folder that
  // takes no write): the file stays, and only this run forgets it.
  if (store().saves() && engine::file_exists(path)) aside = engine::set_aside(path);
  // Removed from the store too, so the next commit does not write it out again.
  remove_archive();
  return aside;
}

}  // namespace game
