// The preference store: typed integers and strings by key on SQLite. Writes are
// visible at once; they reach the disk in one transaction at the end of every
// event (a click, a frame, a pause, the exit), so a crash loses no completed
// event and never leaves a torn store.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>

struct sqlite3;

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
  bool open(const std::string& path);

  // A key holds one kind at a time: the integer read of a string key gives 0,
  // the string read of an integer key gives "".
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
  bool commit();
  bool dirty() const { return !pending_.empty(); }

  using Value = std::variant<int, std::string>;
  const std::map<std::string, Value>& values() const { return values_; }

 private:
  enum class Connect { kOpened, kUnreadable, kFailed };
  Connect connect(const std::string& path, std::string* why);
  bool write_pending(std::string* why);
  void close();

  sqlite3* db_ = nullptr;
  bool failing_ = false;  // the last commit failed (its error is logged)
  std::map<std::string, Value> values_;
  // key -> new value, or nothing for a removal
  std::map<std::string, std::variant<std::monostate, int, std::string>> pending_;
};

}  // namespace engine
