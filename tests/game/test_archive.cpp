// The archive controller's file side: saving, loading, re-creating the archive
// from the initial one, and what happens to files that cannot be used. Needs the
// test engine (a temporary data folder) and an asset folder of the test's own.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "../support/test_engine.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/resources.h"
#include "engine/scene_loader.h"
#include "game/classes.h"
#include "persistence/GameInfo.h"
#include "persistence/JsonArchiveControl.h"

namespace {

namespace fs = std::filesystem;
using game::GameInfo;
using game::JsonArchiveControl;

// Drives the archive controller against files in temporary folders and compares the file's text,
// the record in memory and the logged errors. A test chooses the initial archive in the asset
// folder and often, through only_file, the archive file found at launch, then calls StartInit,
// LoadJson or SaveJson. A save reaches the disk when the event ends, so the helpers that look at
// the file end the event first. An engine hook counts the writes and can fail them. An unreadable
// file comes back from read_all as empty text, so tests that care about a file's existence check
// it separately.
std::string read_all(const fs::path& file) { return engine::read_file(file.string()).value_or(""); }

// A plain write, outside the atomic-write path that some tests count.
void write_all(const fs::path& file, const std::string& text) {
  // The asset folder starts empty, so the first write has to make its text folder.
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
}

// Counts whole-file writes through the engine's hook, failing them on request.
int g_writes = 0;
// The engine's hook is set to the address of a plain function, which can carry no state of its
// own, so the count and this switch are globals. Returning true from the hook makes the write
// fail.
bool g_fail_writes = false;
bool count_write(const std::string&) {
  ++g_writes;
  return g_fail_writes;
}

// Field order and empty lists match what the controller writes, so an expected file can be this
// same text with just OpenNum changed, compared byte for byte.
const char* kInitText =
    R"({"sound":false,"activeSelf":[],"textureName":[],"buttonEnabled":[],"LevelClear":false,)"
    R"("SaveVersion":"3","BundleVersion":9,"OpenNum":0,"ColorList":[]})";

// An archive controller on its own node, in an engine whose asset folder holds
// nothing but the initial archive the test chooses.
class ArchiveTest : public ::testing::Test {
 protected:
  ArchiveTest()
      : assets_(testing_support::make_temp_folder("escape-archive-assets")),
        te_(std::make_unique<TestEngine>(assets_)) {
    game::register_game_classes();
    set_init_archive(kInitText);
    auto node = engine::Node::create("Archive");
    archive_ = node->add<JsonArchiveControl>();
    te_->engine->tree().add_root(std::move(node));
    // Zeroed after the node has joined the tree, and the hook is set last, so a write made while
    // the controller was being set up does not count.
    g_writes = 0;
    g_fail_writes = false;
    engine::testing::fail_before_rename = &count_write;
  }
  ~ArchiveTest() override {
    // The hook is global to the test program, so it is taken off before anything else. The engine
    // then goes before the asset folder it reads from, and the error_code overload keeps a failed
    // removal from throwing out of the destructor.
    engine::testing::fail_before_rename = nullptr;
    te_.reset();
    std::error_code ec;
    fs::remove_all(assets_, ec);
  }

  void set_init_archive(const std::optional<std::string>& text) {
    const fs::path file = fs::path(assets_) / "text" / "InitArchiveFile.json";
    if (text) {
      write_all(file, *text);
    } else {
      // No text stands for a missing initial archive, so a file left by the constructor or an
      // earlier case has to go.
      fs::remove(file);
    }
  }
  fs::path archive_file() const { return fs::path(te_->data_dir) / "ArchiveFile.Json"; }
  // The file as the end of the current event leaves it: the archive reaches the
  // disk with the store's commit.
  std::string file_text() const {
    te_->engine->end_event();
    return read_all(archive_file());
  }
  bool archive_on_disk() const {
    // Without this a missing file could just mean that the write is still waiting for the event to
    // end.
    te_->engine->end_event();
    return fs::exists(archive_file());
  }
  // A phone whose store has never kept an archive: the file (if any) is all there is.
  void only_file(const std::optional<std::string>& text) {
    // The store keeps the archive too, so deleting the file alone would not be enough. The counter
    // gives each call a new database, prefs-1, then prefs-2, because opening an earlier one again
    // would bring back the archive of an earlier case.
    te_->engine->prefs().open(te_->data_dir + "/prefs-" + std::to_string(++stores_) + ".sqlite");
    for (const auto& entry : fs::directory_iterator(te_->data_dir)) {
      // rfind with position 0 tests for a prefix, so copies set aside as "ArchiveFile.Json.bad-1"
      // go too, and the next one set aside is number 1 again.
      if (entry.path().filename().string().rfind("ArchiveFile", 0) == 0) fs::remove(entry.path());
    }
    if (text) write_all(archive_file(), *text);
  }
  int stores_ = 0;
  GameInfo file_record() const {
    auto record = game::parse_archive_text(file_text());
    EXPECT_TRUE(record) << file_text();
    // An ASSERT cannot be used in a function that returns a value, so unreadable text fails the
    // test above and carries on with an empty record.
    return record.value_or(GameInfo{});
  }
  std::vector<std::string> errors() const {
    std::vector<std::string> out;
    for (const auto& line : te_->engine->log().lines()) {
      if (line.level == engine::Log::Level::kError) out.push_back(line.text);
    }
    return out;
  }
  void clear_log() { te_->engine->log().clear_lines(); }

  // Declared before te_, which is built from this path; members are built in order of declaration.
  std::string assets_;
  std::unique_ptr<TestEngine> te_;
  // Borrowed: the node that owns the controller was moved into the engine's tree, so this is valid
  // as long as the node is there.
  JsonArchiveControl* archive_ = nullptr;
};

TEST_F(ArchiveTest, NodeCreationSetsTheInstanceAndBothPaths) {
  EXPECT_EQ(JsonArchiveControl::instance.get(), archive_);
  EXPECT_EQ(archive_->Path, te_->engine->data_folder() + "/ArchiveFile.Json");
  // A resource name without folder or extension; the file behind it is text/InitArchiveFile.json.
  EXPECT_EQ(archive_->InitPath, "InitArchiveFile");
}

TEST_F(ArchiveTest, SaveJsonWritesTheRecordCompactWithEmptyListsAndNulls) {
  archive_->info = GameInfo{};
  // emplace() gives an empty list, written as [], while the two lists left without a value are
  // written as null.
  archive_->info.activeSelf.emplace();
  archive_->info.textureName.emplace();
  archive_->SaveJson();
  EXPECT_EQ(file_text(),
            R"({"sound":false,"activeSelf":[],"textureName":[],"buttonEnabled":null,)"
            R"("LevelClear":false,"SaveVersion":null,"BundleVersion":0,"OpenNum":0,"ColorList":null})");
}

// A save that dies between writing and replacing must leave the previous save whole.
TEST_F(ArchiveTest, SaveJsonReplacesTheFileAtomically) {
  archive_->info.OpenNum = 1;
  archive_->SaveJson();
  const std::string first = file_text();

  g_fail_writes = true;
  archive_->info.OpenNum = 2;
  clear_log();
  archive_->SaveJson();
  EXPECT_EQ(file_text(), first) << "the old archive is untouched";
  // By now file_text() has ended the event, so the failing write has been tried and its error
  // logged.
  ASSERT_EQ(errors().size(), 1u);
  EXPECT_NE(errors()[0].find(archive_->Path), std::string::npos) << errors()[0];
  // Looks for a half-written file left beside the archive. Names without "Archive" in them, such
  // as those of the store, are let through.
  for (const auto& entry : fs::directory_iterator(te_->data_dir)) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "ArchiveFile.Json" || name.find("Archive") == std::string::npos)
        << "left behind: " << name;
  }

  g_fail_writes = false;
  clear_log();
  archive_->SaveJson();
  // The failed write did not roll back the record in memory, so saving again without touching info
  // writes the 2.
  EXPECT_EQ(file_record().OpenNum, 2);
  EXPECT_TRUE(errors().empty()) << "a save that can be written says nothing: "
                                << ::testing::PrintToString(errors());
}

TEST_F(ArchiveTest, LoadJsonWithoutAFileWritesTheRecordAndReadsItBack) {
  archive_->info.SaveVersion = "x";
  archive_->info.OpenNum = 4;
  archive_->info.buttonEnabled = std::vector<std::string>{"Bell"};
  const std::string before = game::to_archive_text(archive_->info);
  ASSERT_FALSE(archive_on_disk());

  // With no file, the load first saves the record in memory and then reads it back, which leaves
  // info as it was at the cost of a single write.
  archive_->LoadJson();
  EXPECT_EQ(file_text(), before);
  EXPECT_EQ(game::to_archive_text(archive_->info), before);
  EXPECT_EQ(g_writes, 1);
  EXPECT_TRUE(errors().empty()) << ::testing::PrintToString(errors());
}

TEST_F(ArchiveTest, LoadJsonReplacesTheRecordWithTheFile) {
  only_file(R"({"OpenNum":8,"activeSelf":[true,false],"Unknown":1})");
  archive_->info.SaveVersion = "scene";
  archive_->LoadJson();
  EXPECT_EQ(archive_->info.OpenNum, 8);
  EXPECT_EQ(archive_->info.activeSelf, (std::vector<bool>{true, false}));
  // The load replaces the record as a whole and does not merge: "scene" is gone although the file
  // says nothing about SaveVersion.
  EXPECT_FALSE(archive_->info.SaveVersion) << "a missing key leaves the field empty";
  EXPECT_EQ(g_writes, 0);
  EXPECT_TRUE(errors().empty()) << "an unknown key is no fault: " << ::testing::PrintToString(errors());
}

// StartInit compares SaveVersion in the file and in the initial archive. Equal versions leave the
// file alone; different ones rebuild it from the initial archive but carry the file's OpenNum
// over. With no file, OpenNum comes from the record in memory. For example, a file with version
// "2" and OpenNum 7 against an initial "3" with OpenNum 0 becomes the initial archive with OpenNum
// 7, while info still says "2".
TEST_F(ArchiveTest, StartInitKeepsTheFileInStepWithTheInitialArchive) {
  struct Case {
    const char* what;
    std::optional<std::string> file;   // archive file before, if any
    std::string init;                  // initial archive resource
    int memory_open_num;               // OpenNum of the in-memory record
    std::optional<std::string> after;  // the file afterwards; nothing: untouched
    int writes;
    std::optional<std::string> info_version;  // info.SaveVersion afterwards
  };
  const std::string init_v3 = kInitText;
  const std::string init_v3_open4 =
      R"({"sound":false,"activeSelf":[],"textureName":[],"buttonEnabled":[],"LevelClear":false,)"
      R"("SaveVersion":"3","BundleVersion":9,"OpenNum":4,"ColorList":[]})";
  const std::string init_v3_open7 =
      R"({"sound":false,"activeSelf":[],"textureName":[],"buttonEnabled":[],"LevelClear":false,)"
      R"("SaveVersion":"3","BundleVersion":9,"OpenNum":7,"ColorList":[]})";
  // The fields missing here turn up in the rebuilt file as null, false or 0, since the whole
  // record is written.
  const std::string init_empty_version =
      R"({"SaveVersion":"","OpenNum":0})";
  const Case cases[] = {
      {"no file: made from the initial archive with the in-memory OpenNum, written once",
       std::nullopt, init_v3, 4, init_v3_open4, 1, "3"},
      {"same version: the file is left byte for byte, keys in any order",
       std::string(R"({"OpenNum":2,"SaveVersion":"3","Extra":[1], "activeSelf":[true]})"), init_v3,
       0, std::nullopt, 0, "3"},
      {"outdated version: re-created with the old file's OpenNum; info keeps the old record",
       std::string(R"({"SaveVersion":"2","OpenNum":7,"activeSelf":[true]})"), init_v3, 0,
       init_v3_open7, 1, "2"},
      {"a version that holds nothing differs from the empty one",
       std::string(R"({"SaveVersion":null,"OpenNum":1})"), init_empty_version, 0,
       std::string(R"({"sound":false,"activeSelf":null,"textureName":null,"buttonEnabled":null,)"
                   R"("LevelClear":false,"SaveVersion":"","BundleVersion":0,"OpenNum":1,"ColorList":null})"),
       1, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    only_file(c.file);
    set_init_archive(c.init);
    archive_->info = GameInfo{};
    archive_->info.OpenNum = c.memory_open_num;
    g_writes = 0;
    clear_log();

    archive_->StartInit();
    // c.file is read just when c.after is empty, so a case without a starting file must give the
    // text it expects. This call also ends the event, so the write count is checked after it.
    EXPECT_EQ(file_text(), c.after ? *c.after : *c.file);
    EXPECT_EQ(g_writes, c.writes);
    EXPECT_EQ(archive_->info.SaveVersion, c.info_version);
    // The OpenNum carried over goes into the file alone: with 7 in the file, initInfo still holds
    // the 0 of the initial archive.
    EXPECT_EQ(game::to_archive_text(archive_->initInfo),
              game::to_archive_text(*game::parse_archive_text(c.init)));
    EXPECT_TRUE(errors().empty()) << ::testing::PrintToString(errors());
  }
}

TEST_F(ArchiveTest, OutdatedFileKeepsItsOldRecordInMemoryUntilTheNextLoad) {
  only_file(R"({"SaveVersion":"2","OpenNum":7,"activeSelf":[false,true]})");
  archive_->StartInit();
  EXPECT_EQ(archive_->info.activeSelf, (std::vector<bool>{false, true}));
  // No event is ended between the two calls, so the load has to find the re-created archive
  // without waiting for that.
  archive_->LoadJson();
  EXPECT_EQ(archive_->info.SaveVersion, "3");
  EXPECT_EQ(archive_->info.OpenNum, 7);
  EXPECT_EQ(archive_->info.activeSelf, std::vector<bool>{});
}

// A save that cannot be read is kept aside for a look later, logged once, and
// never crashes the game or changes what it holds.
TEST_F(ArchiveTest, UnusableArchiveIsSetAsideAndLoggedAndInfoIsKept) {
  // These run from empty and cut-off text to valid JSON of the wrong shape: a list at the top, a
  // string where a list belongs, numbers in a list of strings. 1e400 is beyond the range of a
  // double, and 100,000 nested lists would exhaust the stack of a parser that recurses without a
  // limit.
  const std::string cases[] = {
      "",
      "{\"sound\":false,\"activeSelf\":[tru",
      "\xEF\xBB\xBFgarbage\x01",
      R"([1,2,3])",
      R"({"activeSelf":"yes"})",
      R"({"textureName":[1,2]})",
      R"({"OpenNum":"seven"})",
      R"({"OpenNum":1e400})",
      std::string(100000, '[') + std::string(100000, ']'),
  };
  for (const std::string& bad : cases) {
    SCOPED_TRACE(bad);
    only_file(bad);
    archive_->info = GameInfo{};
    // Values that none of the bad texts hold, so a partly applied load would show up in the
    // comparison with before.
    archive_->info.OpenNum = 3;
    archive_->info.SaveVersion = "mine";
    const std::string before = game::to_archive_text(archive_->info);
    clear_log();

    EXPECT_FALSE(archive_->try_load_json());
    EXPECT_EQ(game::to_archive_text(archive_->info), before);
    // The file must be moved, not copied, and ending the event must not put a new one in its
    // place.
    EXPECT_FALSE(archive_on_disk());
    const fs::path aside = archive_file().string() + ".bad-1";
    ASSERT_TRUE(fs::exists(aside));
    EXPECT_EQ(read_all(aside), bad);
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find(archive_->Path), std::string::npos) << errors()[0];
    // The single log line has to name both the archive's path and the place where the old file is
    // kept.
    EXPECT_NE(errors()[0].find(aside.string()), std::string::npos) << errors()[0];

    // The next save starts a good archive beside the kept one.
    archive_->SaveJson();
    EXPECT_EQ(file_text(), before);
    EXPECT_EQ(read_all(aside), bad);
  }
}

// A folder or a FIFO where the archive belongs: the launch neither hangs on it
// nor leaves every later save failing. It is moved aside with one line, and the
// archive starts again from the initial one.
TEST_F(ArchiveTest, SomethingThatIsNotAFileAtTheArchivesPlaceIsSetAside) {
  const struct {
    const char* what;
    // Lambdas without captures convert to this plain function pointer.
    void (*make)(const fs::path&);
  } cases[] = {
      {"folder",
       [](const fs::path& p) {
         fs::create_directories(p);
         // A file inside makes the folder impossible to remove with a plain remove, and its
         // content would be lost if the folder were deleted and not moved.
         write_all(p / "inside", "kept");
       }},
      {"fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& entry : fs::directory_iterator(te_->data_dir)) {
      // remove_all, because the folder case leaves a filled folder behind, on which remove would
      // throw.
      if (entry.path().filename().string().rfind("ArchiveFile", 0) == 0) fs::remove_all(entry.path());
    }
    c.make(archive_file());
    clear_log();

    archive_->StartInit();
    EXPECT_TRUE(archive_->try_load_json());
    EXPECT_EQ(archive_->info.SaveVersion, "3");
    EXPECT_EQ(file_record().SaveVersion, "3");
    const fs::path aside = archive_file().string() + ".bad-1";
    EXPECT_TRUE(fs::exists(fs::symlink_status(aside)));
    // One line for the whole launch: once StartInit has moved the thing aside, the load and the
    // read of the file find nothing more to report.
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find(archive_->Path + ": is not a regular file; kept as " + aside.string()),
              std::string::npos)
        << errors()[0];

    archive_->info.OpenNum = 5;
    archive_->SaveJson();
    EXPECT_EQ(file_record().OpenNum, 5);
  }
}

TEST_F(ArchiveTest, MissingOrBrokenInitialArchiveIsLoggedAndWritesNothing) {
  struct Case {
    const char* what;
    std::optional<std::string> init;
  };
  const Case cases[] = {
      {"missing", std::nullopt},
      {"not JSON", std::string("{\"SaveVersion\":")},
      {"wrong types", std::string(R"({"SaveVersion":3})")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    only_file(std::nullopt);
    set_init_archive(c.init);
    // "scene" marks the record that came with the scene, so a failed load that cleared or half
    // filled initInfo would be noticed.
    archive_->initInfo = GameInfo{};
    archive_->initInfo.SaveVersion = "scene";
    clear_log();

    archive_->InitJson();
    EXPECT_FALSE(archive_on_disk());
    // Counted before LoadInitJson runs, so the one line belongs to InitJson alone.
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("InitArchiveFile"), std::string::npos) << errors()[0];

    archive_->LoadInitJson();
    EXPECT_EQ(archive_->initInfo.SaveVersion, "scene") << "the scene's record stays";

    // With no file and no usable initial archive, the in-memory record is saved.
    archive_->info = GameInfo{};
    archive_->info.SaveVersion = "scene";
    archive_->StartInit();
    EXPECT_EQ(file_record().SaveVersion, "scene");
  }
}

// check-scene: a level that carries the archive controller needs its initial
// archive; the level restorer needs a root.
TEST_F(ArchiveTest, SceneCheckReportsAMissingInitialArchiveAndAMissingRoot) {
  // The scene carries two faults to find: the controller's initial archive, which each call below
  // varies, and a null Root, which stays wrong throughout.
  const std::string scene = R"({"scene":"level","build_index":1,"nodes":[
    {"name":"Archive","behaviours":[{"class":"JsonArchiveControl","fields":{}}]},
    {"name":"Level","behaviours":[{"class":"LevelControl","fields":{"Root":null}}]}]})";
  auto problems_with = [&](const std::optional<std::string>& init) {
    set_init_archive(init);
    // Made anew on each call, so the initial archive just written is looked up afresh and not
    // through an earlier Resources object.
    engine::Resources resources(assets_);
    engine::SceneProblems problems;
    auto data = engine::build_scene(scene, "level.json", resources, problems);
    // Scene data comes back exactly when no problem was found.
    EXPECT_EQ(data == nullptr, !problems.ok());
    std::string all;
    for (const auto& e : problems.errors) all += e + "\n";
    return all;
  };

  const std::string missing = problems_with(std::nullopt);
  EXPECT_NE(missing.find("InitArchiveFile"), std::string::npos) << missing;
  EXPECT_NE(missing.find("Root"), std::string::npos) << missing;
  EXPECT_NE(missing.find("level.json"), std::string::npos) << missing;

  const std::string broken = problems_with(std::string("not json"));
  EXPECT_NE(broken.find("InitArchiveFile"), std::string::npos) << broken;

  const std::string fine = problems_with(std::string(kInitText));
  // The null Root is still reported here, so the test looks for the absence of this one name and
  // not for an empty list of problems.
  EXPECT_EQ(fine.find("InitArchiveFile"), std::string::npos) << fine;
}

}  // namespace
