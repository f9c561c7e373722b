// The archive as a record on disk: where its file lives, reading it back (and
// setting a broken one aside), writing it, and the shipped initial archive.
// The text itself lives in the store (archive_store.h). Needs the engine's
// files, resources, store and log.
#pragma once

#include <optional>
#include <string>

#include "engine/codec.h"
#include "persistence/GameInfo.h"

namespace game {

// File name of the archive, directly in the app's data folder.
inline constexpr const char* kArchiveFileName = "ArchiveFile.Json";
// Resource name of the shipped initial archive (assets/text/InitArchiveFile.json).
inline constexpr const char* kInitArchiveName = "InitArchiveFile";

// The archive's full path for the running engine: data folder + "/ArchiveFile.Json".
std::string archive_file_path();

// Saves the record with the rest of the event (see save_archive_text).
void write_archive(const GameInfo& record);

// Reads and parses the archive at `path`. When it cannot be read or parsed it is
// set aside, one line is logged, and nothing is given.
std::optional<GameInfo> read_archive(const std::string& path);

// Moves anything but a regular file away from `path`, with one log line.
void set_aside_what_is_not_a_file(const std::string& path);

// Loads and parses the initial archive `name`; logs and gives nothing when it cannot.
std::optional<GameInfo> read_init_archive(const std::string& name);

// check-scene's part: the initial archive a scene relies on is there and parses.
void check_init_archive(engine::ReadContext& ctx);

}  // namespace game
