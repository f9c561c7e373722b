// The archive as a record on disk: where its file lives, reading it back (and
// setting a broken one aside), writing it, and the shipped initial archive.
// The text itself lives in the store (archive_store.h). Needs the engine's
// files, resources, store and log.
#pragma once

#include <optional>
#include <string>

#include "engine/codec.h"
#include "persistence/GameInfo.h"
#include "persistence/PrefKeys.h"

namespace game {

// File name of the first room's archive, directly in the app's data folder.
inline constexpr const char* kArchiveFileName = "ArchiveFile.Json";
// The active room's archive file: kArchiveFileName for the first room, the
// room's name and a dot before it for a later one ("room2.ArchiveFile.Json").
inline std::string archive_file_name() { return pref_keys::in_room(kArchiveFileName); }
// Resource name of the shipped initial archive (assets/text/InitArchiveFile.json).
inline constexpr const char* kInitArchiveName = "InitArchiveFile";

// The active room's archive's full path for the running engine: data folder +
// "/" + archive_file_name().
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
