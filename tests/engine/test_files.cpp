// Whole-file access: byte-exact round trips, atomic replacement (old file or new,
// never a torn one or a stray temporary), set-aside naming, folder creation.
#include <gtest/gtest.h>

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
