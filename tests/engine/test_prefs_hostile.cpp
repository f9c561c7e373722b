// The preference store in a hostile folder: a second copy of the game on it, a
// folder that cannot be written, a full disk. The store shows what is saved,
// says it is not saving, never sets anything aside, and saves again by itself.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <variant>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "support/other_process.h"
#include "prefs_folder.h"
#include "support/test_engine.h"

namespace {

namespace fs = std::filesystem;
using Saving = engine::Prefs::Saving;

class HostilePrefsTest : public PrefsFolderTest {
 protected:
  // A saved game: two values and a kept file.
  void save_a_game() {
    engine::Prefs prefs;
    ASSERT_TRUE(prefs.open(file_));
    prefs.set_int("level", 1);
    prefs.set_int("save0", 1);
    prefs.keep_file("Saved.Json", "one");
    ASSERT_TRUE(prefs.commit());
  }
  // Every file of the folder and its bytes. The log's index ("-shm") is left
  // out: it is shared memory that every reader of the store marks.
  std::map<std::string, std::string> folder_state() const {
    std::map<std::string, std::string> state;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      const std::string name = entry.path().filename().string();
      if (name.size() > 4 && name.compare(name.size() - 4, 4, "-shm") == 0) continue;
      state[name] = engine::read_file(entry.path().string()).value_or("<not a file>");
    }
    return state;
  }
};

// Two copies of the game on one folder: the second shows the save, plays, and
// leaves the folder exactly as the first one has it.
TEST_F(HostilePrefsTest, ASecondCopyShowsTheSaveAndNeverWritesTheFolder) {
  save_a_game();
  testing_support::OtherProcess first([&](const std::function<void()>& held) {
    engine::log().set_echo(false);
    engine::Prefs prefs;
    prefs.open(file_);
    held();
  });
  ASSERT_TRUE(first.started());
  const auto before = folder_state();
  {
    engine::Prefs second;
    EXPECT_TRUE(second.open(file_));
    EXPECT_EQ(second.saving(), Saving::kOtherCopy);
    EXPECT_EQ(second.get_int("level"), 1);
    EXPECT_EQ(second.kept_file("Saved.Json"), "one");
    second.set_int("level", 2);
    second.keep_file("Saved.Json", "two");
    EXPECT_FALSE(second.commit());
    EXPECT_FALSE(second.commit());
    EXPECT_EQ(error_lines(), 1) << "one line says so, not one a commit";
  }
  EXPECT_EQ(folder_state(), before);
  first.release();
  engine::Prefs next;
  ASSERT_TRUE(next.open(file_));
  EXPECT_TRUE(next.saves()) << "the lock went with the first copy";
  EXPECT_EQ(next.get_int("level"), 1);
  EXPECT_EQ(engine::read_file(dir_ + "/Saved.Json"), "one");
  next.set_int("level", 3);
  EXPECT_TRUE(next.commit());
  EXPECT_EQ(error_lines(), 1) << "the copy that has the folder opens and saves without a word";
}

// The lock belongs to the store that took it, not to the process: two stores of
// one process (two sessions of the headless game) are two copies too, and a
// store that closes lets the next one have the folder.
TEST_F(HostilePrefsTest, TheLockIsTheOpenStoresAndGoesWithIt) {
  auto first = std::make_unique<engine::Prefs>();
  ASSERT_TRUE(first->open(file_));
  EXPECT_TRUE(first->saves());
  engine::Prefs second;
  second.open(file_);
  EXPECT_EQ(second.saving(), Saving::kOtherCopy);
  first.reset();
  engine::Prefs third;
  ASSERT_TRUE(third.open(file_));
  EXPECT_TRUE(third.saves());
  second.set_int("level", 5);
  EXPECT_FALSE(second.commit()) << "a copy that started second never takes the folder over";
  EXPECT_FALSE(third.has_key("level"));
}

// Another program holding the store's write lock: the store reads, the commits
// wait in memory with the notice up, and go through once the lock is gone.
TEST_F(HostilePrefsTest, AStoreHeldByAnotherProgramSavesOnceItIsFree) {
  save_a_game();
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  engine::Prefs prefs;
  ASSERT_TRUE(prefs.open(file_));
  EXPECT_EQ(prefs.get_int("level"), 1);
  prefs.set_int("level", 2);
  EXPECT_FALSE(prefs.commit());
  EXPECT_EQ(prefs.saving(), Saving::kNotWritable);
  EXPECT_FALSE(fs::exists(file_ + ".bad-1"));
  ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  EXPECT_TRUE(prefs.commit());
  EXPECT_TRUE(prefs.saves());
}

// A folder that takes no write: the saved game is read, nothing is set aside,
// and once the folder can be written the queued changes are saved.
TEST_F(HostilePrefsTest, AReadOnlyFolderShowsTheSaveAndSavesWhenItCanAgain) {
  const std::string result = testing_support::with_small_file_system(dir_, 1024, [&]() -> std::string {
    engine::log().set_echo(false);
    {
      engine::Prefs prefs;
      if (!prefs.open(file_)) return "the store did not open on the small file system";
      prefs.set_int("level", 1);
      prefs.keep_file("Saved.Json", "one");
      if (!prefs.commit()) return "the first commit failed";
    }
    if (!testing_support::remount_read_only(dir_, true)) return "skip: cannot remount read-only";
    const auto before = folder_state();
    engine::Prefs prefs;
    if (!prefs.open(file_)) return "a read-only store did not open for reading";
    if (prefs.saving() != Saving::kNotWritable) return "a read-only store says it saves";
    if (prefs.get_int("level") != 1 || prefs.kept_file("Saved.Json") != "one") {
      return "the saved game was not read";
    }
    prefs.set_int("level", 2);
    prefs.keep_file("Saved.Json", "two");
    if (prefs.commit()) return "a commit into a read-only folder succeeded";
    if (folder_state() != before) return "the read-only folder changed";
    if (!testing_support::remount_read_only(dir_, false)) return "cannot remount writable";
    if (!prefs.commit() || !prefs.saves()) return "saving did not resume";
    engine::Prefs again;
    if (!again.open(file_)) return "the store did not open again";
    // One open store at a time: `prefs` holds the folder, `again` only reads it.
    if (again.get_int("level") != 2) return "the queued change was not saved";
    if (engine::read_file(dir_ + "/Saved.Json") != "two") return "the kept file was not written out";
    return "";
  });
  if (result.rfind("skip:", 0) == 0) GTEST_SKIP() << result;
  EXPECT_EQ(result, "");
}

// A full disk: the store opens with what it holds, the commits that do not fit
// fail with the notice up and nothing set aside, and saving resumes when space
// comes back.
TEST_F(HostilePrefsTest, AFullDiskKeepsTheSaveAndSavesWhenThereIsRoomAgain) {
  const std::string result = testing_support::with_small_file_system(dir_, 512, [&]() -> std::string {
    engine::log().set_echo(false);
    {
      engine::Prefs prefs;
      if (!prefs.open(file_)) return "the store did not open on the small file system";
      prefs.set_int("level", 1);
      prefs.keep_file("Saved.Json", "one");
      if (!prefs.commit()) return "the first commit failed";
    }
    const std::string filler = dir_ + "/filler";
    {
      std::ofstream out(filler, std::ios::binary);
      const std::string block(4096, 'x');
      while (out.write(block.data(), static_cast<std::streamsize>(block.size()))) {
      }
    }
    engine::Prefs prefs;
    if (!prefs.open(file_)) return "the store did not open on a full disk";
    if (prefs.get_int("level") != 1 || prefs.kept_file("Saved.Json") != "one") {
      return "the saved game was not read";
    }
    // Enough to need new pages of the log.
    for (int i = 0; i < 200; ++i) prefs.set_string("key" + std::to_string(i), std::string(200, 'v'));
    if (prefs.commit()) return "a commit on a full disk succeeded";
    if (prefs.saves()) return "the store says it saves on a full disk";
    for (const auto& entry : fs::directory_iterator(dir_)) {
      if (entry.path().string().find(".bad-") != std::string::npos) return "something was set aside";
    }
    engine::remove_file(filler);
    if (!prefs.commit() || !prefs.saves()) return "saving did not resume";
    return "";
  });
  if (result.rfind("skip:", 0) == 0) GTEST_SKIP() << result;
  EXPECT_EQ(result, "");
}

// The fuzz corpus's mid-game store with one byte of its key index changed: the
// quick check passes it, and every commit that touches the index fails as
// malformed.
std::string damaged_index_store() {
  std::string bytes = engine::read_file(ESCAPE_SOURCE_DIR "/fuzz/corpus/prefs/midgame.sqlite").value_or("");
  constexpr std::size_t kIndexByte = 11842;  // page 3, the key index, in a cell
  if (bytes.size() > kIndexByte) bytes[kIndexByte] = static_cast<char>(bytes[kIndexByte] ^ 0x01);
  return bytes;
}

std::string integrity(const std::string& file, const char* check) {
  sqlite3* db = nullptr;
  std::string verdict = "cannot open";
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, check, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
      verdict = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    }
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return verdict;
}

class DamagedStoreTest : public HostilePrefsTest {
 protected:
  void SetUp() override {
    HostilePrefsTest::SetUp();
    ASSERT_TRUE(engine::write_file_atomic(file_, damaged_index_store()));
    ASSERT_EQ(integrity(file_, "PRAGMA quick_check"), "ok") << "the damage is one the quick check misses";
    ASSERT_NE(integrity(file_, "PRAGMA integrity_check"), "ok");
  }
  // The new store holds the old one's values and `extra`, and is whole.
  void expect_rebuilt(const std::map<std::string, int>& extra) {
    EXPECT_TRUE(fs::exists(file_ + ".bad-1"));
    EXPECT_EQ(integrity(file_, "PRAGMA integrity_check"), "ok");
    engine::Prefs again;
    ASSERT_TRUE(again.open(file_));
    EXPECT_EQ(again.get_int("level"), 1);
    EXPECT_EQ(again.get_int("M"), 2);
    EXPECT_EQ(again.get_int("save0"), 1);
    EXPECT_EQ(again.values().size(), 36u + extra.size());
    for (const auto& [key, value] : extra) EXPECT_EQ(again.get_int(key), value) << key;
  }
};

// Small enough for the full check: caught at open, rebuilt from its own table.
TEST_F(DamagedStoreTest, ADamagedIndexIsFoundAtOpenAndTheStoreRebuiltFromItsTable) {
  {
    engine::Prefs prefs;
    ASSERT_TRUE(prefs.open(file_));
    EXPECT_EQ(error_lines(), 1);
    EXPECT_EQ(prefs.get_int("save0"), 1);
    prefs.set_int("level", 1);
    prefs.set_int("fresh1", 1);
    EXPECT_TRUE(prefs.commit());
    EXPECT_TRUE(prefs.saves());
  }
  expect_rebuilt({{"fresh1", 1}});
  EXPECT_EQ(error_lines(), 1);
}

// Past the full check's size: the first commit fails as damaged, and the same
// commit sets the store aside and makes a new one, this event's change included.
TEST_F(DamagedStoreTest, ACommitThatFailsAsDamagedRebuildsTheStoreInTheSameEvent) {
  {
    engine::Prefs prefs;
    prefs.set_full_check_limit(0);
    ASSERT_TRUE(prefs.open(file_));
    EXPECT_EQ(error_lines(), 0);
    EXPECT_FALSE(fs::exists(file_ + ".bad-1"));
    for (const auto& [key, value] : std::map<std::string, engine::Prefs::Value>(prefs.values())) {
      if (const int* n = std::get_if<int>(&value)) prefs.set_int(key, *n + 10);  // the game rewrites its records
    }
    for (const auto& [key, value] : std::map<std::string, engine::Prefs::Value>(prefs.values())) {
      if (const int* n = std::get_if<int>(&value)) prefs.set_int(key, *n - 10);
    }
    prefs.set_int("fresh1", 1);
    prefs.keep_file("Saved.Json", "one");
    EXPECT_TRUE(prefs.commit());
    EXPECT_EQ(error_lines(), 1);
    EXPECT_TRUE(prefs.saves());
    EXPECT_EQ(engine::read_file(dir_ + "/Saved.Json"), "one");
    prefs.set_int("fresh2", 2);
    EXPECT_TRUE(prefs.commit()) << "the new store takes the next commits";
  }
  expect_rebuilt({{"fresh1", 1}, {"fresh2", 2}});
}

// A log beside the store as a crash leaves it, whole, cut short, or with a header
// that does not check: what the open drops of it is said in one line, and what
// it keeps is there.
TEST_F(HostilePrefsTest, ALogThatLosesCommitsAtOpenSaysSo) {
  const std::string crashed = dir_ + "/crashed";
  ASSERT_TRUE(engine::make_dirs(crashed));
  std::string db;
  std::string log;
  {
    engine::Prefs prefs;
    ASSERT_TRUE(prefs.open(file_));
    prefs.set_int("level", 1);
    ASSERT_TRUE(prefs.commit());
    prefs.set_int("level", 2);
    prefs.set_string("note", std::string(3000, 'n'));
    ASSERT_TRUE(prefs.commit());
    // The folder as a crash now would leave it: the log holds both commits.
    db = engine::read_file(file_).value_or("");
    log = engine::read_file(file_ + "-wal").value_or("");
  }
  ASSERT_GT(log.size(), 32u + 2 * 4120u);
  std::string header_off = log;
  header_off[17] = static_cast<char>(header_off[17] ^ 0x40);  // a salt: the header's checksum fails
  const struct {
    const char* label;
    std::string log;
    int level;        // what the store holds after the open
    const char* says;  // in the one line, or "" for no line
  } cases[] = {
      {"whole", log, 2, ""},
      {"cut short", log.substr(0, log.size() - 100), 1, "no whole commit closes"},
      {"header that does not check", header_off, 0, "header does not check"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    engine::log().clear_lines();
    const std::string store = crashed + "/prefs.db";
    ASSERT_TRUE(engine::write_file_atomic(store, db));
    ASSERT_TRUE(engine::write_file_atomic(store + "-wal", c.log));
    engine::remove_file(store + "-shm");
    {
      engine::Prefs prefs;
      ASSERT_TRUE(prefs.open(store));
      EXPECT_EQ(prefs.get_int("level"), c.level);
    }
    if (std::string(c.says).empty()) {
      EXPECT_EQ(error_lines(), 0);
    } else {
      ASSERT_EQ(error_lines(), 1);
      EXPECT_NE(engine::log().lines().back().text.find(c.says), std::string::npos)
          << engine::log().lines().back().text;
    }
  }
}

}  // namespace
