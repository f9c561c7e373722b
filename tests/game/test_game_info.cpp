// The archive record's JSON form (what "ArchiveFile.Json" and the initial archive
// hold) and the preference key table. Needs the record codecs only.
#include <gtest/gtest.h>

#include <string>

#include "persistence/GameInfo.h"
#include "persistence/PrefKeys.h"

namespace {

using game::GameInfo;

// Turns GameInfo records into archive text with to_archive_text or write_archive_text and reads
// them back with parse_archive_text, comparing whole strings wherever layout matters. The record's
// optional fields carry a distinction the text must keep: unset is null, while set but empty is []
// or "". Expected text comes from literals, from the generic record codec, or from a second
// encoding of the parsed record. Rejected input must give no record and a problem text naming the
// cause. The last test stands apart and compares preference key names with literal spellings.
TEST(GameInfoText, WritesEveryKeyInTableOrderCompactWithNullForNothing) {
  GameInfo empty;
  EXPECT_EQ(game::to_archive_text(empty),
            R"({"sound":false,"activeSelf":null,"textureName":null,"buttonEnabled":null,)"
            R"("LevelClear":false,"SaveVersion":null,"BundleVersion":0,"OpenNum":0,"ColorList":null})");

  // An empty list is not nothing: a capture of an empty walk writes [].
  GameInfo captured;
  // emplace() sets the optional to an empty list, which is what turns null into [] below.
  captured.activeSelf.emplace();
  captured.textureName.emplace();
  captured.buttonEnabled.emplace();
  captured.ColorList.emplace();
  // The version makes the same distinction: an unset one is written as null, an empty string as
  // "".
  captured.SaveVersion = "";
  EXPECT_EQ(game::to_archive_text(captured),
            R"({"sound":false,"activeSelf":[],"textureName":[],"buttonEnabled":[],)"
            R"("LevelClear":false,"SaveVersion":"","BundleVersion":0,"OpenNum":0,"ColorList":[]})");
}

TEST(GameInfoText, RoundTripsEveryFieldIncludingEscapesAndNonAscii) {
  GameInfo info;
  info.sound = true;
  info.activeSelf = std::vector<bool>{true, false, true};
  // The empty name must keep its place in the list, and the quote and backslash must survive
  // escaping and unescaping.
  info.textureName = std::vector<std::string>{"lamp_on", "", "say \"hi\"\\"};
  // The repeated name is deliberate: the list must come back with both entries, not merged like a
  // set.
  info.buttonEnabled = std::vector<std::string>{"Bell", "Bell"};
  info.LevelClear = true;
  info.SaveVersion = "1.2";
  info.BundleVersion = -3;
  // The largest 32-bit int, so a reader that narrows or overflows would show up here.
  info.OpenNum = 2147483647;
  info.ColorList = std::vector<std::string>{"钥匙"};

  const std::string text = game::to_archive_text(info);
  EXPECT_EQ(text.find('\n'), std::string::npos);
  EXPECT_NE(text.find("钥匙"), std::string::npos) << "written as UTF-8, not escaped";
  // Searching backwards from position 0 can match only at the start, so a result of 0 would mean
  // the text opens with those three bytes.
  EXPECT_NE(text.rfind("\xEF\xBB\xBF", 0), 0u) << "no byte-order mark";

  std::string problem;
  auto back = game::parse_archive_text(text, &problem);
  // Has to be an ASSERT, because the lines below dereference the result.
  ASSERT_TRUE(back) << problem;
  EXPECT_EQ(back->sound, true);
  EXPECT_EQ(back->activeSelf, info.activeSelf);
  EXPECT_EQ(back->textureName, info.textureName);
  EXPECT_EQ(back->buttonEnabled, info.buttonEnabled);
  EXPECT_EQ(back->LevelClear, true);
  EXPECT_EQ(back->SaveVersion, info.SaveVersion);
  EXPECT_EQ(back->BundleVersion, -3);
  EXPECT_EQ(back->OpenNum, 2147483647);
  EXPECT_EQ(back->ColorList, info.ColorList);
  // Encoding the parsed record again must give identical text, which also covers key order and
  // layout.
  EXPECT_EQ(game::to_archive_text(*back), text);
}

// The archive is written straight from the fields, not through a JSON tree: it
// must still be exactly the record codec's compact JSON, escapes included.
TEST(GameInfoText, WritesTheSameTextAsTheRecordCodec) {
  // The reference encoding: indent -1 means compact, false leaves non-ASCII characters unescaped,
  // and the replace handler substitutes invalid UTF-8 where the default handler would throw.
  auto codec_text = [](const GameInfo& info) {
    return engine::write_record(info).dump(-1, ' ', false,
                                           nlohmann::json::error_handler_t::replace);
  };
  // The first record keeps its defaults, so the comparison includes the form with every optional
  // unset.
  std::vector<GameInfo> records(3);
  records[1].SaveVersion = "";
  records[1].activeSelf.emplace();
  // Written as a subtraction because 2147483648 does not fit in an int, so the smallest int cannot
  // be a plain negated literal.
  records[1].BundleVersion = -2147483647 - 1;
  records[2].sound = true;
  records[2].activeSelf = std::vector<bool>{false, true};
  // One string per escaping rule. The explicit length 5 keeps the NUL and the x after it, which a
  // plain literal would lose after "nul". In the bad string, C3 announces a two-byte character but
  // 28 cannot continue one, so the replacement path runs.
  records[2].textureName = std::vector<std::string>{
      "tab\there", "quote\"", "back\\slash", std::string("nul\0x", 5), "\x01\x1f\x7f",
      "门把手", "bad \xC3\x28 utf8", ""};
  records[2].buttonEnabled = std::vector<std::string>{"Bell"};
  records[2].OpenNum = 123456;
  records[2].ColorList = std::vector<std::string>{"a/b", "<tag>"};
  for (const GameInfo& info : records) EXPECT_EQ(game::to_archive_text(info), codec_text(info));
}

// A press writes the archive into the buffer it wrote the last one into.
TEST(GameInfoText, AKeptBufferHoldsOnlyTheNewText) {
  GameInfo big;
  big.activeSelf = std::vector<bool>(3000, false);
  big.textureName = std::vector<std::string>(2000, "drawer_closed");
  GameInfo small;
  small.textureName = std::vector<std::string>{"note", "caf\xC3\xA9 \"sign\""};
  small.activeSelf = std::vector<bool>{true, false};
  // The buffer starts with unrelated text, so appending instead of replacing would fail on the
  // first pass.
  std::string kept = "not an archive at all";
  // The order makes the text grow, shrink and grow again. Going from big to small is the telling
  // step: a leftover tail of the longer archive would remain after the short one.
  for (const GameInfo* info : {&small, &big, &small, &big}) {
    game::write_archive_text(*info, kept);
    EXPECT_EQ(kept, game::to_archive_text(*info));
  }
  EXPECT_EQ(kept.size(), game::to_archive_text(big).size());
}

TEST(GameInfoText, ReadsKeysByNameWhateverTheirOrderAndIgnoresUnknownOnes) {
  const std::string shuffled =
      R"({"OpenNum":7,"Extra":{"x":1},"ColorList":[],"SaveVersion":"2","activeSelf":[false],)"
      R"("textureName":["a"],"buttonEnabled":null,"sound":true,"LevelClear":false,"BundleVersion":4})";
  auto info = game::parse_archive_text(shuffled);
  ASSERT_TRUE(info);
  // Writing the record again puts the keys back in table order, drops Extra, and keeps the null
  // list apart from the empty one.
  EXPECT_EQ(game::to_archive_text(*info),
            R"({"sound":true,"activeSelf":[false],"textureName":["a"],"buttonEnabled":null,)"
            R"("LevelClear":false,"SaveVersion":"2","BundleVersion":4,"OpenNum":7,"ColorList":[]})");
}

TEST(GameInfoText, MissingKeysLeaveFieldsEmpty) {
  // Absent keys are accepted rather than refused: optionals stay unset, and plain fields keep
  // false or 0.
  auto info = game::parse_archive_text(R"({"OpenNum":5})");
  ASSERT_TRUE(info);
  EXPECT_FALSE(info->sound);
  EXPECT_FALSE(info->activeSelf);
  EXPECT_FALSE(info->textureName);
  EXPECT_FALSE(info->buttonEnabled);
  EXPECT_FALSE(info->SaveVersion);
  EXPECT_FALSE(info->ColorList);
  EXPECT_EQ(info->BundleVersion, 0);
  EXPECT_EQ(info->OpenNum, 5);
}

TEST(GameInfoText, RefusesTextsThatAreNotAnArchive) {
  struct Case {
    const char* what;
    const char* text;
    const char* problem_mentions;
  };
  // The rows fail at different depths: the first two are not complete JSON, the third is valid
  // JSON of the wrong shape, and the rest hold a wrong type in one field.
  const Case cases[] = {
      {"empty file", "", "JSON"},
      {"cut off mid-write", R"({"sound":false,"activeSelf":[tr)", "JSON"},
      {"not an object", R"([true,false])", "object"},
      {"flags given as a string", R"({"activeSelf":"true"})", "activeSelf"},
      {"a number among the flags", R"({"activeSelf":[true,1]})", "activeSelf"},
      {"a number among the names", R"({"textureName":["a",3]})", "textureName"},
      {"a list given as an object", R"({"buttonEnabled":{"Bell":true}})", "buttonEnabled"},
      {"an integer given as a string", R"({"OpenNum":"7"})", "OpenNum"},
      {"a version given as a number", R"({"SaveVersion":1})", "SaveVersion"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string problem;
    EXPECT_FALSE(game::parse_archive_text(c.text, &problem));
    // For a bad field the message must contain the key's name, so the report shows which entry was
    // refused.
    EXPECT_NE(problem.find(c.problem_mentions), std::string::npos) << problem;
  }
}

// The keys are stored data: a changed spelling loses every player's progress.
TEST(PrefKeys, SpellEveryKeyExactly) {
  namespace keys = game::pref_keys;
  // Indexes are appended in plain decimal without separator or padding, so save(0) gives save0 and
  // prop(14) gives prop14. Mixed case, as in ColorTrue10, is part of the key.
  const std::pair<std::string, std::string> cases[] = {
      {keys::save(0), "save0"},
      {keys::save(12), "save12"},
      {keys::butto(3), "butto3"},
      {keys::prop(14), "prop14"},
      {keys::saveitm(7), "saveitm7"},
      {keys::ColorTrue(10), "ColorTrue10"},
      {keys::itm_colol(1), "itm_colol1"},
      {keys::Props_fjname(2), "Props_fjname2"},
      {keys::kPropsFj, "Props_fj"},
      {keys::kM, "M"},
      {keys::kLevel, "level"},
      {keys::kMute, "mute"},
  };
  for (const auto& [built, expected] : cases) EXPECT_EQ(built, expected);
}

}  // namespace
