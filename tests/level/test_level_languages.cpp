// The game's words in every shipped language: the tables and the scenes agree key
// for key, a translation keeps what the puzzles compare and what the pictures say,
// and the title, the settings and the Night Cafe play through in Chinese, by the
// shipped solution and by the hints alone. Needs the shipped assets and tables.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "level/level_hints.h"
#include "level/level_play.h"
#include "level/scene_texts.h"

namespace {

using level_play::Player;

const char* kChinese = "zh-Hans";

// Every key a shipped scene names, with the first place that names it.
std::map<std::string, std::string> keys_the_scenes_name() {
  std::map<std::string, std::string> out;
  const std::string scenes = std::string(level_play::kAssets) + "/scenes";
  for (const auto& e : std::filesystem::directory_iterator(scenes)) {
    if (e.path().extension() != ".json") continue;
    const std::string file = e.path().filename().string();
    std::function<void(const nlohmann::json&, const std::string&)> visit = [&](const nlohmann::json& j,
                                                                               const std::string& at) {
      if (scene_texts::is_key(j)) {
        out.emplace(scene_texts::key_of(j), file + ": " + at);
      } else if (j.is_object()) {
        for (const auto& [k, v] : j.items()) visit(v, at + "/" + k);
      } else if (j.is_array()) {
        for (std::size_t i = 0; i < j.size(); ++i) visit(j[i], at + "/" + std::to_string(i));
      }
    };
    visit(nlohmann::json::parse(level_play::read_text(e.path().string())), "");
  }
  return out;
}

const nlohmann::json& texts_of(const std::string& code) { return scene_texts::table_file(code)["texts"]; }

TEST(LevelLanguages, TheGameShipsEnglishAndChineseEachNamedInItself) {
  EXPECT_EQ(scene_texts::codes(), (std::vector<std::string>{"en", kChinese}));
  EXPECT_EQ(scene_texts::table_file("en")["language"], "English");
  EXPECT_EQ(scene_texts::table_file(kChinese)["language"], "简体中文");
}

TEST(LevelLanguages, EveryKeyTheScenesNameIsInEveryTableAndNoTableHasAnother) {
  const auto used = keys_the_scenes_name();
  ASSERT_GT(used.size(), 100u);
  for (const std::string& code : scene_texts::codes()) {
    SCOPED_TRACE(code);
    const nlohmann::json& texts = texts_of(code);
    ASSERT_TRUE(texts.is_object());
    for (const auto& [key, where] : used) EXPECT_TRUE(texts.contains(key)) << key << " (" << where << ")";
    for (const auto& [key, text] : texts.items()) {
      EXPECT_TRUE(used.count(key)) << key << " is in no scene";
      EXPECT_FALSE(text.get<std::string>().empty()) << key;
    }
  }
}

// What a translation must keep of the English: the fields a behaviour fills in,
// the line breaks a box was laid out for, the digits of every code in their order,
// and the words that stand on the game's pictures or that a lock compares.
TEST(LevelLanguages, TranslationsKeepTheCodesTheFieldsAndTheLinesOfTheEnglish) {
  const std::vector<std::string> kept = {"MOKA", "COMBINE", "Enter", "NEW GAME", "Next"};
  const std::regex field(R"(\{[a-z]+\})");
  const auto fields = [&](const std::string& s) {
    std::multiset<std::string> out;
    for (auto it = std::sregex_iterator(s.begin(), s.end(), field); it != std::sregex_iterator(); ++it) {
      out.insert(it->str());
    }
    return out;
  };
  const auto digits = [](const std::string& s) {
    std::string out;
    for (char c : s) {
      if (c >= '0' && c <= '9') out += c;
    }
    return out;
  };
  const auto count = [](const std::string& s, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + what.size())) ++n;
    return n;
  };
  const nlohmann::json& english = texts_of("en");
  for (const std::string& code : scene_texts::codes()) {
    for (const auto& [key, value] : texts_of(code).items()) {
      SCOPED_TRACE(code + " " + key);
      ASSERT_TRUE(english.contains(key));
      const std::string en = english[key], text = value;
      EXPECT_EQ(fields(text), fields(en));
      EXPECT_EQ(digits(text), digits(en));
      EXPECT_EQ(count(text, "\n"), count(en, "\n"));
      EXPECT_EQ(count(text, "\\n"), count(en, "\\n"));
      for (const std::string& word : kept) {
        if (en.find(word) != std::string::npos) {
          EXPECT_NE(text.find(word), std::string::npos) << word;
        }
      }
    }
  }
}

// A player whose game speaks Chinese, from the title on: the choice is kept in
// the store and applies from the next scene, here a relaunch.
void speak_chinese(Player& player) {
  ASSERT_TRUE(player.engine().set_language(kChinese));
  ASSERT_EQ(player.run("relaunch\nframes 2\n"), 0) << player.err.str();
  ASSERT_EQ(player.engine().language(), kChinese);
}

std::string expect_text(const std::string& path, const std::string& key) {
  return "expect text " + path + " \"" + scene_texts::text(key, kChinese) + "\"\n";
}

TEST(LevelLanguages, TheTitleTheSettingsAndTheLevelLoadInChineseWithoutAnError) {
  Player player;
  speak_chinese(player);
  ASSERT_FALSE(HasFatalFailure());
  const std::string script =
      expect_text("Canvas/Title/Name", "title.name") + expect_text("Canvas/Confirm/Question", "confirm.question") +
      "click Canvas/Title/Settings\nwait 6\nexpect scene setting\nclick AppController/Loading/Back\n" +
      expect_text("Canvas/Panel/Caption", "settings.caption") +
      "click Canvas/Panel/Back\nwait 1.2\nexpect scene start\n"
      "click Canvas/Title/NewGame\nclick Canvas/Confirm/Yes\nwait 1.2\nexpect scene level\n" +
      expect_text("Canvas/Root/Views/SafeView/Caption", "level.caption.safe") +
      expect_text("Canvas/Root/Walls/Wall0/MenuBoard/Display", "level.board.idle") +
      "expect log-count error 0\n";
  EXPECT_EQ(player.run(script), 0) << player.err.str();
}

TEST(LevelLanguages, TheSolutionFinishesInChinese) {
  const level_play::Solution solution = level_play::load_solution();
  Player player;
  speak_chinese(player);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(player.play(solution.commands), 0) << player.err.str();
  EXPECT_EQ(player.scene(), "start");
  EXPECT_EQ(player.engine().language(), kChinese);
}

// The follower reads each card in the language spoken: the title and the answer
// it compares come from the Chinese table.
TEST(LevelLanguages, TheHintsAloneFinishInChinese) {
  Player player;
  speak_chinese(player);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(player.run("click Canvas/Title/NewGame\nclick Canvas/Confirm/Yes\nwait 1.2\n"), 0) << player.err.str();
  int read = 0;
  const std::string why = level_hints::follow_hints(player, &read);
  ASSERT_TRUE(why.empty()) << why;
  ASSERT_EQ(player.run("ad interstitial_loaded\nframes 2\nad interstitial_opening\nframes 2\nwait 1.2\n"
                       "expect scene start\n"),
            0)
      << player.err.str();
  std::string counted = scene_texts::text("title.room.hints_many", kChinese);
  counted.replace(counted.find("{n}"), 3, std::to_string(read));
  EXPECT_EQ(level_hints::text_at(player, "Canvas/Title/Card/Hints"), counted);
}

}  // namespace
