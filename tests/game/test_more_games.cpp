// The more-games panel: entries copied from the template for 0, 1 and 3 games,
// one listener each that reads the entry's name when pressed, the addresses it
// opens or refuses, showing and closing, the privacy policy from the build
// settings, and the scene-data check. Needs the test engine and tests/fixtures/present.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "../support/test_engine.h"
#include "engine/elements.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/resources.h"
#include "engine/scene_loader.h"
#include "settings/build_settings.h"
#include "game/classes.h"
#include "inventory/WaitOpen.h"
#include "ui/MoreGame.h"

namespace {

using engine::Node;

const char* kPresentAssets = ESCAPE_SOURCE_DIR "/tests/fixtures/present/assets";

// The three arrays are parallel: index i in each describes game i. The last address is plain http,
// and the tests below expect it to open just like the https ones.
const char* kLinks[] = {"https://example.com/a", "https://example.com/b", "http://example.com/c"};
const char* kNames[] = {"Alpha", "Beta", "Gamma"};
const char* kIcons[] = {"UI/icon_a", "UI/icon_b", "UI/icon_c"};

// Starts the "more_games" scene afresh for each test. The scene has its own panel at Ui/Panel;
// add_panel puts another beside it. The log is cleared after the first step, so errors() counts
// only what the test causes.
class MoreGameTest : public ::testing::Test {
 protected:
  // Classes are registered before the start, because scene data names its behaviours by class. te_
  // is declared last but is still built before this body runs.
  MoreGameTest() {
    game::register_game_classes();
    EXPECT_TRUE(te_.engine->start("more_games"));
    te_.step();
    te_.engine->log().clear_lines();
  }

  // A panel of its own with `count` games: Panel/Container/Template with an icon
  // child and a name child, as the scenes build it.
  game::MoreGame* add_panel(int count) {
    // Container and games are set before the panel enters the tree, because the step after that
    // runs the start which reads them. `count` may be at most 3, the length of the arrays above.
    auto panel = Node::create("TestPanel");
    auto* more = panel->add<game::MoreGame>();
    Node* container = panel->add_child(Node::create("Container"));
    Node* tmpl = container->add_child(Node::create("Template"));
    tmpl->add<engine::Image>();
    tmpl->add<engine::Button>();
    // The order of the two children matters: the tests read the icon as child 0 and the name as
    // child 1.
    tmpl->add_child(Node::create("Icon"))->add<engine::Image>()->texture = texture("UI/template");
    tmpl->add_child(Node::create("Name"))->add<engine::Text>()->text = "template";
    more->MoreGameContainer.reset(container);
    for (int i = 0; i < count; ++i) {
      game::MoreGameInfor info;
      info.AndroidName = kNames[i];
      info.AndroidLink = kLinks[i];
      info.AndroidIcon = texture(kIcons[i]);
      info.IosName = "unused";
      more->Infors.push_back(info);
    }
    te_.engine->tree().add_root(std::move(panel));
    te_.step();  // start builds the entries
    return more;
  }

  // Tests compare the returned pointers, not the pictures, so they rely on the same path giving
  // the same texture object.
  std::shared_ptr<engine::Texture> texture(const std::string& path) {
    return te_.engine->resources().texture(path);
  }
  const std::vector<std::string>& opened() const { return te_.device.opened_urls(); }
  int errors() const {
    int n = 0;
    for (const auto& line : te_.engine->log().lines()) n += line.level == engine::Log::Level::kError;
    return n;
  }

  TestEngine te_{kPresentAssets};
};

TEST_F(MoreGameTest, EntriesAreTheTemplateAndItsCopiesNamedByIndex) {
  struct Case {
    int games;
    std::vector<std::string> names;
  };
  // With no games the container still holds one child, the untouched template. With three it holds
  // three, not four: the template itself becomes entry "0", and only "1" and "2" are copies.
  for (const Case& c : {Case{0, {"Template"}}, Case{1, {"0"}}, Case{3, {"0", "1", "2"}}}) {
    SCOPED_TRACE(c.games);
    game::MoreGame* more = add_panel(c.games);
    Node* container = more->MoreGameContainer.get();
    ASSERT_EQ(container->child_count(), static_cast<int>(c.names.size()));
    for (int i = 0; i < container->child_count(); ++i) {
      Node* entry = container->child(i);
      EXPECT_EQ(entry->name(), c.names[static_cast<std::size_t>(i)]);
      const auto& listeners = entry->get<engine::Button>()->runtime_listeners();
      const auto* icon = entry->child(0)->get<engine::Image>();
      const auto* name = entry->child(1)->get<engine::Text>();
      if (c.games == 0) {
        // An empty list leaves the template as the scene made it.
        EXPECT_TRUE(listeners.empty());
        EXPECT_EQ(icon->texture, texture("UI/template"));
        EXPECT_EQ(name->text, "template");
      } else {
        EXPECT_EQ(listeners.size(), 1u) << "a copy does not carry the template's listener";
        EXPECT_EQ(icon->texture, texture(kIcons[i]));
        EXPECT_EQ(name->text, kNames[i]);
      }
    }
    engine::destroy(more->node());
  }
  EXPECT_EQ(errors(), 0);
}

TEST_F(MoreGameTest, PressingAnEntryOpensTheGameItsNameSaysAtThatMoment) {
  game::MoreGame* more = add_panel(3);
  Node* container = more->MoreGameContainer.get();
  // Pressed out of order, 2 before 0, so an entry that opened a fixed or the last game would show
  // up in the recorded addresses.
  container->find("2")->get<engine::Button>()->click();
  container->find("0")->get<engine::Button>()->click();
  ASSERT_EQ(opened().size(), 2u);
  EXPECT_EQ(opened()[0], kLinks[2]);
  EXPECT_EQ(opened()[1], kLinks[0]);

  // Renaming an entry retargets it.
  container->child(1)->set_name("2");
  // Two entries are now called "2", so this one is reached by position; a lookup by name could
  // give the other.
  container->child(1)->get<engine::Button>()->click();
  ASSERT_EQ(opened().size(), 3u);
  EXPECT_EQ(opened()[2], kLinks[2]);
  EXPECT_EQ(errors(), 0);
}

TEST_F(MoreGameTest, AnEntryNamedByNoGameOpensNothingAndLogsOnce) {
  game::MoreGame* more = add_panel(3);
  Node* entry = more->MoreGameContainer->child(1);
  // Valid names here are "0" to "2". "3" is one past the end and "-1" one before the start; "1x"
  // would open game 1 if parsing stopped at the first non-digit; the last name is too large for a
  // 32-bit integer.
  for (const char* name : {"3", "-1", "x", "", "1x", "99999999999"}) {
    SCOPED_TRACE(name);
    te_.engine->log().clear_lines();
    entry->set_name(name);
    entry->get<engine::Button>()->click();
    EXPECT_TRUE(opened().empty());
    EXPECT_EQ(errors(), 1);
  }
}

TEST_F(MoreGameTest, OnlyWebAddressesLeaveTheApp) {
  game::MoreGame* more = add_panel(3);
  // The list is changed after the entries were built, so OpenLink has to read the address at the
  // call. The three refusals are a file address, an empty one and index 7 in a list of three, with
  // one error line each.
  more->Infors[0].AndroidLink = "file:///etc/passwd";
  more->Infors[1].AndroidLink = "";
  more->OpenLink(0);
  more->OpenLink(1);
  more->OpenLink(7);
  EXPECT_TRUE(opened().empty());
  EXPECT_EQ(errors(), 3);
  more->OpenLink(2);
  ASSERT_EQ(opened().size(), 1u);
  EXPECT_EQ(opened()[0], kLinks[2]);
}

TEST_F(MoreGameTest, ShowAndCloseSwitchThePanelWithoutBuildingAgain) {
  Node* panel = te_.engine->tree().find("Ui/Panel");
  auto* more = panel->get<game::MoreGame>();
  more->Show();
  te_.step();
  EXPECT_TRUE(panel->active_self());
  EXPECT_EQ(more->MoreGameContainer->child_count(), 3);
  more->OnBtnCloseClick();
  EXPECT_FALSE(panel->active_self());
  // A second build that added copies would raise the count above 3. The step comes before the
  // count so that work left for the next frame is included.
  more->Show();
  te_.step();
  EXPECT_EQ(more->MoreGameContainer->child_count(), 3);
  EXPECT_EQ(more->MoreGameContainer->find("1/Name")->get<engine::Text>()->text, "Night Train");
}

TEST_F(MoreGameTest, PrivacyPolicyOpensTheAddressOfTheBuildSettings) {
  Node* panel = te_.engine->tree().find("Ui/Panel");
  panel->get<game::MoreGame>()->Onprav();
  ASSERT_EQ(opened().size(), 1u);
  EXPECT_EQ(opened()[0], "https://example.com/night-cafe/privacy-fixture");
  EXPECT_EQ(errors(), 0) << "a settings file with the address is no misuse";
}

TEST_F(MoreGameTest, ACopyKeepsItsReferencesInsideItselfAndItsSceneListeners) {
  // Starting with no games keeps the template unchanged, so it can be given a behaviour and a
  // listener before CreateItems is called by hand.
  game::MoreGame* more = add_panel(0);
  Node* container = more->MoreGameContainer.get();
  Node* tmpl = container->child(0);
  auto* reveal = tmpl->add<game::WaitOpen>();
  reveal->open = {engine::Ref<Node>(tmpl->child(0)), engine::Ref<Node>(more->node())};
  engine::Listener own;
  // Listeners in scene_listeners are copied with the entry, unlike the template's runtime
  // listener, which the first test expects a copy not to carry.
  own.target.reset(reveal);
  own.method = engine::registry().find("WaitOpen")->method("ChangeColor");
  tmpl->get<engine::Button>()->scene_listeners.push_back(own);

  // Two blank games are enough: the template becomes "0" and one copy, "1", is made.
  more->Infors.resize(2);
  more->CreateItems();
  Node* copy = container->find("1");
  ASSERT_NE(copy, nullptr);
  auto* copied = copy->get<game::WaitOpen>();
  ASSERT_NE(copied, nullptr);
  ASSERT_EQ(copied->open.size(), 2u);
  EXPECT_EQ(copied->open[0].get(), copy->child(0)) << "inside the entry: the copy's own icon";
  EXPECT_EQ(copied->open[1].get(), more->node()) << "outside the entry: the same node";
  const auto& listeners = copy->get<engine::Button>()->scene_listeners;
  ASSERT_EQ(listeners.size(), 1u);
  // The listener must point at the copy's own WaitOpen, or pressing the copy would act on the
  // template.
  EXPECT_EQ(listeners[0].target.get(), copied);
  EXPECT_EQ(errors(), 0);
}

TEST(MoreGameSettings, MissingSettingsFileOrKeyOpensNothingAndLogsOneLine) {
  game::register_game_classes();
  // An asset folder of its own, first without a settings file, then with one
  // that lacks the key.
  const std::string assets = testing_support::make_temp_folder("escape-present-assets");
  // The cast gives both list elements the type const char*; with a bare nullptr the element type
  // could not be deduced. The null element means that no file is written.
  for (const char* content : {static_cast<const char*>(nullptr), "{\"other\": 1}"}) {
    SCOPED_TRACE(content ? content : "no file");
    const std::string dir = assets + (content ? "/with" : "/without");
    std::filesystem::create_directories(dir);
    if (content) {
      std::FILE* f = std::fopen((dir + "/settings.json").c_str(), "w");
      ASSERT_NE(f, nullptr);
      std::fputs(content, f);
      std::fclose(f);
    }
    TestEngine te(dir);
    te.engine->log().clear_lines();
    auto panel = Node::create("Panel");
    auto* more = panel->add<game::MoreGame>();
    te.engine->tree().add_root(std::move(panel));
    more->Onprav();
    EXPECT_TRUE(te.device.opened_urls().empty());
    int errors = 0;
    for (const auto& line : te.engine->log().lines()) errors += line.level == engine::Log::Level::kError;
    EXPECT_EQ(errors, 1);
  }
  std::error_code ec;
  std::filesystem::remove_all(assets, ec);
}

TEST(MoreGameSettings, TheShippedBuildHasAWebPrivacyPolicyAddress) {
  TestEngine te(ESCAPE_SOURCE_DIR "/assets");
  const std::string address = game::build_setting("privacy_policy_url");
  EXPECT_EQ(address.rfind("https://", 0), 0u) << address;
}

TEST(MoreGameSceneCheck, APanelWithGamesButNoUsableTemplateIsReported) {
  game::register_game_classes();
  engine::Resources resources(kPresentAssets);
  // The first panel's container is empty, and the second's template has a text but no image as its
  // first child. The third names no container, but it lists no games and so needs none. Three
  // panels therefore give two errors, and no scene is built.
  const std::string scene = R"({
    "scene": "broken", "build_index": 0,
    "nodes": [
      { "name": "Empty", "children": [ { "name": "Box" } ],
        "behaviours": [ { "class": "MoreGame", "fields": {
          "Infors": [ { "AndroidName": "A", "AndroidLink": "https://example.com/a" } ],
          "MoreGameContainer": "Empty/Box" } } ] },
      { "name": "NoIcon", "children": [ { "name": "Box", "children": [
          { "name": "Entry", "button": {}, "children": [ { "name": "Name", "text": {} } ] } ] } ],
        "behaviours": [ { "class": "MoreGame", "fields": {
          "Infors": [ { "AndroidName": "A" } ], "MoreGameContainer": "NoIcon/Box" } } ] },
      { "name": "Unused", "behaviours": [ { "class": "MoreGame", "fields": { "Infors": [] } } ] }
    ] })";
  engine::SceneProblems problems;
  EXPECT_EQ(engine::build_scene(scene, "broken.json", resources, problems), nullptr);
  ASSERT_EQ(problems.errors.size(), 2u);
  EXPECT_NE(problems.errors[0].find("/nodes/0/behaviours/0/fields: MoreGameContainer has no template entry"),
            std::string::npos)
      << problems.errors[0];
  EXPECT_NE(problems.errors[1].find("has no first child with an image"), std::string::npos)
      << problems.errors[1];
}

}  // namespace
