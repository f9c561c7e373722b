// The preference store: typed reads with their defaults, durability across a
// reopen and a crash, one atomic transaction per commit, and unreadable files.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "prefs_folder.h"
#include "support/test_engine.h"

namespace {

namespace fs = std::filesystem;

class PrefsTest : public PrefsFolderTest {};

// A second, plain SQLite connection on the store's file: what another process
// (or the next launch) would see.
struct RawConnection {
  explicit RawConnection(const std::string& file) { sqlite3_open(file.c_str(), &db); }
  ~RawConnection() { sqlite3_close(db); }
  bool exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
  int query_int(const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    int value = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
      value = sqlite3_column_int(stmt, 0);
    }
    sqlite3_finalize(stmt);
    return value;
  }
  sqlite3* db = nullptr;
};

TEST(PrefsMemory, AbsentKeysAndKindMismatchReadAsDefaults) {
  engine::Prefs prefs;
  ASSERT_TRUE(prefs.open(""));
  prefs.set_int("save3", 1);
  prefs.set_string("saveitm3", "key_gold");
  const struct {
    const char* key;
    int as_int;
    const char* as_string;
    bool present;
  } cases[] = {
      {"level", 0, "", false},        // fresh install
      {"save3", 1, "", true},         // an integer read as a string gives ""
      {"saveitm3", 0, "key_gold", true},  // a string read as an integer gives 0
      {"Save3", 0, "", false},        // keys are case-sensitive
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(prefs.get_int(c.key), c.as_int);
    EXPECT_EQ(prefs.get_string(c.key), c.as_string);
    EXPECT_EQ(prefs.has_key(c.key), c.present);
  }
  // Writing the other kind replaces the value.
  prefs.set_string("save3", "x");
  EXPECT_EQ(prefs.get_int("save3"), 0);
  EXPECT_EQ(prefs.get_string("save3"), "x");
  EXPECT_TRUE(prefs.commit());
  EXPECT_FALSE(prefs.dirty());
}

TEST_F(PrefsTest, ValuesSurviveCloseAndReopen) {
  {
    engine::Prefs prefs;
    ASSERT_TRUE(prefs.open(file_));
    prefs.set_int("level", 1);
    prefs.set_int("min", INT_MIN);
    prefs.set_int("max", INT_MAX);
    prefs.set_string("saveitm12", "钥匙 key");
    prefs.set_string("empty", "");
    prefs.set_string("nul", std::string("a\0b", 3));
    prefs.set_int("gone", 5);
    EXPECT_TRUE(prefs.commit());
    prefs.remove("gone");
    // No commit: the destructor commits what is left, as at the app's exit.
  }
  engine::Prefs prefs;
  ASSERT_TRUE(prefs.open(file_));
  EXPECT_EQ(prefs.get_int("level"), 1);
  EXPECT_EQ(prefs.get_int("min"), INT_MIN);
  EXPECT_EQ(prefs.get_int("max"), INT_MAX);
  EXPECT_EQ(prefs.get_string("saveitm12"), "钥匙 key");
  EXPECT_TRUE(prefs.has_key("empty"));  // an empty string is still a value
  EXPECT_EQ(prefs.get_string("nul"), std::string("a\0b", 3));
  EXPECT_FALSE(prefs.has_key("gone"));
  EXPECT_EQ(prefs.values().size(), 6u);
  EXPECT_EQ(error_lines(), 0);
}

// A store whose folder the platform copies whole after each commit folds its
// log into the database at every commit and keeps the log's index in memory:
// beside the store there is an empty log and no index file, however many
// commits there were, and nothing committed is lost. Without it the log grows
// with the commits and the index is a file (what copying the folder whole
// would carry every time).
TEST_F(PrefsTest, AStoreOfAFolderCopiedWholeKeepsItsLogEmptyAndNoIndexFile) {
  for (const bool whole : {true, false}) {
    SCOPED_TRACE(whole ? "copied whole" : "not copied whole");
    const std::string file = dir_ + (whole ? "/whole.db" : "/plain.db");
    {
      engine::Prefs prefs;
      prefs.set_folder_copied_whole(whole);
      ASSERT_TRUE(prefs.open(file));
      for (int i = 0; i < 40; ++i) {
        prefs.set_int("press", i);
        prefs.set_string("text" + std::to_string(i % 7), std::string(300, static_cast<char>('a' + i % 26)));
        prefs.keep_file("save.json", "{\"press\": " + std::to_string(i) + "}");
        ASSERT_TRUE(prefs.commit());
        std::error_code ec;
        const auto log_size = fs::file_size(file + "-wal", ec);
        EXPECT_EQ(fs::exists(file + "-shm"), !whole) << "after commit " << i;
        if (whole) {
          EXPECT_EQ(log_size, 0u) << "after commit " << i;
        } else if (i == 39) {
          EXPECT_GT(log_size, 40u * 1024) << "the log holds every commit since the last fold";
        }
      }
    }
    engine::Prefs reopened;
    ASSERT_TRUE(reopened.open(file));
    EXPECT_EQ(reopened.get_int("press"), 39);
    EXPECT_EQ(reopened.get_string("text4"), std::string(300, static_cast<char>('a' + 39 % 26)));
    EXPECT_EQ(engine::read_file(dir_ + "/save.json"), "{\"press\": 39}");
  }
  EXPECT_EQ(error_lines(), 0);
}

// A saved game from before (or from a crash) may bring a log with commits in
// it and the index file beside it: the store copied whole reads the commits
// from the log, drops the stale index, and goes on from there.
TEST_F(PrefsTest, AStoreCopiedWholeOpensALogAndIndexLeftByAnEarlierRun) {
  const std::string copy = dir_ + "/copied.db";
  {
    engine::Prefs earlier;  // as stores were kept before: the index in a file
    ASSERT_TRUE(earlier.open(file_));
    earlier.set_int("press", 1);
    ASSERT_TRUE(earlier.commit());
    earlier.set_int("press", 2);
    earlier.set_string("room", "kitchen");
    ASSERT_TRUE(earlier.commit());
    // The folder as a crash would leave it: the store still open, its last
    // commits in the log only.
    for (const char* end : {"", "-wal", "-shm"}) fs::copy_file(file_ + end, copy + end);
  }
  ASSERT_GT(fs::file_size(copy + "-wal"), 0u);
  ASSERT_TRUE(fs::exists(copy + "-shm"));
  {
    engine::Prefs prefs;
    prefs.set_folder_copied_whole(true);
    ASSERT_TRUE(prefs.open(copy));
    EXPECT_EQ(prefs.get_int("press"), 2);
    EXPECT_EQ(prefs.get_string("room"), "kitchen");
    EXPECT_FALSE(fs::exists(copy + "-shm"));
    prefs.set_int("press", 3);
    ASSERT_TRUE(prefs.commit());
    EXPECT_FALSE(fs::exists(copy + "-shm"));
    EXPECT_EQ(fs::file_size(copy + "-wal"), 0u);
  }
  engine::Prefs next;  // the next load of the page
  next.set_folder_copied_whole(true);
  ASSERT_TRUE(next.open(copy));
  EXPECT_EQ(next.get_int("press"), 3);
  EXPECT_EQ(next.get_string("room"), "kitchen");
  EXPECT_EQ(error_lines(), 0);
}

// The commit keeps its statements from one commit to the next: they belong to
// the file they were made for, and a value rewritten as another kind, or a
// kept file rewritten, replaces the row it had.
TEST_F(PrefsTest, CommitsGoToTheFileOpenedLastAndRewriteRowsInPlace) {
  const std::string other = dir_ + "/other.db";
  engine::Prefs prefs;
  ASSERT_TRUE(prefs.open(file_));
  prefs.set_int("first", 1);
  prefs.set_int("kind", 7);
  prefs.keep_file("Kept.Json", "first text, longer than the next");
  ASSERT_TRUE(prefs.commit());
  prefs.set_string("kind", "now text");
  prefs.keep_file("Kept.Json", "second");
  ASSERT_TRUE(prefs.commit());

  ASSERT_TRUE(prefs.open(other));
  prefs.set_int("second", 2);
  ASSERT_TRUE(prefs.commit());
  ASSERT_TRUE(prefs.open(""));  // the other file closed

  RawConnection a(file_);
  EXPECT_EQ(a.query_int("SELECT count(*) FROM prefs"), 2);
  EXPECT_EQ(a.query_int("SELECT count(*) FROM prefs WHERE key = 'second'"), 0);
  EXPECT_EQ(a.query_int("SELECT count(*) FROM prefs WHERE key = 'kind' AND int_value IS NULL "
                        "AND text_value = 'now text'"),
            1);
  EXPECT_EQ(a.query_int("SELECT count(*) FROM files WHERE CAST(content AS TEXT) = 'second'"), 1);
  EXPECT_EQ(a.query_int("SELECT count(*) FROM files"), 1);
  RawConnection b(other);
  EXPECT_EQ(b.query_int("SELECT count(*) FROM prefs"), 1);
  EXPECT_EQ(b.query_int("SELECT int_value FROM prefs WHERE key = 'second'"), 2);

  engine::Prefs again;
  ASSERT_TRUE(again.open(file_));
  EXPECT_EQ(again.get_string("kind"), "now text");
  EXPECT_EQ(again.get_int("kind"), 0);
  EXPECT_EQ(again.kept_file("Kept.Json"), "second");
  EXPECT_EQ(error_lines(), 0);
}

// A commit writes its values in batches: every count, a batch's edge too,
// reaches the file whole, beside removals in the same commit.
TEST_F(PrefsTest, CommitsOfEveryCountReachTheFileWhole) {
  for (const int count : {1, 15, 16, 17, 32, 33, 75}) {
    SCOPED_TRACE(count);
    const std::string file = dir_ + "/count" + std::to_string(count) + ".db";
    {
      engine::Prefs prefs;
      ASSERT_TRUE(prefs.open(file));
      prefs.set_int("gone", 1);
      ASSERT_TRUE(prefs.commit());
      for (int i = 0; i < count; ++i) {
        const std::string key = "k" + std::to_string(i);
        if (i % 3 == 0) {
          prefs.set_string(key, "text " + std::to_string(i));
        } else {
          prefs.set_int(key, i * 7 - 50);
        }
      }
      prefs.remove("gone");
      ASSERT_TRUE(prefs.commit());
    }
    engine::Prefs prefs;
    ASSERT_TRUE(prefs.open(file));
    EXPECT_EQ(prefs.values().size(), static_cast<std::size_t>(count));
    EXPECT_FALSE(prefs.has_key("gone"));
    for (int i = 0; i < count; ++i) {
      const std::string key = "k" + std::to_string(i);
      if (i % 3 == 0) {
        EXPECT_EQ(prefs.get_string(key), "text " + std::to_string(i)) << key;
      } else {
        EXPECT_EQ(prefs.get_int(key), i * 7 - 50) << key;
      }
    }
  }
  EXPECT_EQ(error_lines(), 0);
}

TEST_F(PrefsTest, WritesAreVisibleAtOnceButReachDiskOnlyOnCommit) {
  engine::Prefs prefs;
  ASSERT_TRUE(prefs.open(file_));
  prefs.set_int("mute", 1);
  EXPECT_EQ(prefs.get_int("mute"), 1);
  EXPECT_TRUE(prefs.dirty());
  {
    engine::Prefs other;
    ASSERT_TRUE(other.open(file_));
    EXPECT_FALSE(other.has_key("mute"));
  }
  EXPECT_TRUE(prefs.commit());
  EXPECT_FALSE(prefs.dirty());
  engine::Prefs other;
  ASSERT_TRUE(other.open(file_));
  EXPECT_EQ(other.get_int("mute"), 1);
}

TEST_F(PrefsTest, RemoveAndClearReachDisk) {
  engine::Prefs prefs;
  ASSERT_TRUE(prefs.open(file_));
  for (const char* key : {"butto0", "prop0", "saveitm0", "mute"}) prefs.set_int(key, 1);
  ASSERT_TRUE(prefs.commit());

  prefs.remove("butto0");
  prefs.remove("never-there");
  EXPECT_FALSE(prefs.has_key("butto0"));
  EXPECT_EQ(prefs.get_int("butto0"), 0);
  ASSERT_TRUE(prefs.commit());
  {
    engine::Prefs other;
    ASSERT_TRUE(other.open(file_));
    EXPECT_FALSE(other.has_key("butto0"));
    EXPECT_TRUE(other.has_key("prop0"));
  }
  prefs.clear();
  EXPECT_TRUE(prefs.values().empty());
  ASSERT_TRUE(prefs.commit());
  RawConnection raw(file_);
  EXPECT_EQ(raw.query_int("SELECT count(*) FROM prefs"), 0);
}

// SQLite counts committed transactions in the file's header (bytes 24-27, big
// endian), so the count of disk transactions can be read off the file itself.
std::uint32_t big_endian(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = at; i < at + 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[i]);
  return value;
}

// Transactions committed to the store's write-ahead log: the frames that end a
// commit carry the database's size, the others zero. (No checkpoint runs in
// these small tests, so the log holds every commit since the store opened.)
std::uint32_t change_counter(const std::string& file) {
  const std::string bytes = engine::read_file(file + "-wal").value_or("");
  if (bytes.size() < 32) return 0;
  const std::uint32_t page = big_endian(bytes, 8);
  std::uint32_t commits = 0;
  for (std::size_t at = 32; at + 24 + page <= bytes.size(); at += 24 + page) {
    commits += big_endian(bytes, at + 4) != 0;
  }
  return commits;
}

TEST_F(PrefsTest, EachCommitIsOneTransactionAndAnEmptyOneIsNone) {
  engine::Prefs prefs;
  ASSERT_TRUE(prefs.open(file_));
  prefs.set_int("level", 1);
  ASSERT_TRUE(prefs.commit());
  const std::uint32_t start = change_counter(file_);
  ASSERT_GT(start, 0u);

  // What a capture does: every item's records at once.
  for (int i = 0; i < 15; ++i) {
    prefs.set_int("save" + std::to_string(i), 1);
    prefs.set_string("saveitm" + std::to_string(i), "item");
  }
  prefs.remove("level");
  ASSERT_TRUE(prefs.commit());
  EXPECT_EQ(change_counter(file_), start + 1);

  // Nothing changed, or only the same values written again: no transaction.
  EXPECT_TRUE(prefs.commit());
  prefs.set_int("save0", 1);
  prefs.set_string("saveitm0", "item");
  prefs.remove("level");
  EXPECT_FALSE(prefs.dirty());
  EXPECT_TRUE(prefs.commit());
  EXPECT_EQ(change_counter(file_), start + 1);
}

TEST_F(PrefsTest, CommitIsAllOrNothingAndAFailedOneIsRetried) {
  engine::Prefs prefs;
  ASSERT_TRUE(prefs.open(file_));
  ASSERT_TRUE(prefs.commit());
  // Another writer in the middle of a transaction keeps this one from starting.
  RawConnection reader(file_);
  ASSERT_TRUE(reader.exec("BEGIN IMMEDIATE"));
  ASSERT_EQ(reader.query_int("SELECT count(*) FROM prefs"), 0);

  for (int i = 0; i < 15; ++i) {
    prefs.set_int("save" + std::to_string(i), 1);
    prefs.set_string("saveitm" + std::to_string(i), "item" + std::to_string(i));
  }
  EXPECT_FALSE(prefs.commit());
  EXPECT_TRUE(prefs.dirty());
  EXPECT_EQ(prefs.get_string("saveitm7"), "item7");  // the cache keeps the writes
  EXPECT_EQ(error_lines(), 1);
  EXPECT_FALSE(prefs.commit());
  EXPECT_EQ(error_lines(), 1);  // one line for a run of failures, not one a frame

  ASSERT_TRUE(reader.exec("COMMIT"));
  // Nothing of the failed commits reached the file.
  EXPECT_EQ(reader.query_int("SELECT count(*) FROM prefs"), 0);

  EXPECT_TRUE(prefs.commit());
  EXPECT_FALSE(prefs.dirty());
  EXPECT_EQ(reader.query_int("SELECT count(*) FROM prefs"), 30);
}

// Death tests fork; gtest runs suites named so first, before other threads exist.
using PrefsDeathTest = PrefsTest;

TEST_F(PrefsDeathTest, CrashLosesOnlyWhatWasNotCommitted) {
  // The child process dies without running any destructor, as a killed app does.
  EXPECT_EXIT(
      {
        auto* prefs = new engine::Prefs;
        prefs->open(file_);
        prefs->set_int("level", 1);
        prefs->set_int("save2", 1);
        prefs->commit();  // the end of one event
        prefs->set_int("save2", 2);  // the next event never ended
        prefs->set_int("M", 3);
        ::_exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  engine::Prefs prefs;
  ASSERT_TRUE(prefs.open(file_));
  EXPECT_EQ(prefs.get_int("level"), 1);
  EXPECT_EQ(prefs.get_int("save2"), 1);
  EXPECT_FALSE(prefs.has_key("M"));
}

TEST_F(PrefsTest, UnreadableFileIsSetAsideAndANewStoreStarts) {
  // A real SQLite file whose table is someone else's is no more ours than junk.
  const std::string foreign = dir_ + "/foreign.db";
  {
    RawConnection raw(foreign);
    ASSERT_TRUE(raw.exec("CREATE TABLE prefs (name TEXT, data BLOB)"));
  }
  std::string sqlite_header_then_junk("SQLite format 3", 16);
  sqlite_header_then_junk += std::string(4096, '\x5a');
  const struct {
    const char* label;
    std::string content;
  } cases[] = {
      {"text", "this is not a preference store\n"},
      {"damaged database", sqlite_header_then_junk},
      {"foreign table", engine::read_file(foreign).value_or("")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_FALSE(c.content.empty());
    engine::remove_file(file_ + ".bad-1");
    ASSERT_TRUE(engine::write_file_atomic(file_, c.content));
    engine::log().clear_lines();
    {
      engine::Prefs prefs;
      EXPECT_TRUE(prefs.open(file_));
      EXPECT_TRUE(prefs.values().empty());
      EXPECT_EQ(error_lines(), 1);
      prefs.set_int("level", 1);
      EXPECT_TRUE(prefs.commit());
    }
    EXPECT_EQ(engine::read_file(file_ + ".bad-1").value_or(""), c.content);
    engine::Prefs again;
    ASSERT_TRUE(again.open(file_));
    EXPECT_EQ(again.get_int("level"), 1);
    EXPECT_EQ(error_lines(), 1);  // the new store reads fine
    again.open("");  // let go of the file before the next case replaces it
  }
}

// A store whose folder is missing plays on in memory, says it is not saving,
// and saves everything once a commit can make it.
TEST_F(PrefsTest, StoreThatCannotBeCreatedWorksInMemoryUntilItCanBe) {
  const std::string folder = dir_ + "/later";
  engine::Prefs prefs;
  EXPECT_FALSE(prefs.open(folder + "/prefs.db"));
  EXPECT_EQ(error_lines(), 1);
  prefs.set_int("level", 1);
  EXPECT_EQ(prefs.get_int("level"), 1);
  EXPECT_FALSE(prefs.commit());
  EXPECT_EQ(prefs.saving(), engine::Prefs::Saving::kNotWritable);
  EXPECT_EQ(error_lines(), 1) << "one line for the whole run of failures";
  ASSERT_TRUE(engine::make_dirs(folder));
  prefs.set_int("save0", 1);
  EXPECT_TRUE(prefs.commit());
  EXPECT_TRUE(prefs.saves());
  engine::Prefs again;
  ASSERT_TRUE(again.open(folder + "/prefs.db"));
  EXPECT_EQ(again.get_int("level"), 1);
  EXPECT_EQ(again.get_int("save0"), 1);
}

}  // namespace

namespace {

// Kept files: saved in the values' commit, written out after it, written out again
// when the store opens on a disk that a crash left behind.
TEST_F(PrefsTest, KeptFileReachesTheDiskWithTheCommitAndIsRolledForward) {
  const std::string kept = dir_ + "/Saved.Json";
  {
    engine::Prefs prefs;
    ASSERT_TRUE(prefs.open(file_));
    prefs.keep_file("Saved.Json", "one");
    prefs.set_int("save0", 1);
    EXPECT_FALSE(fs::exists(kept)) << "nothing before the commit";
    ASSERT_TRUE(prefs.commit());
    EXPECT_EQ(engine::read_file(kept).value_or(""), "one");
  }
  // A crash after a later commit but before its write-out: the old text on disk.
  {
    engine::Prefs prefs;
    ASSERT_TRUE(prefs.open(file_));
    prefs.keep_file("Saved.Json", "two");
    ASSERT_TRUE(prefs.commit());
  }
  ASSERT_TRUE(engine::write_file_atomic(kept, "one"));
  {
    engine::Prefs prefs;
    ASSERT_TRUE(prefs.open(file_));
    EXPECT_EQ(engine::read_file(kept).value_or(""), "two") << "written out again on open";
    EXPECT_EQ(prefs.kept_file("Saved.Json"), "two");
    prefs.remove_kept_file("Saved.Json");
    ASSERT_TRUE(prefs.commit());
    EXPECT_FALSE(fs::exists(kept));
    EXPECT_TRUE(prefs.knows_file("Saved.Json"));
    EXPECT_FALSE(prefs.kept_file("Saved.Json"));
  }
  // A removal whose unlink never happened is done at the next open.
  ASSERT_TRUE(engine::write_file_atomic(kept, "stale"));
  engine::Prefs prefs;
  ASSERT_TRUE(prefs.open(file_));
  EXPECT_FALSE(fs::exists(kept));
  EXPECT_FALSE(prefs.replaced_lost_store());
}

// A commit that fails writes neither the values nor the file; the retry writes both.
TEST_F(PrefsTest, KeptFileAndValuesOfAFailedCommitStayOffTheDiskTogether) {
  const std::string kept = dir_ + "/Saved.Json";
  engine::Prefs prefs;
  ASSERT_TRUE(prefs.open(file_));
  prefs.keep_file("Saved.Json", "before");
  prefs.set_int("save0", 1);
  ASSERT_TRUE(prefs.commit());
  RawConnection other(file_);
  ASSERT_TRUE(other.exec("BEGIN IMMEDIATE"));
  prefs.keep_file("Saved.Json", "after");
  prefs.set_int("save0", 2);
  EXPECT_FALSE(prefs.commit());
  EXPECT_EQ(engine::read_file(kept).value_or(""), "before");
  EXPECT_EQ(prefs.kept_file("Saved.Json"), "after") << "the store itself moves on";
  ASSERT_TRUE(other.exec("COMMIT"));
  EXPECT_TRUE(prefs.commit());
  EXPECT_EQ(engine::read_file(kept).value_or(""), "after");
  EXPECT_EQ(other.query_int("SELECT int_value FROM prefs WHERE key = 'save0'"), 2);
}

// An unreadable store is set aside; the store that replaces it says so, for good.
TEST_F(PrefsTest, StoreThatReplacedAnUnreadableOneRemembersIt) {
  ASSERT_TRUE(engine::write_file_atomic(file_, "not a store at all, just text"));
  {
    engine::Prefs prefs;
    ASSERT_TRUE(prefs.open(file_));
    EXPECT_TRUE(prefs.replaced_lost_store());
  }
  engine::Prefs prefs;
  ASSERT_TRUE(prefs.open(file_));
  EXPECT_TRUE(prefs.replaced_lost_store());
}

}  // namespace
