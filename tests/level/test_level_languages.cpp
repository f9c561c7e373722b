// The game's words in every shipped language: the tables, the scenes and the words
// drawn in the pictures agree key for key, a translation keeps what the puzzles
// compare and names each button by the word its drawing shows in that language,
// and the title, the settings and the Night Cafe play through in Chinese, by the
// shipped solution and by the hints alone. Needs the shipped assets and tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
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

// Every key of a word drawn in a shipped picture (the lettering table of
// tools/make_level_assets.py), with its English as drawn: the English pictures
// only, a language's own drawings ("zh-Hans/UI/menu") draw that language's words.
std::map<std::string, std::string> keys_the_pictures_draw() {
  const nlohmann::json lettering =
      nlohmann::json::parse(level_play::read_text(std::string(level_play::kAssets) + "/textures/lettering.json"));
  const std::vector<std::string> codes = scene_texts::codes();
  std::map<std::string, std::string> out;
  for (const auto& [picture, entry] : lettering.items()) {
    if (std::find(codes.begin(), codes.end(), picture.substr(0, picture.find('/'))) != codes.end()) continue;
    for (const nlohmann::json& word : entry["letters"]) {
      if (word.contains("key")) out.emplace(word["key"], word["text"]);
    }
  }
  return out;
}

const nlohmann::json& texts_of(const std::string& code) { return scene_texts::table_file(code)["texts"]; }

TEST(LevelLanguages, TheGameShipsEnglishAndChineseEachNamedInItself) {
  EXPECT_EQ(scene_texts::codes(), (std::vector<std::string>{"en", kChinese}));
  EXPECT_EQ(scene_texts::table_file("en")["language"], "English");
  EXPECT_EQ(scene_texts::table_file(kChinese)["language"], "简体中文");
}

TEST(LevelLanguages, EveryKeyTheScenesAndPicturesNameIsInEveryTableAndNoTableHasAnother) {
  auto used = keys_the_scenes_name();
  ASSERT_GT(used.size(), 100u);
  const auto drawn = keys_the_pictures_draw();
  ASSERT_GT(drawn.size(), 40u);
  for (const auto& [key, english] : drawn) {
    used.emplace(key, "a picture's \"" + english + "\"");
    EXPECT_EQ(scene_texts::text(key), english) << key << ": en.json is older than the pictures (tools/build_level.py)";
  }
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
// and the word a lock compares.
TEST(LevelLanguages, TranslationsKeepTheCodesTheFieldsAndTheLinesOfTheEnglish) {
  const std::vector<std::string> kept = {"MOKA"};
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

// A text that names a button or a sign by its word ("press COMBINE") names it,
// in every language, by the word that language's drawing of it shows (in any
// case: "Press Next" names the NEXT button). A text names a picture's word as
// drawn, in capitals, or as one of the aliases below.
std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

TEST(LevelLanguages, TextsNameThePicturesByTheWordsTheyShowInThatLanguage) {
  std::map<std::string, std::string> named;  // the English a text writes -> the picture word's key
  for (const auto& [key, english] : keys_the_pictures_draw()) {
    if (english.size() >= 3 && std::none_of(english.begin(), english.end(), ::islower)) named.emplace(english, key);
  }
  named.emplace("Next", "art.ui.next");     // "Press Next to begin."
  named.emplace("Enter", "art.register.enter");
  const auto letter = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; };
  int found = 0;
  for (const auto& [key, value] : texts_of("en").items()) {
    if (key.rfind("art.", 0) == 0) continue;
    const std::string en = value;
    for (const auto& [word, picture] : named) {
      for (std::size_t at = en.find(word); at != std::string::npos; at = en.find(word, at + 1)) {
        const std::size_t end = at + word.size();
        if ((at > 0 && letter(en[at - 1])) || (end < en.size() && letter(en[end]))) continue;
        ++found;
        for (const std::string& code : scene_texts::codes()) {
          const std::string shown = lower(scene_texts::text(picture, code));
          EXPECT_NE(lower(scene_texts::text(key, code)).find(shown), std::string::npos)
              << code << " " << key << " names the picture " << picture << " (\"" << word << "\"), which shows \""
              << shown << "\" in that language";
        }
        break;
      }
    }
  }
  EXPECT_GE(found, 4) << "the texts that name a button were not found: the check reads nothing";
}

// A clue drawn in a picture that names what a lock compares reads, in every
// language's drawing of it, as the lock's faces do: the fuse box's sticker
// spells the wire wheels' answer ("1 BLUE", "2 WHITE", "3 RED" for BLUEWHITERED),
// and the wheels show the same words in every language.
TEST(LevelLanguages, TheFuseStickerSpellsTheWireLocksAnswerInEveryLanguage) {
  const nlohmann::json level =
      nlohmann::json::parse(level_play::read_text(std::string(level_play::kAssets) + "/scenes/level.json"));
  std::string answer;
  std::function<void(const nlohmann::json&)> find = [&](const nlohmann::json& node) {
    if (node.value("name", "") == "FuseView") {
      for (const nlohmann::json& b : node.value("behaviours", nlohmann::json::array())) {
        if (b["class"] == "MYlock") answer = b["fields"]["result"];
      }
    }
    for (const nlohmann::json& child : node.value("children", nlohmann::json::array())) find(child);
  };
  for (const nlohmann::json& node : level["nodes"]) find(node);
  ASSERT_EQ(answer, "BLUEWHITERED");
  const nlohmann::json lettering =
      nlohmann::json::parse(level_play::read_text(std::string(level_play::kAssets) + "/textures/lettering.json"));
  for (const std::string& code : scene_texts::codes()) {
    SCOPED_TRACE(code);
    const std::string own = code + "/mate1/fuse_sticker";
    const nlohmann::json& sticker = lettering.contains(own) ? lettering[own] : lettering["mate1/fuse_sticker"];
    std::string spelt;
    for (const nlohmann::json& word : sticker["letters"]) {
      const std::string text = word["text"];
      spelt += text.substr(text.find(' ') + 1);  // after the wire's number
    }
    EXPECT_EQ(spelt, answer);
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
