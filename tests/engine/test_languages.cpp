// The language tables: which one the phone's languages choose, a text by key in
// the language spoken with English behind it, the player's choice kept in the
// store, and scene data that names its texts by key. Needs the test engine and
// the tables of tests/fixtures/scenes/assets/lang/ (English and Simplified Chinese).
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/elements.h"
#include "engine/languages.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/resources.h"
#include "engine/scene_loader.h"
#include "persistence/PrefKeys.h"
#include "support/test_engine.h"

namespace {

// The game's one table of keys lists the engine's.
static_assert(std::string_view(game::pref_keys::kLanguage) == engine::Engine::kLanguageKey);

int errors_with(engine::Engine& e, const std::string& text) {
  int n = 0;
  for (const auto& line : e.log().lines()) {
    n += line.level == engine::Log::Level::kError && line.text.find(text) != std::string::npos;
  }
  return n;
}

TEST(Languages, ThePhonesFirstLanguageTheGameHasIsSpoken) {
  struct Case {
    std::vector<std::string> phone;
    const char* spoken;
  };
  const std::vector<Case> cases = {
      {{"zh-CN"}, "zh-Hans"},
      {{"zh_CN.UTF-8"}, "zh-Hans"},     // a desktop's locale
      {{"ZH-hans"}, "zh-Hans"},         // case does not matter
      {{"fr-FR", "zh-TW", "en"}, "zh-Hans"},  // no French; the same language before the next
      {{"en-GB", "zh-CN"}, "en"},
      {{"C"}, "en"},
      {{"de", "fr"}, "en"},
      {{}, "en"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.phone));
    engine::Resources resources(testing_support::kFixtureAssets);
    engine::Languages& l = resources.languages();
    EXPECT_EQ(l.codes(), (std::vector<std::string>{"en", "zh-Hans"}));
    l.choose(c.phone);
    EXPECT_EQ(l.current(), c.spoken);
  }
}

TEST(Languages, ATextMissingInTheLanguageSpokenIsReadInEnglishWithOneLogLine) {
  TestEngine t;
  engine::Languages& l = t.engine->resources().languages();
  ASSERT_TRUE(l.set("zh-Hans"));
  EXPECT_EQ(l.name_of("zh-Hans"), "简体中文");
  EXPECT_EQ(l.text("door.open"), "门开着。");
  EXPECT_EQ(errors_with(*t.engine, ""), 0) << "a text the language has is read without a word";
  EXPECT_EQ(l.text("sign.only_english"), "Mind the step.");
  EXPECT_EQ(l.text("sign.only_english"), "Mind the step.");
  EXPECT_EQ(errors_with(*t.engine, "\"sign.only_english\" is missing in lang/zh-Hans.json"), 1);
  EXPECT_EQ(l.text("no.such.key"), std::nullopt);
  EXPECT_FALSE(l.set("fr")) << "no table, no change";
  EXPECT_EQ(l.current(), "zh-Hans");
  ASSERT_TRUE(l.set("en"));
  EXPECT_EQ(l.text("door.open"), "The door is open.");
  EXPECT_EQ(errors_with(*t.engine, "is missing"), 1);
}

// The engine again on the same phone and data folder.
void relaunch(TestEngine& t) {
  t.engine.reset();
  engine::EngineConfig config;
  config.asset_dir = testing_support::kFixtureAssets;
  config.data_dir = t.data_dir;
  engine::Platform platform;
  platform.clock = &t.clock;
  platform.audio = &t.audio;
  platform.device = &t.device;
  t.engine = std::make_unique<engine::Engine>(std::move(config), platform);
}

TEST(Languages, ThePhoneChoosesUntilThePlayerDoesThenThePlayersChoiceIsKept) {
  TestEngine t;
  EXPECT_EQ(t.engine->language(), "en") << "a headless phone names no language";
  t.device.set_preferred_languages({"zh-CN", "en"});
  relaunch(t);
  EXPECT_EQ(t.engine->language(), "zh-Hans");
  EXPECT_FALSE(t.engine->prefs().has_key(engine::Engine::kLanguageKey)) << "the phone's is not a choice";

  EXPECT_FALSE(t.engine->set_language("fr"));
  ASSERT_TRUE(t.engine->set_language("en"));
  EXPECT_EQ(t.engine->prefs().get_string(engine::Engine::kLanguageKey), "en");
  relaunch(t);
  EXPECT_EQ(t.engine->language(), "en") << "the player's choice over the phone's";

  // A choice the game no longer ships falls back to the phone's.
  t.engine->prefs().set_string(engine::Engine::kLanguageKey, "tlh");
  relaunch(t);
  EXPECT_EQ(t.engine->language(), "zh-Hans");
}

TEST(Languages, SceneDataNamesItsTextsByKeyInTheLanguageSpoken) {
  const std::string scene = R"({"scene": "words", "nodes": [
    {"name": "Sign", "size": [400, 60], "text": {"text": {"key": "door.closed"}}},
    {"name": "Plain", "size": [400, 60], "text": {"text": "Inline stays."}}]})";
  engine::Resources resources(testing_support::kFixtureAssets);
  resources.languages().set("zh-Hans");
  engine::SceneProblems problems;
  const auto built = engine::build_scene(scene, "words.json", resources, problems);
  ASSERT_TRUE(built) << ::testing::PrintToString(problems.errors);
  EXPECT_EQ(built->roots[0]->get<engine::Text>()->text.get(), "门关着。");
  EXPECT_EQ(built->roots[1]->get<engine::Text>()->text.get(), "Inline stays.");

  const std::string broken = R"({"scene": "words", "nodes": [
    {"name": "Sign", "size": [400, 60], "text": {"text": {"key": "door.ajar"}}}]})";
  engine::SceneProblems found;
  EXPECT_FALSE(engine::build_scene(broken, "words.json", resources, found));
  ASSERT_EQ(found.errors.size(), 1u);
  EXPECT_NE(found.errors[0].find("/nodes/0/text/text: no text \"door.ajar\" in the language tables"),
            std::string::npos)
      << found.errors[0];
}

// A picture with words drawn again for a language is the same texture to the
// game (name and path: the save and the scripts name it so), another file.
TEST(Languages, APictureWithWordsMayHaveADrawingOfItsOwnForTheLanguage) {
  engine::Resources resources(testing_support::kFixtureAssets);
  const auto english = resources.texture("UI/back");
  const auto lamp = resources.texture("mate1/lamp");
  ASSERT_TRUE(english && lamp);
  resources.languages().set("zh-Hans");
  const auto chinese = resources.texture("UI/back");
  ASSERT_TRUE(chinese);
  EXPECT_EQ(chinese->path, "UI/back");
  EXPECT_EQ(chinese->name, "back");
  EXPECT_NE(chinese->file, english->file);
  EXPECT_NE(chinese->file.find("textures/zh-Hans/UI/back.png"), std::string::npos) << chinese->file;
  EXPECT_EQ(resources.texture("mate1/lamp")->file, lamp->file) << "no drawing of its own: the one picture";
  resources.languages().set("en");
  EXPECT_EQ(resources.texture("UI/back"), english);
}

}  // namespace
