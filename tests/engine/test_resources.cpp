// Resources: texture and clip identity, cached misses, refused paths that would
// leave the asset folder, fresh text reads, and the scene table by declared name.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/elements.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/resources.h"
#include "engine/scenes.h"
#include "support/test_engine.h"

namespace {

namespace fs = std::filesystem;

// A tiny asset folder of its own. Picture files are never decoded here, so any
// bytes will do.
class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::log().set_echo(false);
    engine::log().clear_lines();
    dir_ = testing_support::make_temp_folder("escape-assets");
    put("textures/mate1/lamp.png", "png");
    put("textures/mate1/_3.png", "png");
    put("textures/UI/back.png", "png");
    put("secret.png", "outside the texture folder");
    put("textures/mate1/readme.txt", "not a picture");
    put("sounds/door_open.wav", "wav");
    put("sounds/music.ogg", "ogg");
    put("text/InitArchiveFile.json", "{\"itemname\": []}");
    put("text/notes.txt", "plain");
    put("scenes/a_title.json", R"({"scene": "title", "nodes": []})");
    put("scenes/b_level.json", R"({"scene": "level", "nodes": []})");
    put("scenes/c_copy.json", R"({"scene": "title"})");
    put("scenes/d_broken.json", R"({"nodes": [}, "scene": "broken"})");
    put("scenes/e_unnamed.json", R"({"nodes": []})");
    put("scenes/f_number.json", R"({"scene": 3})");
    put("scenes/notes.txt", R"({"scene": "not a scene file"})");
  }
  void TearDown() override {
    engine::log().set_echo(true);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  void put(const std::string& relative, const std::string& content) {
    const fs::path file = fs::path(dir_) / relative;
    ASSERT_TRUE(engine::make_dirs(file.parent_path().string()));
    ASSERT_TRUE(engine::write_file_atomic(file.string(), content));
  }
  std::vector<std::string> error_texts() const {
    std::vector<std::string> texts;
    for (const auto& line : engine::log().lines()) {
      if (line.level == engine::Log::Level::kError) texts.push_back(line.text);
    }
    return texts;
  }
  std::string dir_;
};

TEST_F(ResourcesTest, TextureIsOneObjectPerPathNamedByItsFile) {
  engine::Resources resources(dir_);
  const auto lamp = resources.texture("mate1/lamp");
  ASSERT_NE(lamp, nullptr);
  EXPECT_EQ(resources.texture("mate1/lamp"), lamp);  // identity, not just equality
  EXPECT_EQ(lamp->name, "lamp");
  EXPECT_EQ(lamp->path, "mate1/lamp");
  EXPECT_EQ(lamp->file, dir_ + "/textures/mate1/lamp.png");

  const auto digit = resources.texture("mate1/_3");
  const auto back = resources.texture("UI/back");
  ASSERT_NE(digit, nullptr);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(digit->name, "_3");
  EXPECT_NE(digit, lamp);
  EXPECT_EQ(back->name, "back");
}

TEST_F(ResourcesTest, MissingTextureIsNullAndStaysNull) {
  engine::Resources resources(dir_);
  EXPECT_EQ(resources.texture("mate1/nothing"), nullptr);
  EXPECT_EQ(resources.texture("mate1/readme"), nullptr);  // only .png files
  EXPECT_EQ(resources.texture("mate1"), nullptr);         // a folder is no picture
  EXPECT_EQ(resources.texture("lamp"), nullptr);          // the folder is part of the path
  // The miss is remembered: assets do not change while the game runs.
  put("textures/mate1/nothing.png", "png");
  EXPECT_EQ(resources.texture("mate1/nothing"), nullptr);
  EXPECT_TRUE(error_texts().empty());  // a miss is an answer, not an error
}

TEST_F(ResourcesTest, PathsThatLeaveTheFolderAreRefused) {
  engine::Resources resources(dir_);
  // "../secret" would name dir/textures/../secret.png, a real file.
  const std::vector<std::string> refused = {
      "../secret", "mate1/../../secret", "mate1/../mate1/lamp", "/mate1/lamp",
      "mate1\\lamp", "mate1//lamp", "mate1/", "", std::string("mate1/la\0mp", 11)};
  for (const auto& path : refused) {
    SCOPED_TRACE(path);
    EXPECT_EQ(resources.texture(path), nullptr);
    EXPECT_EQ(resources.audio_clip(path), nullptr);
    EXPECT_FALSE(resources.text(path).has_value());
  }
  EXPECT_FALSE(error_texts().empty());
}

TEST_F(ResourcesTest, AudioClipsByNameWavFirstThenOgg) {
  engine::Resources resources(dir_);
  const auto door = resources.audio_clip("door_open");
  const auto music = resources.audio_clip("music");
  ASSERT_NE(door, nullptr);
  ASSERT_NE(music, nullptr);
  EXPECT_EQ(door->name, "door_open");
  EXPECT_EQ(door->file, dir_ + "/sounds/door_open.wav");
  EXPECT_EQ(music->file, dir_ + "/sounds/music.ogg");
  EXPECT_EQ(resources.audio_clip("door_open"), door);
  EXPECT_EQ(resources.audio_clip("door_close"), nullptr);

  put("sounds/both.ogg", "ogg");
  put("sounds/both.wav", "wav");
  ASSERT_NE(resources.audio_clip("both"), nullptr);
  EXPECT_EQ(resources.audio_clip("both")->file, dir_ + "/sounds/both.wav");
}

TEST_F(ResourcesTest, TextIsReadFreshEachTime) {
  engine::Resources resources(dir_);
  EXPECT_EQ(resources.text("InitArchiveFile").value_or(""), "{\"itemname\": []}");
  EXPECT_EQ(resources.text("notes").value_or(""), "plain");
  EXPECT_FALSE(resources.text("ArchiveFile").has_value());
  put("text/notes.txt", "changed");
  EXPECT_EQ(resources.text("notes").value_or(""), "changed");
  put("text/notes.json", "\"json wins\"");
  EXPECT_EQ(resources.text("notes").value_or(""), "\"json wins\"");
}

TEST_F(ResourcesTest, ScenesAreFoundByTheNameTheyDeclare) {
  engine::Resources resources(dir_);
  EXPECT_EQ(resources.scene_file("title"), dir_ + "/scenes/a_title.json");
  EXPECT_EQ(resources.scene_file("level"), dir_ + "/scenes/b_level.json");
  EXPECT_EQ(resources.scene_names(), (std::vector<std::string>{"level", "title"}));

  // A second file declaring "title", a file that does not parse up to its name,
  // one without a name and one with a number for a name: each skipped with its
  // own error line naming the file.
  const auto errors = error_texts();
  ASSERT_EQ(errors.size(), 4u);
  for (const char* file : {"c_copy.json", "d_broken.json", "e_unnamed.json", "f_number.json"}) {
    bool named = false;
    for (const auto& text : errors) named = named || text.find(file) != std::string::npos;
    EXPECT_TRUE(named) << file;
  }
}

// The scan reads each file's name without building its tree and without
// reading past it; it must agree with the parser that loads the scene later on
// what the name is, and whatever it did not read is checked when the scene is
// loaded: such a file is found by its name, and its load fails with the file
// and the problem.
TEST(SceneScan, ReadsTheTopLevelNameAndLeavesTheRestToTheLoad) {
  engine::log().set_echo(false);
  struct Case {
    const char* text;
    const char* name;     // null: skipped with an error line
    const char* problem;  // what the load of a found scene says; null: it loads
  };
  const Case cases[] = {
      {R"({"nodes": [{"name": "A", "scene": "inner", "children": [{"name": "B", "scene": 1}]}],
          "scene": "outer"})",
       "outer", "/nodes/0/scene: unknown key"},
      {R"({"scene": "plain", "nodes": []})", "plain", nullptr},
      {R"({"scene": {"scene": "inner"}})", nullptr, nullptr},
      {R"({"scene": "caf\u00e9", "nodes": []})", "caf\xC3\xA9", nullptr},
      {R"(["scene", "list"])", nullptr, nullptr},
      {R"({"nodes": [1e400], "scene": "early break"})", nullptr, nullptr},
      {R"({"scene": "first", "nodes": [], "scene": "last"})", "first", "a second \"scene\" key"},
      {R"({"scene": "first", "nodes": [], "scene": 3})", "first", "/scene: expected a string"},
      {R"({"scene": "late break", "nodes": [1e400]})", "late break", "line 1, column"},
      {"{\"scene\": \"bad byte\", \"nodes\": [], \"note\": \"\xFF\"}", "bad byte", "line 1"},
      {R"({"scene": "tail", "nodes": []} {})", "tail", "line 1"},
      {R"({"scene": "cut", "nodes": [)", "cut", "line 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TestEngine game(testing_support::make_temp_folder("escape-scan"));
    engine::log().set_echo(false);
    const std::string dir = game.engine->resources().asset_dir();
    ASSERT_TRUE(engine::make_dirs(dir + "/scenes"));
    ASSERT_TRUE(engine::write_file_atomic(dir + "/scenes/one.json", c.text));
    engine::log().clear_lines();
    const std::vector<std::string> names = game.engine->resources().scene_names();
    if (!c.name) {
      EXPECT_TRUE(names.empty());
      ASSERT_EQ(engine::log().lines().size(), 1u);
      EXPECT_NE(engine::log().lines()[0].text.find("one.json"), std::string::npos);
    } else {
      EXPECT_EQ(names, std::vector<std::string>{c.name});
      EXPECT_TRUE(engine::log().lines().empty());
      EXPECT_EQ(game.engine->scenes().load(c.name), c.problem == nullptr);
      if (c.problem) {
        std::string said;
        for (const auto& line : engine::log().lines()) said += line.text + "\n";
        EXPECT_NE(said.find("one.json"), std::string::npos) << said;
        EXPECT_NE(said.find(c.problem), std::string::npos) << said;
      }
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  engine::log().set_echo(true);
}

TEST_F(ResourcesTest, SceneNamesAreNeverPaths) {
  engine::Resources resources(dir_);
  for (const char* name : {"a_title", "a_title.json", "scenes/a_title", "../scenes/title",
                           "title/", "..", "ti\\tle", "", "broken", "not a scene file"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(resources.scene_file(name).has_value());
  }
}

TEST_F(ResourcesTest, MissingSceneFolderMeansNoScenes) {
  engine::Resources resources(dir_ + "/textures");
  EXPECT_TRUE(resources.scene_names().empty());
  EXPECT_FALSE(resources.scene_file("title").has_value());
}

}  // namespace

// A room's asset folder: while it is set, every lookup tries the room's own file
// first and then the shared one; a shared picture stays one object whatever room
// is set, a room's own picture of the same path is another one.
TEST_F(ResourcesTest, ARoomsOwnFilesComeFirstAndTheSharedOnesStayShared) {
  put("rooms/two/text/InitArchiveFile.json", "{\"room\": 2}");
  put("rooms/two/textures/mate1/lamp.png", "the room's lamp");
  put("rooms/two/sounds/door_open.wav", "the room's door");
  engine::Resources resources(dir_);
  const auto shared_lamp = resources.texture("mate1/lamp");
  const auto shared_back = resources.texture("UI/back");
  const auto shared_door = resources.audio_clip("door_open");

  resources.set_room("rooms/two");
  EXPECT_EQ(resources.text("InitArchiveFile"), "{\"room\": 2}");
  EXPECT_EQ(resources.text("notes"), "plain");  // not the room's: the shared one
  const auto room_lamp = resources.texture("mate1/lamp");
  ASSERT_NE(room_lamp, nullptr);
  EXPECT_NE(room_lamp, shared_lamp);
  EXPECT_EQ(room_lamp->path, "mate1/lamp");
  EXPECT_EQ(room_lamp->file, dir_ + "/rooms/two/textures/mate1/lamp.png");
  EXPECT_EQ(resources.texture("mate1/lamp"), room_lamp);
  EXPECT_EQ(resources.texture("UI/back"), shared_back);
  const auto room_door = resources.audio_clip("door_open");
  ASSERT_NE(room_door, nullptr);
  EXPECT_EQ(room_door->file, dir_ + "/rooms/two/sounds/door_open.wav");
  EXPECT_EQ(resources.audio_clip("music"), resources.audio_clip("music"));

  resources.set_room("");
  EXPECT_EQ(resources.text("InitArchiveFile"), "{\"itemname\": []}");
  EXPECT_EQ(resources.texture("mate1/lamp"), shared_lamp);
  EXPECT_EQ(resources.audio_clip("door_open"), shared_door);

  // A folder that would leave the assets is refused and leaves no room set.
  resources.set_room("../elsewhere");
  EXPECT_EQ(resources.room(), "");
  EXPECT_EQ(error_texts().size(), 1u);
}

// A scene names its room; the pictures it names are looked up there while it is
// built, and its lookups go there while it is the active scene, from its on_load
// on. Another scene without a room puts the shared lookups back.
TEST_F(ResourcesTest, TheActiveScenesRoomIsWhereItsLookupsGoFirst) {
  put("rooms/two/text/InitArchiveFile.json", "{\"room\": 2}");
  put("rooms/two/textures/mate1/lamp.png", "the room's lamp");
  put("scenes/g_room.json",
      R"({"scene": "room", "room": "rooms/two", "nodes": [{"name": "Lamp", "image": {"texture": "mate1/lamp"}}]})");
  put("scenes/h_bad_room.json", R"({"scene": "bad_room", "room": "/etc", "nodes": []})");
  TestEngine game(dir_);
  engine::Resources& resources = game.engine->resources();
  ASSERT_TRUE(game.engine->start("room"));
  EXPECT_EQ(resources.room(), "rooms/two");
  EXPECT_EQ(resources.text("InitArchiveFile"), "{\"room\": 2}");
  const auto* lamp = game.engine->tree().find("Lamp")->get<engine::Image>();
  ASSERT_TRUE(lamp && lamp->texture);
  EXPECT_EQ(lamp->texture->file, dir_ + "/rooms/two/textures/mate1/lamp.png");

  ASSERT_TRUE(game.engine->scenes().load("level"));
  game.step();
  EXPECT_EQ(game.engine->scenes().active_scene(), "level");
  EXPECT_EQ(resources.room(), "");
  EXPECT_EQ(resources.text("InitArchiveFile"), "{\"itemname\": []}");

  engine::log().clear_lines();
  EXPECT_FALSE(game.engine->scenes().load("bad_room"));
  std::string said;
  for (const auto& text : error_texts()) said += text + "\n";
  EXPECT_NE(said.find("/room"), std::string::npos) << said;
  EXPECT_EQ(resources.room(), "");
}
