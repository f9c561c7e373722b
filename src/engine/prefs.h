// The preference store: typed integers and strings by key on SQLite, and the
// whole files that must be saved with them. Writes are visible at once; they reach
// the disk in one transaction at the end of every event (a click, a frame, a
// pause, the exit), so a crash loses no completed event and never leaves a torn
// store, nor a file of one event beside the values of another.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <variant>

#include "engine/files.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class Prefs {
 public:
  Prefs();
  ~Prefs();  // commits
  Prefs(const Prefs&) = delete;
  Prefs& operator=(const Prefs&) = delete;

  // Opens (creating) the store; "" keeps it in memory only. On a file that is
  // not a readable store the file is set aside, logged, and a new one is started.
  // False (logged) when no file could be used: the store then works in memory.
  // Kept files whose copy beside the store differs from the store's are written
  // out again (a crash came between a commit and its files).
  // The store takes a lock ("<path>.lock") for as long as it stays open: while
  // another store holds it (another copy of the game on the same folder) this
  // one reads what is saved, says so in one line, and never writes the folder.
  // A store that can be read but not written (a read-only folder, a file another
  // program holds, a full disk) is read the same way, and saves once a commit
  // can write it.
  bool open(const std::string& path);

  // Whether commits reach the disk. kNotWritable: the store could not be
  // written (or the last commit failed); the changes stay queued and every
  // commit tries again, so saving resumes by itself. kOtherCopy: another copy
  // of the game owns the folder; nothing is ever written. A store in memory by
  // choice (opened on "") counts as saving: there is nothing it fails to do.
  enum class Saving { kYes, kNotWritable, kOtherCopy };
  Saving saving() const;
  bool saves() const { return saving() == Saving::kYes; }

  // For a data folder that the platform copies whole, file by file, after
  // each commit (the browser's storage, where each page has a copy of its
  // own and no other program opens the store): every commit then folds the
  // store's log into its database and empties the log, and the log's index
  // is kept in memory rather than in a "-shm" file beside the store (64 KB,
  // changed by every commit). What is copied stays the size of the data, not
  // of every commit since the last fold (the log grew by a few KB a press,
  // to megabytes) plus the index. Set before open; off by default.
  void set_folder_copied_whole(bool whole) { copied_whole_ = whole; }

  // The store's size up to which opening it checks every index against its
  // table as well (SQLite's integrity check, on top of the quick check). A
  // store that fails the full check but whose table reads whole is set aside
  // and rebuilt from what it holds. Tests set 0 to leave damage for a commit.
  static constexpr std::int64_t kFullCheckLimit = 256 * 1024;
  void set_full_check_limit(std::int64_t bytes) { full_check_limit_ = bytes; }

  // A key holds one kind at a time: the integer read of a string key gives 0,
  // the string read of an integer key gives "". A stored integer that is not a
  // 32-bit one (written by something else) is read as a string of its text.
  int get_int(const std::string& key) const;         // absent: 0
  std::string get_string(const std::string& key) const;  // absent: ""
  void set_int(const std::string& key, int value);
  void set_string(const std::string& key, const std::string& value);
  bool has_key(const std::string& key) const;
  void remove(const std::string& key);
  void clear();

  // Writes what changed since the last commit in one transaction; nothing when
  // nothing changed. On failure the changes stay queued for the next commit and
  // one error line is logged (once per run of failed commits).
  // A commit that fails because the file is damaged sets the file aside (and
  // the kept files beside it) and writes a new store from the values and files
  // held in memory, in the same commit; one line says so.
  bool commit();
  bool dirty() const { return !pending_.empty() || !pending_files_.empty(); }

  // Kept files: whole files saved in the same commit as the values, and written
  // out beside the store (same folder, `name` as given) after every commit that
  // changed them. The store's copy is the one that counts: it is read back from
  // the store, and a copy on disk that a crash left behind is replaced when the
  // store opens. A store in memory only writes the files out at each commit.
  void keep_file(const std::string& name, std::string text);
  void remove_kept_file(const std::string& name);
  // The store's text of a kept file; nothing when removed or never kept.
  std::optional<std::string> kept_file(const std::string& name) const;
  // The copy on disk went away (moved aside): the next commit writes it out again.
  void write_out_again(const std::string& name) {
    if (files_.count(name)) unwritten_files_.insert(name);
  }
  // True once the store has kept (or removed) a file of that name.
  bool knows_file(const std::string& name) const { return files_.count(name) > 0; }
  // True when this store replaced one that could not be read: the files beside
  // it that it does not know belonged to the lost store and say nothing now.
  bool replaced_lost_store() const { return replaced_lost_store_; }
  // Where the kept files are written out; "" for a store without a folder.
  const std::string& folder() const { return folder_; }

  using Value = std::variant<int, std::string>;
  const std::map<std::string, Value>& values() const { return values_; }

 private:
  enum class Connect { kOpened, kUnreadable, kFailed };
  // A connection for writing. `load` reads the values and files into the
  // cache; without it the store only has to prove it is ours (a store read
  // while it could not be written, taken up again for writing).
  Connect connect(const std::string& path, std::string* why, bool load);
  // Reads the store without ever writing the file or its folder, then lets go.
  bool read_without_writing(const std::string& path, std::string* why);
  bool load_values(sqlite3* db);
  bool load_files(sqlite3* db);
  // Takes up a store that could not be written: the lock, then a connection.
  bool attach(std::string* why);
  static std::int64_t store_bytes(sqlite3* db);
  // Sets the damaged file aside with its kept files and writes the cache into a
  // new store. False when no new store could be made.
  bool rebuild_from_memory(const std::string& why);
  bool write_pending(std::string* why);
  void fold_log();
  // One of the commit's statements, prepared the first time it is needed and
  // kept until the store closes (a press commits, so it parses no SQL).
  sqlite3_stmt* statement(sqlite3_stmt*& kept, const char* sql);
  void finalize_statements();
  void write_out_files(const std::set<std::string>& names);
  void roll_files_forward();
  void close();

  sqlite3* db_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
  // The values a commit writes go up to kUpsertBatch a statement (one run of
  // its program for each batch, not one for each key): upserts_[k - 1] writes k.
  static constexpr std::size_t kUpsertBatch = 16;
  std::array<sqlite3_stmt*, kUpsertBatch> upserts_{};
  sqlite3_stmt* erase_ = nullptr;
  sqlite3_stmt* keep_ = nullptr;
  sqlite3_stmt* fold_ = nullptr;
  bool failing_ = false;  // the last commit failed (its error is logged)
  std::string path_;      // the store's file; "" in memory by choice
  FileLock lock_;
  bool other_copy_ = false;
  // The cache holds what the file held (or there was no file): queued changes
  // may then be written to it later. A file never read must not get them.
  bool disk_known_ = false;
  std::int64_t full_check_limit_ = kFullCheckLimit;
  std::string damaged_index_;  // what the full check at open found; "" when fine
  int last_error_ = 0;         // the primary code of the last commit's failure
  bool copied_whole_ = false;
  std::map<std::string, Value> values_;
  // key -> new value, or nothing for a removal
  using Change = std::variant<std::monostate, int, std::string>;
  std::map<std::string, Change> pending_;
  // name -> text, or nothing for a removed file; the same for changes not yet committed
  std::map<std::string, std::optional<std::string>> files_;
  std::set<std::string> pending_files_;
  std::set<std::string> unwritten_files_;  // committed, but not yet written out
  std::string folder_;
  bool replaced_lost_store_ = false;
};

}  // namespace engine
