// Where the archive's text lives: in the preference store, committed with the item
// records of the same event, and written out as "ArchiveFile.Json" after each
// commit. Needs the engine's store, files and log.
#pragma once

#include <optional>
#include <string>

namespace game {

// True when there is an archive to restore.
bool archive_exists();
// The archive's text: the store's copy. A store that has never kept one reads
// the file (a save from before the store kept it, or one put there by hand); a
// store that replaced a lost one sets such a file aside instead, since the item
// records it went with are gone. Nothing when there is no archive, or the file
// cannot be read (`problem` says so).
std::optional<std::string> read_archive_text(std::string* problem = nullptr);
// Saves the archive with the rest of the event: durable, with the event's item
// records, when the event ends.
void save_archive_text(std::string text);
// Removes the archive with the rest of the event (a new game).
void remove_archive();
// Moves the archive file aside as "<file>.bad-<n>" and drops the store's copy.
// The new name, or nothing when there was no file or it could not be moved; a
// store that does not save moves nothing (the folder is not this run's to change).
std::optional<std::string> set_archive_aside();

}  // namespace game
