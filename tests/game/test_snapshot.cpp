// Capture and restore of the level's node tree: the walk, the hooking of the
// buttons, pairing by position, the fallbacks for short or broken archives, and
// a round trip through the fixture level. Needs the test engine and the fixture.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "../support/test_engine.h"
#include "engine/elements.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/registry.h"
#include "game/classes.h"
#include "persistence/GameInfo.h"
#include "persistence/JsonArchiveControl.h"
#include "persistence/LevelControl.h"
#include "persistence/level_capture.h"

namespace {

namespace fs = std::filesystem;
using engine::Node;
using game::GameInfo;
using game::JsonArchiveControl;
using game::LevelControl;

const char* kLevelAssets = ESCAPE_SOURCE_DIR "/tests/fixtures/level/assets";

std::string read_all(const fs::path& file) { return engine::read_file(file.string()).value_or(""); }

void write_all(const fs::path& file, const std::string& text) {
  engine::make_dirs(file.parent_path().string());
  ASSERT_TRUE(engine::write_file_atomic(file.string(), text));
}

// Shared by both fixtures: the archive on disk and the error lines of the log.
class LevelTestBase : public ::testing::Test {
 protected:
  LevelTestBase() { game::register_game_classes(); }

  fs::path archive_file() const { return fs::path(te_.data_dir) / "ArchiveFile.Json"; }
  // The file as the end of the event leaves it (the archive is written out with
  // the store's commit).
  GameInfo file_record() const {
    te_.engine->end_event();
    auto record = game::parse_archive_text(read_all(archive_file()));
    EXPECT_TRUE(record) << read_all(archive_file());
    return record.value_or(GameInfo{});
  }
  std::vector<std::string> errors() const {
    std::vector<std::string> out;
    for (const auto& line : te_.engine->log().lines()) {
      if (line.level == engine::Log::Level::kError) out.push_back(line.text);
    }
    return out;
  }
  std::shared_ptr<engine::Texture> texture(const std::string& path) {
    return te_.engine->resources().texture(path);
  }

  TestEngine te_{kLevelAssets};
};

// A small level built in code, so each test sees exactly which node sits where:
//
//   Archive (JsonArchiveControl)   Level (LevelControl, Root)   Outside (button)
//   Root                      walk position 0
//     A     lamp_off, button  1
//       A1  image, no texture 2
//     B     poster (UI/), hidden in the scene  3
//       B1  "Twin", button    4
//     C     "Twin", note, button               5
class MiniLevel : public LevelTestBase {
 protected:
  MiniLevel() {
    auto archive_node = Node::create("Archive");
    archive_ = archive_node->add<JsonArchiveControl>();
    archive_->info.SaveVersion = "1";

    auto level_node = Node::create("Level");
    level_ = level_node->add<LevelControl>();

    auto outside = Node::create("Outside");
    outside_ = outside->add<engine::Button>();
    outside->local_position = {-7.0f, -4.0f, 0.0f};
    outside->size = {1.0f, 1.0f};

    auto root = Node::create("Root");
    root_ = root.get();
    a_ = add(root_, "A", "mate1/lamp_off", true, {-4.0f, 0.0f});
    a1_ = add(a_, "A1", "", false, {-4.0f, 3.0f});
    b_ = add(root_, "B", "UI/poster", false, {0.0f, 0.0f});
    b1_ = add(b_, "Twin", "", true, {0.0f, 3.0f});
    c_ = add(root_, "Twin", "mate1/note", true, {4.0f, 0.0f});
    b_->set_active(false);
    level_->Root = root_;

    auto& tree = te_.engine->tree();
    tree.add_root(std::move(archive_node));
    tree.add_root(std::move(level_node));
    tree.add_root(std::move(outside));
    tree.add_root(std::move(root));
    te_.step();  // scene start: the archive hooks the buttons; no file, no restore
  }

  // Every node gets an image; an empty `texture_path` leaves it without a texture.
  Node* add(Node* parent, const std::string& name, const std::string& texture_path, bool button,
            engine::Vec2 at) {
    auto node = Node::create(name);
    auto* image = node->add<engine::Image>();
    if (!texture_path.empty()) image->texture = texture(texture_path);
    if (button) node->add<engine::Button>();
    node->local_position = {at.x, at.y, 0.0f};
    node->size = {1.0f, 1.0f};
    return parent->add_child(std::move(node));
  }
  static engine::Button* button(Node* n) { return n->get<engine::Button>(); }
  static engine::Image* image(Node* n) { return n->get<engine::Image>(); }

  JsonArchiveControl* archive_ = nullptr;
  LevelControl* level_ = nullptr;
  engine::Button* outside_ = nullptr;
  Node* root_ = nullptr;
  Node *a_ = nullptr, *a1_ = nullptr, *b_ = nullptr, *b1_ = nullptr, *c_ = nullptr;
};

TEST_F(MiniLevel, CaptureWalksTheRootInPreOrderAndWritesTheFile) {
  ASSERT_FALSE(fs::exists(archive_file())) << "nothing is written before the first press";
  button(b1_)->set_enabled(false);
  button(c_)->set_enabled(false);
  a1_->set_active(false);

  archive_->SaveLevelInfo();
  const GameInfo saved = file_record();
  EXPECT_EQ(saved.activeSelf, (std::vector<bool>{true, true, false, false, true, true}));
  EXPECT_EQ(saved.textureName,
            (std::vector<std::string>{"", "lamp_off", "", "poster", "", "note"}));
  EXPECT_EQ(saved.buttonEnabled, (std::vector<std::string>{"Twin", "Twin"}));
  EXPECT_EQ(saved.ColorList, std::vector<std::string>{});
  EXPECT_EQ(saved.SaveVersion, "1") << "the rest of the record is carried along";
  EXPECT_EQ(game::to_archive_text(saved), game::to_archive_text(archive_->info));
}

// The capture rewrites the lists it wrote the press before, in their storage:
// an entry must never outlive the node or the state it was written for, when a
// list shrinks, a name gets shorter, a node goes, or the record was replaced by
// the file's in between. After every press the file holds what a capture into
// empty lists finds.
TEST_F(MiniLevel, EachPressSavesTheLevelAsItIsNowNothingLeftFromTheLastOne) {
  auto fresh_capture = [&] {
    GameInfo record = archive_->info;
    record.activeSelf.reset();
    record.textureName.reset();
    record.buttonEnabled.reset();
    record.ColorList.reset();
    game::LevelCapture capture;
    capture.capture(*root_, record);
    return game::to_archive_text(record);
  };
  const struct {
    const char* what;
    std::function<void()> change;
  } presses[] = {
      {"two buttons disabled", [&] {
         button(a_)->set_enabled(false);
         button(b1_)->set_enabled(false);
       }},
      {"the first enabled again: the list shrinks", [&] { button(a_)->set_enabled(true); }},
      {"a longer node name, then a texture shown and one taken away",
       [&] {
         b1_->set_name("A much longer name than the button had before");
         image(a1_)->texture = texture("mate1/lamp_on");
         image(a_)->texture = nullptr;
       }},
      {"a node destroyed: every list is one entry shorter", [&] { engine::destroy(c_); }},
      {"the record read back from the file", [&] { archive_->LoadJson(); }},
      {"a node added, disabled and hidden",
       [&] {
         Node* d = add(root_, "D", "mate1/note", true, {2.0f, 2.0f});
         button(d)->set_enabled(false);
         d->set_active(false);
       }},
      {"the record replaced by a longer one of another level",
       [&] {
         archive_->info.activeSelf = std::vector<bool>(40, false);
         archive_->info.textureName = std::vector<std::string>(40, "stale picture");
         archive_->info.buttonEnabled = std::vector<std::string>(9, "stale button");
         archive_->info.ColorList = std::vector<std::string>(3, "stale item");
       }},
  };
  for (const auto& press : presses) {
    SCOPED_TRACE(press.what);
    press.change();
    te_.engine->tree().collect_garbage();
    const std::string expected = fresh_capture();
    archive_->SaveLevelInfo();
    te_.engine->end_event();
    EXPECT_EQ(read_all(archive_file()), expected);
  }
  const GameInfo last = file_record();
  EXPECT_EQ(last.activeSelf, (std::vector<bool>{true, true, true, false, true, false}));
  EXPECT_EQ(last.textureName,
            (std::vector<std::string>{"", "", "lamp_on", "poster", "", "note"}));
  EXPECT_EQ(last.buttonEnabled,
            (std::vector<std::string>{"A much longer name than the button had before", "D"}));
  EXPECT_EQ(last.ColorList, std::vector<std::string>{});
}

TEST_F(MiniLevel, SceneStartHooksTheCaptureOnceOnEveryButtonUnderRootOnly) {
  for (Node* n : {a_, b1_, c_}) {
    SCOPED_TRACE(n->path());
    const auto& listeners = button(n)->runtime_listeners();
    ASSERT_EQ(listeners.size(), 1u) << "hidden nodes are hooked too";
    EXPECT_EQ(listeners[0].target.get(), static_cast<engine::Object*>(archive_));
    ASSERT_NE(listeners[0].method, nullptr);
    EXPECT_EQ(listeners[0].method->name, "SaveLevelInfo");
  }
  EXPECT_TRUE(outside_->runtime_listeners().empty());
}

// Scene-defined listeners run before the hooked capture, even when added later,
// so the archive holds the state after the press.
TEST_F(MiniLevel, APressSavesTheStateItsSceneListenersLeave) {
  const engine::ClassInfo* node_class = engine::registry().find("Node");
  ASSERT_NE(node_class, nullptr);
  engine::Listener show_b;
  show_b.target = b_;
  show_b.method = node_class->method("set_active");
  show_b.argument = true;
  button(a_)->scene_listeners.push_back(show_b);

  te_.click("Root/A");
  ASSERT_TRUE(fs::exists(archive_file()));
  EXPECT_EQ(file_record().activeSelf, (std::vector<bool>{true, true, true, true, true, true}));
}

TEST_F(MiniLevel, RestorePutsFlagsTexturesAndDisabledButtonsBack) {
  // The state to come back: A hidden with another picture, B shown, C disabled,
  // and the root itself hidden at capture (it is shown after every restore).
  a_->set_active(false);
  image(a_)->texture = texture("mate1/lamp_on");
  b_->set_active(true);
  button(c_)->set_enabled(false);
  root_->set_active(false);
  archive_->SaveLevelInfo();

  // What a fresh load would show instead.
  root_->set_active(true);
  a_->set_active(true);
  image(a_)->texture = texture("mate1/lamp_off");
  b_->set_active(false);
  button(c_)->set_enabled(true);
  te_.engine->log().clear_lines();

  level_->LevelInit();
  EXPECT_TRUE(root_->active_self());
  EXPECT_FALSE(a_->active_self());
  EXPECT_EQ(image(a_)->texture, texture("mate1/lamp_on")) << "the very same texture object";
  EXPECT_TRUE(b_->active_self());
  EXPECT_EQ(image(b_)->texture, texture("UI/poster")) << "found in the second folder";
  EXPECT_EQ(image(a1_)->texture, nullptr);
  EXPECT_FALSE(button(c_)->enabled());
  EXPECT_FALSE(button(b1_)->enabled()) << "B1 shares C's name";
  EXPECT_TRUE(button(a_)->enabled());
  EXPECT_TRUE(errors().empty());
}

TEST_F(MiniLevel, RestoreNeverEnablesAButton) {
  archive_->SaveLevelInfo();  // every button enabled
  button(a_)->set_enabled(false);
  level_->LevelInit();
  EXPECT_FALSE(button(a_)->enabled());
}

TEST_F(MiniLevel, RestoreLooksTexturesUpInMate1ThenUi) {
  struct Case {
    std::string stored;
    std::shared_ptr<engine::Texture> expected;
  };
  const Case cases[] = {
      {"lamp_on", texture("mate1/lamp_on")},
      {"poster", texture("UI/poster")},
      {"nowhere", nullptr},
      {"", nullptr},
      {"../scenes/level", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    image(a_)->texture = texture("mate1/lamp_off");
    nlohmann::json j = {{"activeSelf", {true, true, true, false, true, true}},
                        {"textureName", {"", c.stored, "", "poster", "", "note"}},
                        {"buttonEnabled", nlohmann::json::array()}};
    write_all(archive_file(), j.dump());
    level_->LevelInit();
    EXPECT_EQ(image(a_)->texture, c.expected);
  }
}

// Entries belong to walk positions, not to nodes: a node moved elsewhere gets
// whatever was captured for the place it now takes.
TEST_F(MiniLevel, RestorePairsEntriesWithNodesByPositionOnly) {
  a_->set_active(false);
  archive_->SaveLevelInfo();  // Root A A1 B B1 C -> flags t f t f t t

  c_->set_sibling_index(0);  // now Root C A A1 B B1
  level_->LevelInit();
  EXPECT_FALSE(c_->active_self()) << "C took A's place";
  EXPECT_EQ(image(c_)->texture, texture("mate1/lamp_off"));
  EXPECT_TRUE(a_->active_self()) << "A took A1's place";
  EXPECT_EQ(image(a_)->texture, nullptr);
  EXPECT_TRUE(b1_->active_self());
}

// Entries are matched to nodes by position: a snapshot of another number of nodes
// (an outdated or hand-edited save, or one whose item records were lost) would put
// each node's state on a neighbour. It is never applied: it is set aside with the
// level's records, one line says so, and the level starts as new.
TEST_F(MiniLevel, SnapshotOfAnotherNodeCountIsSetAsideWithTheItemRecords) {
  const struct {
    const char* what;
    const char* archive;
  } cases[] = {
      {"two flags, three names for six nodes",
       R"({"activeSelf":[true,false],"textureName":["","lamp_on",""]})"},
      {"seven entries for six nodes",
       R"({"activeSelf":[true,false,true,true,true,true,true],)"
       R"("textureName":["","lamp_on","","","","",""]})"},
      {"no snapshot at all", R"({"SaveVersion":"1","activeSelf":null})"},
      {"empty lists", R"({"activeSelf":[],"textureName":[],"buttonEnabled":[]})"},
  };
  engine::Prefs& prefs = te_.engine->prefs();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    a_->set_active(true);
    image(a_)->texture = texture("mate1/lamp_off");
    prefs.keep_file("ArchiveFile.Json", c.archive);
    te_.engine->end_event();
    prefs.set_int("save0", 1);
    prefs.set_int("butto0", 1);
    prefs.set_int("M", 2);
    prefs.set_int("mute", 1);
    te_.engine->log().clear_lines();

    level_->LevelInit();
    EXPECT_TRUE(a_->active_self()) << "as the scene made it";
    EXPECT_EQ(image(a_)->texture, texture("mate1/lamp_off"));
    EXPECT_FALSE(b_->active_self());
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("ArchiveFile.Json"), std::string::npos) << errors()[0];

    // The archive and the records go in the same event.
    te_.engine->end_event();
    EXPECT_FALSE(prefs.kept_file("ArchiveFile.Json"));
    EXPECT_FALSE(fs::exists(archive_file()));
    EXPECT_EQ(read_all(archive_file().string() + ".bad-1"), c.archive);
    fs::remove(archive_file().string() + ".bad-1");
    EXPECT_EQ(prefs.get_int("save0"), 0);
    EXPECT_FALSE(prefs.has_key("butto0"));
    EXPECT_EQ(prefs.get_int("M"), 0);
    EXPECT_EQ(prefs.get_int("mute"), 1) << "the player's own setting stays";
  }
}

TEST_F(MiniLevel, NullNameListDisablesNoButton) {
  write_all(archive_file(), R"({"activeSelf":[true,true,true,false,true,true],)"
                            R"("textureName":["","lamp_off","","poster","","note"],)"
                            R"("buttonEnabled":null,"ColorList":null})");
  te_.engine->log().clear_lines();
  level_->LevelInit();
  for (Node* n : {a_, b1_, c_}) EXPECT_TRUE(button(n)->enabled()) << n->path();
  EXPECT_TRUE(errors().empty());
}

TEST_F(MiniLevel, WithoutTheLevelRestorerAPressWritesNoSnapshot) {
  engine::destroy(level_->node());
  te_.click("Root/A");
  archive_->SaveLevelInfo();
  EXPECT_FALSE(fs::exists(archive_file()));
}

TEST_F(MiniLevel, UnreadableArchiveLeavesTheTreeAsItIs) {
  write_all(archive_file(), R"({"activeSelf":[false,false,false,false,false,false],"textureName":7})");
  root_->set_active(false);
  te_.engine->log().clear_lines();
  level_->LevelInit();
  EXPECT_TRUE(a_->active_self());
  EXPECT_FALSE(root_->active_self()) << "not even the root is touched";
  EXPECT_EQ(errors().size(), 1u);
  EXPECT_TRUE(fs::exists(archive_file().string() + ".bad-1"));
}

// ---- the fixture level, loaded from its scene file ----

class FixtureLevel : public LevelTestBase {
 protected:
  void start_level() {
    ASSERT_TRUE(te_.engine->start("level"));
    te_.step();
  }
  void reload_level() {
    ASSERT_TRUE(te_.engine->scenes().load("level"));
    te_.step();
    te_.step();
  }
  Node* find(const std::string& path) {
    Node* n = te_.engine->tree().find(path);
    EXPECT_NE(n, nullptr) << path;
    return n;
  }
  bool active(const std::string& path) { return find(path)->active_self(); }
  bool enabled(const std::string& path) { return find(path)->get<engine::Button>()->enabled(); }
  std::shared_ptr<engine::Texture> shown(const std::string& path) {
    return find(path)->get<engine::Image>()->texture;
  }
};

TEST_F(FixtureLevel, AVisitComesBackAsItWasLeft) {
  start_level();
  te_.click("Root/Room/Drawer");
  te_.click("Root/Room/DrawerOpen/Note");
  te_.click("Root/Room/Bell");
  // Another behaviour swaps a picture; the next press captures it.
  find("Root/Room/Lamp")->get<engine::Image>()->texture = texture("mate1/lamp_on");
  te_.click("Root/Room/Breaker");
  ASSERT_FALSE(enabled("Root/Room/Bell"));

  reload_level();
  EXPECT_FALSE(active("Root/Room/Drawer"));
  EXPECT_TRUE(active("Root/Room/DrawerOpen"));
  EXPECT_FALSE(active("Root/Room/DrawerOpen/Note"));
  EXPECT_TRUE(active("Root/Bar/NoteIcon"));
  EXPECT_TRUE(active("Root/Room/Bell/Ring"));
  EXPECT_FALSE(enabled("Root/Room/Bell"));
  EXPECT_FALSE(enabled("Root/Room/Poster"));
  EXPECT_TRUE(enabled("Root/Room/Breaker"));
  EXPECT_EQ(shown("Root/Room/Lamp"), texture("mate1/lamp_on"));
  EXPECT_EQ(shown("Root/Room/Poster"), texture("UI/poster"));
  EXPECT_EQ(shown("Root/Room/Shadow"), nullptr);
  EXPECT_TRUE(errors().empty()) << errors().size() << " error lines";

  // The new visit's buttons save again.
  te_.click("Root/Room/DrawerOpen");
  reload_level();
  EXPECT_TRUE(active("Root/Room/Drawer"));
  EXPECT_FALSE(active("Root/Room/DrawerOpen"));
}

TEST_F(FixtureLevel, BrokenArchiveIsSetAsideAndTheLevelPlaysFromItsScene) {
  write_all(archive_file(), "{\"activeSelf\":[false,false");
  start_level();
  EXPECT_TRUE(active("Root"));
  EXPECT_TRUE(active("Root/Room/Drawer"));
  EXPECT_FALSE(active("Root/Room/DrawerOpen"));
  EXPECT_EQ(shown("Root/Room/Lamp"), texture("mate1/lamp_off"));
  EXPECT_FALSE(fs::exists(archive_file()));
  EXPECT_EQ(read_all(archive_file().string() + ".bad-1"), "{\"activeSelf\":[false,false");
  ASSERT_EQ(errors().size(), 1u);
  EXPECT_NE(errors()[0].find("ArchiveFile.Json"), std::string::npos) << errors()[0];

  te_.click("Root/Room/Drawer");
  EXPECT_EQ(file_record().activeSelf->size(), 13u) << "a good archive of the whole tree";
}

}  // namespace
