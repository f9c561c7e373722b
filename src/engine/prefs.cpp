// The preference store on SQLite: a memory cache for reads, queued writes that
// reach the disk in one transaction per commit, and the kept files written out
// after it. Needs SQLite, files and the log.
#include "engine/prefs.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/prefs_log.h"

namespace engine {

namespace {

// Column `kind`: which of the two value columns holds the value.
constexpr int kKindInt = 0;
constexpr int kKindText = 1;

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " kind INTEGER NOT NULL,"
    " int_value INTEGER,"
    " text_value TEXT)";

// Made only once the file has shown it is ours: a file that is not is set aside
// as it was found.
constexpr const char* kFilesSchema =
    // A kept file's text; NULL once it has been removed.
    "CREATE TABLE IF NOT EXISTS files ("
    " name TEXT PRIMARY KEY NOT NULL,"
    " content BLOB);"
    "CREATE TABLE IF NOT EXISTS notes ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " value INTEGER)";

std::string folder_of(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool is_regular_file(const std::string& path, bool* exists) {
  struct stat st {};
  *exists = ::lstat(path.c_str(), &st) == 0;
  return *exists && S_ISREG(st.st_mode);
}

// A path as the path part of a "file:" address: the characters an address
// gives a meaning to are written as %XX.
std::string uri_path(const std::string& path) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  for (const char c : path) {
    if (c == '?' || c == '#' || c == '%' || c == '&' || c == '=' || static_cast<unsigned char>(c) < 0x20) {
      out += '%';
      out += kHex[static_cast<unsigned char>(c) >> 4];
      out += kHex[static_cast<unsigned char>(c) & 0xf];
    } else {
      out += c;
    }
  }
  return out;
}

bool exec(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Finalizes on every path out of a function.
struct Statement {
  sqlite3_stmt* stmt = nullptr;
  Statement(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) stmt = nullptr;
  }
  ~Statement() { sqlite3_finalize(stmt); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  explicit operator bool() const { return stmt != nullptr; }
};

// Writes `rows` values, each a new row or an update in place of its key's row
// (not a delete and an insert).
std::string upsert_sql(std::size_t rows) {
  std::string sql = "INSERT INTO prefs (key, kind, int_value, text_value) VALUES ";
  for (std::size_t r = 0; r < rows; ++r) sql += r == 0 ? "(?, ?, ?, ?)" : ", (?, ?, ?, ?)";
  sql += " ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, int_value = excluded.int_value, "
         "text_value = excluded.text_value";
  return sql;
}

std::string text_column(sqlite3_stmt* stmt, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
  const int bytes = sqlite3_column_bytes(stmt, column);
  return text ? std::string(text, static_cast<std::size_t>(bytes)) : std::string();
}

}  // namespace

Prefs::Prefs() = default;

Prefs::~Prefs() {
  commit();
  close();
}

void Prefs::close() {
  finalize_statements();
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

sqlite3_stmt* Prefs::statement(sqlite3_stmt*& kept, const char* sql) {
  if (!kept && sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &kept, nullptr) != SQLITE_OK) {
    sqlite3_finalize(kept);
    kept = nullptr;
  }
  return kept;
}

void Prefs::finalize_statements() {
  for (sqlite3_stmt** kept : {&begin_, &commit_, &rollback_, &erase_, &keep_, &fold_}) {
    sqlite3_finalize(*kept);
    *kept = nullptr;
  }
  for (sqlite3_stmt*& kept : upserts_) {
    sqlite3_finalize(kept);
    kept = nullptr;
  }
}

bool Prefs::open(const std::string& path) {
  // Whatever the earlier store still owed its file goes there first.
  commit();
  close();
  lock_.release();
  values_.clear();
  pending_.clear();
  files_.clear();
  pending_files_.clear();
  unwritten_files_.clear();
  replaced_lost_store_ = false;
  failing_ = false;
  other_copy_ = false;
  disk_known_ = false;
  path_ = path;
  folder_ = path.empty() ? std::string() : folder_of(path);
  if (path.empty()) return true;

  std::string why;
  // A folder the platform copies whole has one page of its own on it: no other
  // copy can come, and a lock file would only be copied along.
  if (!copied_whole_ && lock_.take(path + ".lock") == FileLock::State::kHeldElsewhere) {
    other_copy_ = true;
    const bool read = read_without_writing(path, &why);
    log_error("another copy of the game is using " + folder_ + "; this one shows " +
              (read ? std::string("the saved game") : "a new game (" + why + ")") +
              " and saves nothing");
    return read;
  }
  // The open drops what of the log no whole commit closes; the player's last
  // presses may be in it, so it is said.
  if (const std::string dropped = dropped_log(path + "-wal"); !dropped.empty()) {
    log_error("the preference store's log " + path + "-wal: " + dropped);
  }
  Connect result = connect(path, &why, /*load=*/true);
  if (result == Connect::kOpened) return true;
  if (result == Connect::kUnreadable) {
    // Not a store we can read (another kind of file, or a damaged one): keep it
    // for a look later and start afresh rather than lose every future write.
    const auto aside = set_aside(path);
    log_error("preference store " + path + " is unreadable (" + why + "); " +
              (aside ? "moved it to " + *aside + " and started a new one"
                     : std::string("could not move it aside")));
    if (!aside) {
      failing_ = true;  // said
      return false;
    }
    // Its journals belong to the old file and must never be played into the new one.
    remove_file(path + "-journal");
    remove_file(path + "-wal");
    remove_file(path + "-shm");
    result = connect(path, &why, /*load=*/true);
    if (result == Connect::kOpened) {
      // The files the lost store kept are still beside it; this store must not
      // take them for its own (the game's archive would meet item records of none).
      replaced_lost_store_ = true;
      exec(db_, "INSERT OR REPLACE INTO notes (key, value) VALUES ('replaced_lost_store', 1)");
      return true;
    }
  } else {
    bool exists = false;
    is_regular_file(path, &exists);
    std::string read_why;
    if (exists && read_without_writing(path, &read_why)) {
      // The saved game is shown; what is played is kept until the file takes it.
      log_error("cannot write the preference store " + path + " (" + why +
                "); showing what it holds, and nothing is saved until it can be written");
      failing_ = true;
      return true;
    }
    // Nothing there to lose: a store made there later may take every change.
    disk_known_ = !exists;
  }
  log_error("cannot open the preference store " + path + " (" + why +
            "); preferences are kept in memory" +
            (disk_known_ ? " until it can be written" : " only"));
  failing_ = true;
  return false;
}

Prefs::Saving Prefs::saving() const {
  if (path_.empty()) return Saving::kYes;
  if (other_copy_) return Saving::kOtherCopy;
  if (!db_ || failing_) return Saving::kNotWritable;
  return Saving::kYes;
}

bool Prefs::attach(std::string* why) {
  if (!copied_whole_ && !lock_.held()) {
    const FileLock::State lock = lock_.take(path_ + ".lock");
    if (lock == FileLock::State::kHeldElsewhere) {
      // Another copy came while this one could not write: that copy saves now,
      // and what this one played must not be mixed into its save.
      other_copy_ = true;
      log_error("another copy of the game now uses " + folder_ + "; this one saves nothing");
      return false;
    }
    if (lock != FileLock::State::kHeld) {
      *why = "cannot make " + path_ + ".lock";
      return false;
    }
  }
  return connect(path_, why, /*load=*/false) == Connect::kOpened;
}

bool Prefs::load_values(sqlite3* db) {
  Statement select(db, "SELECT key, kind, int_value, text_value FROM prefs");
  if (!select) return false;
  int rc = SQLITE_OK;
  while ((rc = sqlite3_step(select.stmt)) == SQLITE_ROW) {
    const std::string key = text_column(select.stmt, 0);
    if (sqlite3_column_int(select.stmt, 1) == kKindText) {
      values_[key] = text_column(select.stmt, 3);
      continue;
    }
    // An integer that is no 32-bit one (too large, or text in its column) is
    // read as its text: a reader of integers then finds a key of the other
    // kind, which it can tell from a 0, where cutting it down would be a 0.
    const sqlite3_int64 value = sqlite3_column_int64(select.stmt, 2);
    if (sqlite3_column_type(select.stmt, 2) == SQLITE_INTEGER && value >= INT32_MIN && value <= INT32_MAX) {
      values_[key] = static_cast<int>(value);
    } else {
      values_[key] = text_column(select.stmt, 2);
    }
  }
  return rc == SQLITE_DONE;
}

bool Prefs::load_files(sqlite3* db) {
  Statement files(db, "SELECT name, content FROM files");
  if (!files) return false;
  int rc = SQLITE_OK;
  while ((rc = sqlite3_step(files.stmt)) == SQLITE_ROW) {
    const std::string name = text_column(files.stmt, 0);
    if (sqlite3_column_type(files.stmt, 1) == SQLITE_NULL) {
      files_[name] = std::nullopt;
    } else {
      const auto* data = static_cast<const char*>(sqlite3_column_blob(files.stmt, 1));
      const int bytes = sqlite3_column_bytes(files.stmt, 1);
      files_[name] = data ? std::string(data, static_cast<std::size_t>(bytes)) : std::string();
    }
  }
  if (rc != SQLITE_DONE) return false;
  Statement note(db, "SELECT value FROM notes WHERE key = 'replaced_lost_store'");
  if (!note) return false;
  replaced_lost_store_ = sqlite3_step(note.stmt) == SQLITE_ROW && sqlite3_column_int(note.stmt, 0) != 0;
  return true;
}

bool Prefs::read_without_writing(const std::string& path, std::string* why) {
  values_.clear();
  files_.clear();
  // A read-only connection still makes the log's index beside a store in
  // write-ahead mode when it can; in a folder that takes no file at all, the
  // file is read as it stands (no one can be writing it there).
  const std::string uri = "file:" + uri_path(path);
  const std::string plain = uri + "?mode=ro";
  const std::string immutable = uri + "?mode=ro&immutable=1";
  for (const std::string* name : {&plain, &immutable}) {
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(name->c_str(), &db, flags, nullptr) != SQLITE_OK) {
      *why = db ? sqlite3_errmsg(db) : "out of memory";
      sqlite3_close_v2(db);
      continue;
    }
    std::set<std::string> tables;
    {
      Statement list(db, "SELECT name FROM sqlite_master WHERE type = 'table'");
      int rc = list ? SQLITE_OK : SQLITE_ERROR;
      while (list && (rc = sqlite3_step(list.stmt)) == SQLITE_ROW) tables.insert(text_column(list.stmt, 0));
      if (rc != SQLITE_DONE) {
        *why = sqlite3_errmsg(db);
        sqlite3_close_v2(db);
        continue;
      }
    }
    bool ok = true;
    {
      Statement check(db, "PRAGMA quick_check");
      ok = check && sqlite3_step(check.stmt) == SQLITE_ROW && text_column(check.stmt, 0) == "ok";
    }
    ok = ok && tables.count("prefs") && load_values(db);
    if (ok && tables.count("files") && tables.count("notes")) ok = load_files(db);
    if (!ok) {
      *why = std::string("unreadable: ") + sqlite3_errmsg(db);
      values_.clear();
      files_.clear();
      sqlite3_close_v2(db);
      return false;
    }
    sqlite3_close_v2(db);
    disk_known_ = true;
    return true;
  }
  return false;
}

Prefs::Connect Prefs::connect(const std::string& path, std::string* why, bool load) {
  sqlite3* db = nullptr;
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    *why = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close_v2(db);
    return Connect::kFailed;
  }
  // Only a file that is not a database, a damaged one, or one whose table is not
  // ours counts as unreadable; a busy or failing disk leaves the file alone.
  auto fail = [&](bool schema_step) {
    const int code = sqlite3_errcode(db);
    *why = sqlite3_errmsg(db);
    sqlite3_close_v2(db);
    if (load) values_.clear();
    if (load) files_.clear();
    const bool unreadable = code == SQLITE_NOTADB || code == SQLITE_CORRUPT ||
                            (schema_step && code == SQLITE_ERROR);
    return unreadable ? Connect::kUnreadable : Connect::kFailed;
  };
  // A file without write permission opens for reading only, without a word.
  if (sqlite3_db_readonly(db, "main") == 1) {
    *why = "the file is read-only";
    sqlite3_close_v2(db);
    return Connect::kFailed;
  }
  // A write-ahead log with full sync: a commit is on disk when COMMIT returns
  // (one flush of the log, where a rollback journal needs three or four), and a
  // crash in the middle leaves the commit out the next time the store opens. No
  // busy wait: a store held by someone else fails the commit at once, and the
  // changes stay queued for the next event.
  // A store alone on its copy of the folder holds it in exclusive mode, set
  // before the first read, which keeps the log's index in memory. An index
  // file left by an earlier run says nothing the log does not (it is rebuilt
  // from the log when missing) and would be copied with the folder forever.
  if (copied_whole_) {
    remove_file(path + "-shm");
    if (!exec(db, "PRAGMA locking_mode=EXCLUSIVE")) return fail(false);
  }
  if (!exec(db, "PRAGMA synchronous=FULL")) return fail(false);
  {
    Statement check(db, "PRAGMA quick_check");
    if (!check) return fail(false);
    const int rc = sqlite3_step(check.stmt);
    if (rc != SQLITE_ROW) return fail(false);
    const std::string verdict = text_column(check.stmt, 0);
    if (verdict != "ok") {
      *why = "damaged: " + verdict;
      sqlite3_finalize(check.stmt);
      check.stmt = nullptr;
      sqlite3_close_v2(db);
      return Connect::kUnreadable;
    }
  }
  // The quick check reads every page but not whether each index matches its
  // table: a store with one wrong byte in an index passes it, and then fails
  // every commit that touches the index. The full check costs about as much
  // again per page; on a store small enough for it to stay within a frame it
  // runs too, and a store whose table still reads whole is rebuilt from it.
  damaged_index_.clear();
  if (load && store_bytes(db) <= full_check_limit_) {
    Statement check(db, "PRAGMA integrity_check(1)");
    if (!check || sqlite3_step(check.stmt) != SQLITE_ROW) return fail(false);
    const std::string verdict = text_column(check.stmt, 0);
    if (verdict != "ok") damaged_index_ = verdict;
  }
  // A table of that name that is not ours makes the file someone else's; it
  // is set aside as it was found, before the log's mode changes its header.
  {
    Statement ours(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'prefs'");
    if (!ours || sqlite3_step(ours.stmt) != SQLITE_ROW) return fail(false);
    if (sqlite3_column_int(ours.stmt, 0) > 0) {
      Statement columns(db, "SELECT key, kind, int_value, text_value FROM prefs LIMIT 0");
      if (!columns) return fail(true);
    }
  }
  // The log from the first transaction on: a new store's tables are made in
  // it, not in a rollback journal deleted with no flush of the folder. A mode
  // that did not change (no log can be made beside the file) is a store that
  // cannot be written.
  {
    Statement mode(db, "PRAGMA journal_mode=WAL");
    if (!mode) return fail(false);
    if (sqlite3_step(mode.stmt) != SQLITE_ROW) return fail(false);
    if (text_column(mode.stmt, 0) != "wal") {
      *why = "cannot keep a log beside it";
      sqlite3_finalize(mode.stmt);
      mode.stmt = nullptr;
      sqlite3_close_v2(db);
      return Connect::kFailed;
    }
  }
  if (!exec(db, kSchema)) return fail(true);
  if (load && !load_values(db)) return fail(true);
  if (!exec(db, kFilesSchema)) return fail(true);
  if (load && !load_files(db)) return fail(true);
  if (!load) {
    // The store proves it is ours before anything queued goes into it.
    Statement probe(db, "SELECT key FROM prefs LIMIT 1");
    if (!probe) return fail(true);
    const int rc = sqlite3_step(probe.stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return fail(true);
  }
  db_ = db;
  disk_known_ = true;
  if (!damaged_index_.empty()) {
    // What the table holds is whole; the file around it is not to be trusted.
    if (!rebuild_from_memory("damaged: " + damaged_index_)) return Connect::kUnreadable;
    return Connect::kOpened;
  }
  if (load) roll_files_forward();
  return Connect::kOpened;
}

// The file's size in bytes, as the store itself counts it.
std::int64_t Prefs::store_bytes(sqlite3* db) {
  std::int64_t pages = 0;
  std::int64_t page_size = 0;
  {
    Statement count(db, "PRAGMA page_count");
    if (count && sqlite3_step(count.stmt) == SQLITE_ROW) pages = sqlite3_column_int64(count.stmt, 0);
  }
  {
    Statement size(db, "PRAGMA page_size");
    if (size && sqlite3_step(size.stmt) == SQLITE_ROW) page_size = sqlite3_column_int64(size.stmt, 0);
  }
  return pages * page_size;
}

bool Prefs::rebuild_from_memory(const std::string& why) {
  close();
  const std::string path = path_;
  const auto aside = set_aside(path);
  if (!aside) {
    log_error("preference store " + path + " is " + why + " and cannot be moved aside; nothing is saved");
    failing_ = true;
    return false;
  }
  remove_file(path + "-journal");
  remove_file(path + "-wal");
  remove_file(path + "-shm");
  // The files written out beside it came from the damaged store: they go with it,
  // and the new store writes its own out.
  std::string moved;
  for (const auto& [name, text] : files_) {
    if (!file_exists(folder_ + "/" + name)) continue;
    if (const auto file_aside = set_aside(folder_ + "/" + name)) moved += ", " + name + " to " + *file_aside;
  }
  std::string connect_why;
  if (connect(path, &connect_why, /*load=*/false) != Connect::kOpened) {
    log_error("preference store " + path + " is " + why + "; moved it to " + *aside + moved +
              ", but cannot make a new one (" + connect_why + "); nothing is saved");
    failing_ = true;
    return false;
  }
  // Everything the game holds goes into the new store, as one commit.
  pending_.clear();
  for (const auto& [key, value] : values_) {
    if (const int* number = std::get_if<int>(&value)) {
      pending_[key] = *number;
    } else {
      pending_[key] = std::get<std::string>(value);
    }
  }
  pending_files_.clear();
  for (const auto& [name, text] : files_) pending_files_.insert(name);
  if (replaced_lost_store_) exec(db_, "INSERT OR REPLACE INTO notes (key, value) VALUES ('replaced_lost_store', 1)");
  std::string write_why;
  const std::set<std::string> written = pending_files_;
  if (!write_pending(&write_why)) {
    log_error("preference store " + path + " is " + why + "; moved it to " + *aside + moved +
              ", but the new one did not take the game's state (" + write_why + ")");
    failing_ = true;
    return true;  // queued: the next commit tries again
  }
  pending_.clear();
  pending_files_.clear();
  unwritten_files_.clear();
  write_out_files(written);
  log_error("preference store " + path + " is " + why + "; moved it to " + *aside + moved +
            " and made a new one from the game's state in memory");
  return true;
}

// A crash between a commit and the writing out of its files leaves the files of
// an earlier event on disk (or none): the store's copy is written out again.
void Prefs::roll_files_forward() {
  std::set<std::string> stale;
  for (const auto& [name, text] : files_) {
    const std::string path = folder_ + "/" + name;
    bool exists = false;
    const bool regular = is_regular_file(path, &exists);
    if (!text) {
      if (exists) stale.insert(name);
      continue;
    }
    if (regular) {
      const std::optional<std::string> on_disk = read_file(path);
      if (on_disk && *on_disk == *text) continue;
    }
    stale.insert(name);
  }
  write_out_files(stale);
}

void Prefs::write_out_files(const std::set<std::string>& names) {
  if (folder_.empty()) return;
  for (const std::string& name : names) {
    const auto it = files_.find(name);
    if (it == files_.end()) continue;
    const std::string path = folder_ + "/" + name;
    std::string error;
    bool ok = true;
    bool exists = false;
    const bool regular = is_regular_file(path, &exists);
    if (exists && !regular) {
      // Something that is not a file holds the name (a folder, a pipe): keep it
      // for a look and put the file in its place.
      const auto aside = set_aside(path);
      log_error(path + " is not a regular file; " +
                (aside ? "moved it to " + *aside : std::string("could not move it aside")));
    }
    if (it->second) {
      // No flush of its own: the store's commit made the text durable, and the
      // next open writes the file out again if this write did not reach the disk.
      ok = replace_file(path, *it->second, &error);
    } else {
      ok = remove_file(path);
      if (!ok) error = "cannot remove it";
    }
    if (ok) {
      unwritten_files_.erase(name);
      continue;
    }
    if (!unwritten_files_.count(name)) {
      log_error("cannot write out " + path + " (" + error +
                "); the store keeps it and writes it out at the next commit or launch");
    }
    unwritten_files_.insert(name);
  }
}

void Prefs::keep_file(const std::string& name, std::string text) {
  auto it = files_.find(name);
  if (it != files_.end() && it->second == text) return;
  files_[name] = std::move(text);
  pending_files_.insert(name);
}

void Prefs::remove_kept_file(const std::string& name) {
  auto it = files_.find(name);
  if (it != files_.end() && !it->second) return;
  files_[name] = std::nullopt;
  pending_files_.insert(name);
}

std::optional<std::string> Prefs::kept_file(const std::string& name) const {
  const auto it = files_.find(name);
  if (it == files_.end()) return std::nullopt;
  return it->second;
}

int Prefs::get_int(const std::string& key) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return 0;
  const int* value = std::get_if<int>(&it->second);
  return value ? *value : 0;
}

std::string Prefs::get_string(const std::string& key) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return {};
  const std::string* value = std::get_if<std::string>(&it->second);
  return value ? *value : std::string();
}

void Prefs::set_int(const std::string& key, int value) {
  const auto it = values_.lower_bound(key);
  const bool known = it != values_.end() && it->first == key;
  // Rewriting what is already there changes nothing and costs no disk write: the
  // game rewrites every item's records on every press.
  if (known && it->second == Value(value)) return;
  if (known) {
    it->second = value;
  } else {
    values_.emplace_hint(it, key, value);
  }
  pending_[key] = value;
}

void Prefs::set_string(const std::string& key, const std::string& value) {
  const auto it = values_.lower_bound(key);
  const bool known = it != values_.end() && it->first == key;
  if (known) {
    if (const std::string* held = std::get_if<std::string>(&it->second); held && *held == value) return;
    it->second = value;
  } else {
    values_.emplace_hint(it, key, value);
  }
  pending_[key] = value;
}

bool Prefs::has_key(const std::string& key) const { return values_.count(key) > 0; }

void Prefs::remove(const std::string& key) {
  if (values_.erase(key) == 0) return;
  pending_[key] = std::monostate{};
}

void Prefs::clear() {
  for (const auto& [key, value] : values_) pending_[key] = std::monostate{};
  values_.clear();
}

bool Prefs::commit() {
  if (pending_.empty() && pending_files_.empty()) {
    if (!unwritten_files_.empty() && db_) write_out_files(std::set<std::string>(unwritten_files_));
    return true;
  }
  if (path_.empty()) {
    // Memory only by choice: the cache is all there is.
    pending_.clear();
    pending_files_.clear();
    return true;
  }
  std::string why;
  // A store that could not be written is tried again at every commit; one
  // never read, or another copy's, is never written.
  if (!db_ && (other_copy_ || !disk_known_ || !attach(&why))) {
    if (!failing_ && !other_copy_) {
      log_error("cannot save preferences (" + why + "); " + std::to_string(pending_.size()) +
                " changes kept for the next try");
    }
    failing_ = true;
    return false;
  }
  std::set<std::string> written = std::move(pending_files_);
  written.insert(unwritten_files_.begin(), unwritten_files_.end());
  pending_files_ = written;  // for write_pending; put back below on failure
  if (write_pending(&why)) {
    pending_.clear();
    pending_files_.clear();
    if (failing_) log_info("the preference store " + path_ + " takes commits again; saving resumes");
    failing_ = false;
    if (copied_whole_) fold_log();
    write_out_files(written);
    return true;
  }
  if (last_error_ == SQLITE_CORRUPT || last_error_ == SQLITE_NOTADB) {
    // A store that fails as damaged fails every commit from now on: the state
    // the game holds (every value, every kept file, this event's included) is
    // whole, and goes into a new store in this same event.
    pending_files_ = written;
    if (rebuild_from_memory("damaged (" + why + ")") && !dirty()) {
      failing_ = false;
      return true;
    }
  }
  // Once per run of failures: the engine commits after every event, and one
  // line a frame would bury everything else in the log.
  if (!failing_) {
    log_error("cannot save preferences (" + why + "); " +
              std::to_string(pending_.size()) + " changes kept for the next try");
  }
  failing_ = true;
  return false;
}

// The commit is in the log already: a fold that does not happen (a reader
// holds the log) leaves it there, whole, for the next commit's fold.
void Prefs::fold_log() {
  if (sqlite3_stmt* fold = statement(fold_, "PRAGMA wal_checkpoint(TRUNCATE)")) {
    while (sqlite3_step(fold) == SQLITE_ROW) {
    }
    sqlite3_reset(fold);
  }
}

bool Prefs::write_pending(std::string* why) {
  // Steps a statement once, ready for its next use; the error, if any, is the
  // store's latest until the next call.
  last_error_ = SQLITE_OK;
  auto run = [&](sqlite3_stmt* stmt) {
    if (!stmt) return false;
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE) {
      *why = sqlite3_errmsg(db_);
      last_error_ = rc & 0xff;
    }
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc == SQLITE_DONE;
  };
  sqlite3_stmt* begin = statement(begin_, "BEGIN IMMEDIATE");
  if (!run(begin)) {
    if (!begin) *why = sqlite3_errmsg(db_);
    return false;
  }
  // The first error is the one reported; a rollback that finds the
  // transaction already undone (a failed COMMIT may do that) says nothing.
  auto fail = [&]() {
    if (why->empty()) *why = sqlite3_errmsg(db_);
    if (sqlite3_stmt* rollback = statement(rollback_, "ROLLBACK")) {
      sqlite3_step(rollback);
      sqlite3_reset(rollback);
    } else {
      exec(db_, "ROLLBACK");
    }
    return false;
  };
  why->clear();
  sqlite3_stmt* erase = statement(erase_, "DELETE FROM prefs WHERE key = ?1");
  if (!erase) return fail();
  std::vector<const std::pair<const std::string, Change>*> values;
  values.reserve(pending_.size());
  for (const auto& entry : pending_) {
    if (!std::holds_alternative<std::monostate>(entry.second)) {
      values.push_back(&entry);
      continue;
    }
    sqlite3_bind_text(erase, 1, entry.first.data(), static_cast<int>(entry.first.size()),
                      SQLITE_STATIC);
    if (!run(erase)) return fail();
  }
  for (std::size_t at = 0; at < values.size(); at += kUpsertBatch) {
    const std::size_t rows = std::min(kUpsertBatch, values.size() - at);
    sqlite3_stmt*& kept = upserts_[rows - 1];
    sqlite3_stmt* upsert = kept ? kept : statement(kept, upsert_sql(rows).c_str());
    if (!upsert) return fail();
    for (std::size_t r = 0; r < rows; ++r) {
      const auto& [key, change] = *values[at + r];
      const int first = static_cast<int>(r) * 4 + 1;
      sqlite3_bind_text(upsert, first, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      if (const int* value = std::get_if<int>(&change)) {
        sqlite3_bind_int(upsert, first + 1, kKindInt);
        sqlite3_bind_int(upsert, first + 2, *value);
        sqlite3_bind_null(upsert, first + 3);
      } else {
        const auto& text = std::get<std::string>(change);
        sqlite3_bind_int(upsert, first + 1, kKindText);
        sqlite3_bind_null(upsert, first + 2);
        sqlite3_bind_text(upsert, first + 3, text.data(), static_cast<int>(text.size()),
                          SQLITE_STATIC);
      }
    }
    if (!run(upsert)) return fail();
  }
  sqlite3_stmt* keep = statement(keep_,
                                 "INSERT INTO files (name, content) VALUES (?1, ?2) "
                                 "ON CONFLICT (name) DO UPDATE SET content = excluded.content");
  if (!keep) return fail();
  for (const std::string& name : pending_files_) {
    const auto it = files_.find(name);
    if (it == files_.end()) continue;
    sqlite3_bind_text(keep, 1, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
    if (it->second) {
      sqlite3_bind_blob(keep, 2, it->second->data(), static_cast<int>(it->second->size()),
                        SQLITE_STATIC);
    } else {
      sqlite3_bind_null(keep, 2);
    }
    if (!run(keep)) return fail();
  }
  if (!run(statement(commit_, "COMMIT"))) return fail();
  return true;
}

}  // namespace engine
