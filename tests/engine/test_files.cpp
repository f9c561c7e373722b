// Whole-file access: byte-exact round trips, atomic replacement (old file or new,
// never a torn one or a stray temporary), set-aside naming, folder creation.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "engine/files.h"
#include "support/test_engine.h"

namespace {

namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = testing_support::make_temp_folder("escape-files"); }
  void TearDown() override {
    engine::testing::fail_before_rename = nullptr;
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string path(const std::string& name) const { return dir_ + "/" + name; }
  std::set<std::string> listing() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }
  std::string dir_;
};

TEST_F(FilesTest, ContentRoundTripsByteForByte) {
  std::string binary;
  for (int i = 0; i < 256; ++i) binary.push_back(static_cast<char>(i));
  const struct {
    const char* label;
    std::string content;
  } cases[] = {
      {"empty", ""},
      {"ascii", "{\"level\": 1}\n"},
      {"utf8", "当前没有网络！ \xF0\x9F\x94\x91 caf\xC3\xA9"},
      {"nul and crlf", std::string("a\0b\r\nc", 6)},
      {"every byte", binary},
      {"large", std::string(3 * 1024 * 1024 + 17, 'x')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::string error;
    ASSERT_TRUE(engine::write_file_atomic(path("ArchiveFile.Json"), c.content, &error)) << error;
    const auto back = engine::read_file(path("ArchiveFile.Json"));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, c.content);
    // Each write replaced the last one and left nothing beside it.
    EXPECT_EQ(listing(), std::set<std::string>{"ArchiveFile.Json"});
  }
}

// Set while a test hook runs: the temporary the write was about to rename.
std::string g_temp_seen;
std::string g_temp_content;

bool fail_after_temp_written(const std::string& temp) {
  g_temp_seen = temp;
  g_temp_content = engine::read_file(temp).value_or("<missing>");
  return true;
}

TEST_F(FilesTest, FailedWriteLeavesOldFileAndNoTemporary) {
  ASSERT_TRUE(engine::write_file_atomic(path("save.json"), "old content"));
  engine::testing::fail_before_rename = &fail_after_temp_written;
  g_temp_seen.clear();

  std::string error;
  EXPECT_FALSE(engine::write_file_atomic(path("save.json"), "new content", &error));
  EXPECT_FALSE(error.empty());

  // The failure came after the whole new content was on disk beside the file,
  // in the same folder (so the rename could never cross file systems).
  EXPECT_EQ(fs::path(g_temp_seen).parent_path(), fs::path(dir_));
  EXPECT_EQ(g_temp_content, "new content");
  EXPECT_EQ(engine::read_file(path("save.json")).value_or(""), "old content");
  EXPECT_EQ(listing(), std::set<std::string>{"save.json"});
}

TEST_F(FilesTest, FailedFirstWriteLeavesNothing) {
  engine::testing::fail_before_rename = &fail_after_temp_written;
  EXPECT_FALSE(engine::write_file_atomic(path("save.json"), "content"));
  EXPECT_FALSE(engine::file_exists(path("save.json")));
  EXPECT_TRUE(listing().empty());
}

TEST_F(FilesTest, WriteIntoMissingFolderFailsWithReason) {
  std::string error;
  EXPECT_FALSE(engine::write_file_atomic(path("no/such/folder/x.json"), "x", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(listing().empty());
}

TEST_F(FilesTest, TemporaryNamesAreUniquePerWrite) {
  // Two writes of one file must not share a temporary: a fixed name would let a
  // leftover from a crash, or a second writer, collide with this write.
  static std::set<std::string> temps;
  temps.clear();
  engine::testing::fail_before_rename = [](const std::string& temp) {
    temps.insert(temp);
    return false;
  };
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(engine::write_file_atomic(path("a.json"), std::to_string(i)));
  }
  EXPECT_EQ(temps.size(), 3u);
  EXPECT_EQ(engine::read_file(path("a.json")).value_or(""), "2");
  EXPECT_EQ(listing(), std::set<std::string>{"a.json"});
}

TEST_F(FilesTest, ExistsReadAndRemove) {
  ASSERT_TRUE(engine::write_file_atomic(path("f"), "x"));
  ASSERT_TRUE(engine::make_dirs(path("sub")));

  EXPECT_TRUE(engine::file_exists(path("f")));
  EXPECT_FALSE(engine::file_exists(path("sub")));  // a folder is not a file
  EXPECT_FALSE(engine::file_exists(path("missing")));
  EXPECT_FALSE(engine::read_file(path("missing")).has_value());
  EXPECT_FALSE(engine::read_file(path("sub")).has_value());

  EXPECT_TRUE(engine::remove_file(path("f")));
  EXPECT_FALSE(engine::file_exists(path("f")));
  EXPECT_TRUE(engine::remove_file(path("f")));  // already gone: still success
  EXPECT_FALSE(engine::remove_file(path("sub")));
}

// Only regular files are files: a FIFO is refused at once (a blocking open would
// wait for a writer forever), a folder or a dangling link is "something else".
TEST_F(FilesTest, OnlyRegularFilesAreReadAndAnythingElseIsNamed) {
  ASSERT_TRUE(engine::write_file_atomic(path("real"), "x"));
  fs::create_symlink(path("real"), path("link"));
  fs::create_symlink(path("gone"), path("dangling"));
  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0644), 0);
  ASSERT_TRUE(engine::make_dirs(path("folder")));
  const struct {
    const char* name;
    bool regular;
  } cases[] = {{"real", true}, {"link", true}, {"fifo", false}, {"folder", false},
               {"dangling", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(engine::file_exists(path(c.name)), c.regular);
    EXPECT_EQ(engine::read_file(path(c.name)).has_value(), c.regular);
    EXPECT_EQ(engine::something_else_at(path(c.name)), !c.regular);
  }
  EXPECT_FALSE(engine::something_else_at(path("missing")));
}

// Temporaries that a crash left beside their files are removed; the files, other
// programs' files (the store's journal) and a write still under way are not.
TEST_F(FilesTest, StaleTemporariesAreRemovedButNotALiveOne) {
  for (const char* name : {"ArchiveFile.Json", "ArchiveFile.Json.bad-1", "prefs.sqlite-journal",
                           "notes.tmp-abc", "ArchiveFile.Json.tmp-a1B2c3", "p.json.tmp-ZZZZZZ"}) {
    ASSERT_TRUE(engine::write_file_atomic(path(name), "left"));
  }
  ASSERT_TRUE(engine::make_dirs(path("x.tmp-ab")));
  ASSERT_TRUE(engine::write_file_atomic(path("x.tmp-ab/cdef"), ""));
  // Another copy of the game in the middle of a write holds its temporary's lock.
  ASSERT_TRUE(engine::write_file_atomic(path("live.tmp-QWERTY"), "busy"));
  const int held = ::open(path("live.tmp-QWERTY").c_str(), O_RDONLY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);

  EXPECT_EQ(engine::remove_stale_temporaries(dir_), 2);
  std::set<std::string> expected = {"ArchiveFile.Json", "ArchiveFile.Json.bad-1",
                                    "prefs.sqlite-journal", "notes.tmp-abc", "x.tmp-ab",
                                    "live.tmp-QWERTY"};
  EXPECT_EQ(listing(), expected);
  ::close(held);
  EXPECT_EQ(engine::remove_stale_temporaries(dir_), 1);
  EXPECT_EQ(engine::remove_stale_temporaries(path("no-such-folder")), 0);
}

// The write's own temporary is locked from creation to rename: a sweep at that
// moment (a second copy of the game starting) leaves it, and the write lands.
TEST_F(FilesTest, AWriteUnderWayKeepsItsTemporaryThroughASweep) {
  static std::string folder;
  static int removed = -1;
  folder = dir_;
  engine::testing::fail_before_rename = [](const std::string&) {
    removed = engine::remove_stale_temporaries(folder);
    return false;
  };
  std::string error;
  ASSERT_TRUE(engine::write_file_atomic(path("save.json"), "new", &error)) << error;
  EXPECT_EQ(removed, 0);
  EXPECT_EQ(engine::read_file(path("save.json")).value_or(""), "new");
  EXPECT_EQ(listing(), std::set<std::string>{"save.json"});
}

// The engine sweeps its data folder as it starts, and says so in one line.
TEST_F(FilesTest, TheEngineSweepsItsDataFolderAtStart) {
  ASSERT_TRUE(engine::write_file_atomic(path("ArchiveFile.Json.tmp-Ab12Cd"), "torn"));
  headless::VirtualClock clock;
  headless::RecordingAudio audio;
  headless::HeadlessDevice device(dir_);
  engine::EngineConfig config;
  config.asset_dir = testing_support::kFixtureAssets;
  config.data_dir = dir_;
  engine::Platform platform;
  platform.clock = &clock;
  platform.audio = &audio;
  platform.device = &device;
  engine::Engine eng(std::move(config), platform);
  EXPECT_FALSE(fs::exists(path("ArchiveFile.Json.tmp-Ab12Cd")));
  int lines = 0;
  for (const auto& line : eng.log().lines()) {
    if (line.text.find("temporary file left by an interrupted save") != std::string::npos) ++lines;
  }
  EXPECT_EQ(lines, 1);
}

TEST_F(FilesTest, SetAsideTakesFirstFreeNumber) {
  ASSERT_TRUE(engine::write_file_atomic(path("ArchiveFile.Json"), "first bad"));
  EXPECT_EQ(engine::set_aside(path("ArchiveFile.Json")), path("ArchiveFile.Json.bad-1"));
  EXPECT_FALSE(engine::file_exists(path("ArchiveFile.Json")));

  ASSERT_TRUE(engine::write_file_atomic(path("ArchiveFile.Json"), "second bad"));
  EXPECT_EQ(engine::set_aside(path("ArchiveFile.Json")), path("ArchiveFile.Json.bad-2"));

  // A gap is filled: the first free number, not one past the highest.
  ASSERT_TRUE(engine::remove_file(path("ArchiveFile.Json.bad-1")));
  ASSERT_TRUE(engine::write_file_atomic(path("ArchiveFile.Json"), "third bad"));
  EXPECT_EQ(engine::set_aside(path("ArchiveFile.Json")), path("ArchiveFile.Json.bad-1"));

  EXPECT_EQ(engine::read_file(path("ArchiveFile.Json.bad-1")).value_or(""), "third bad");
  EXPECT_EQ(engine::read_file(path("ArchiveFile.Json.bad-2")).value_or(""), "second bad");
  EXPECT_FALSE(engine::set_aside(path("ArchiveFile.Json")).has_value());  // nothing there
}

TEST_F(FilesTest, MakeDirsCreatesParents) {
  EXPECT_TRUE(engine::make_dirs(path("a/b/c")));
  EXPECT_TRUE(fs::is_directory(path("a/b/c")));
  EXPECT_TRUE(engine::make_dirs(path("a/b/c")));  // already there
  ASSERT_TRUE(engine::write_file_atomic(path("file"), ""));
  EXPECT_FALSE(engine::make_dirs(path("file")));
  EXPECT_FALSE(engine::make_dirs(path("file/below")));
}

}  // namespace
