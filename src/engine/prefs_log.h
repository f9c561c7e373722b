// What opening the preference store will drop of the write-ahead log beside it,
// which SQLite does without a word: the frames of the log's current run that no
// whole commit closes (a save cut off by a crash or a power cut, a log cut
// short), or the whole log when its header does not check (a log that is not
// this store's, or a damaged one). Frames of an earlier run, left where the log
// was reused from its start, are folded into the store already and count for
// nothing. Needs the engine's files.
#pragma once

#include <string>

namespace engine {

// "" when the open drops nothing (or there is no log); else what it drops, as
// the end of a log line.
std::string dropped_log(const std::string& wal_path);

}  // namespace engine
