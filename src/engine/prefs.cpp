// The preference store on SQLite: a memory cache for reads, queued writes that
// reach the disk in one transaction per commit. Needs SQLite, files and the log.
#include "engine/prefs.h"

#include <sqlite3.h>

#include "engine/files.h"
#include "engine/log.h"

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
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

bool Prefs::open(const std::string& path) {
  // Whatever the earlier store still owed its file goes there first.
  commit();
  close();
  values_.clear();
  pending_.clear();
  failing_ = false;
  if (path.empty()) return true;

  std::string why;
  Connect result = connect(path, &why);
  if (result == Connect::kOpened) return true;
  if (result == Connect::kUnreadable) {
    // Not a store we can read (another kind of file, or a damaged one): keep it
    // for a look later and start afresh rather than lose every future write.
    const auto aside = set_aside(path);
    log_error("preference store " + path + " is unreadable (" + why + "); " +
              (aside ? "moved it to " + *aside + " and started a new one"
                     : std::string("could not move it aside")));
    if (!aside) return false;
    // Its journal belongs to the old file and must never be played into the new one.
    remove_file(path + "-journal");
    result = connect(path, &why);
    if (result == Connect::kOpened) return true;
  }
  log_error("cannot open the preference store " + path + " (" + why +
            "); preferences are kept in memory only");
  return false;
}

Prefs::Connect Prefs::connect(const std::string& path, std::string* why) {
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
    values_.clear();
    const bool unreadable = code == SQLITE_NOTADB || code == SQLITE_CORRUPT ||
                            (schema_step && code == SQLITE_ERROR);
    return unreadable ? Connect::kUnreadable : Connect::kFailed;
  };
  // A rollback journal with full sync: a commit is on disk when COMMIT returns,
  // and a crash in the middle is rolled back by the next open. No busy wait: a
  // store held by someone else fails the commit at once, and the changes stay
  // queued for the next event.
  if (!exec(db, "PRAGMA journal_mode=DELETE") || !exec(db, "PRAGMA synchronous=FULL")) {
    return fail(false);
  }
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
  if (!exec(db, kSchema)) return fail(true);
  Statement select(db, "SELECT key, kind, int_value, text_value FROM prefs");
  if (!select) return fail(true);
  int rc = SQLITE_OK;
  while ((rc = sqlite3_step(select.stmt)) == SQLITE_ROW) {
    const std::string key = text_column(select.stmt, 0);
    if (sqlite3_column_int(select.stmt, 1) == kKindText) {
      values_[key] = text_column(select.stmt, 3);
    } else {
      values_[key] = sqlite3_column_int(select.stmt, 2);
    }
  }
  if (rc != SQLITE_DONE) return fail(true);
  db_ = db;
  return Connect::kOpened;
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
  const auto it = values_.find(key);
  // Rewriting what is already there changes nothing and costs no disk write: the
  // game rewrites every item's records on every press.
  if (it != values_.end() && it->second == Value(value)) return;
  values_[key] = value;
  pending_[key] = value;
}

void Prefs::set_string(const std::string& key, const std::string& value) {
  const auto it = values_.find(key);
  if (it != values_.end() && it->second == Value(value)) return;
  values_[key] = value;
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
  if (pending_.empty()) return true;
  if (!db_) {
    pending_.clear();  // memory only: the cache is all there is
    return true;
  }
  std::string why;
  if (write_pending(&why)) {
    pending_.clear();
    failing_ = false;
    return true;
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

bool Prefs::write_pending(std::string* why) {
  if (!exec(db_, "BEGIN IMMEDIATE")) {
    *why = sqlite3_errmsg(db_);
    return false;
  }
  auto fail = [&]() {
    *why = sqlite3_errmsg(db_);
    exec(db_, "ROLLBACK");
    return false;
  };
  Statement upsert(db_,
                   "INSERT OR REPLACE INTO prefs (key, kind, int_value, text_value) "
                   "VALUES (?1, ?2, ?3, ?4)");
  Statement erase(db_, "DELETE FROM prefs WHERE key = ?1");
  if (!upsert || !erase) return fail();
  for (const auto& [key, change] : pending_) {
    sqlite3_stmt* stmt = nullptr;
    if (std::holds_alternative<std::monostate>(change)) {
      stmt = erase.stmt;
      sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    } else {
      stmt = upsert.stmt;
      sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      if (const int* value = std::get_if<int>(&change)) {
        sqlite3_bind_int(stmt, 2, kKindInt);
        sqlite3_bind_int(stmt, 3, *value);
        sqlite3_bind_null(stmt, 4);
      } else {
        const auto& text = std::get<std::string>(change);
        sqlite3_bind_int(stmt, 2, kKindText);
        sqlite3_bind_null(stmt, 3);
        sqlite3_bind_text(stmt, 4, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
      }
    }
    if (sqlite3_step(stmt) != SQLITE_DONE) return fail();
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
  }
  if (!exec(db_, "COMMIT")) return fail();
  return true;
}

}  // namespace engine
