// The hint card on the hint fixture level (tests/fixtures/items/assets/scenes/
// items_hints.json, made by tools/make_hints_fixture.py): which puzzle it names as
// the room changes, its tiers one press at a time and their records, the answer
// behind the rewarded video, and what check-scene says of a broken model.
// Needs the test engine, the scripted ad network and the fixture.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../support/test_engine.h"
#include "ads/scripted_ads.h"
#include "app/check_scene.h"
#include "engine/elements.h"
#include "engine/node.h"
#include "engine/resources.h"
#include "engine/scene_loader.h"
#include "flow/FinishedMark.h"
#include "game/classes.h"
#include "hints/Hints.h"
#include "persistence/HintRecords.h"
#include "persistence/ItemRecords.h"
#include "persistence/PrefKeys.h"

namespace {

// The scenes live in the assets folder under this root, while bad_hints.json sits beside that
// folder, so the checks need both paths.
const std::string kFixture = ESCAPE_SOURCE_DIR "/tests/fixtures/items";
const std::string kAssets = kFixture + "/assets";
// Both prefixes end in a slash because node names are appended directly, also inside condition
// strings such as "held " + kRoom + "Spoon".
const std::string kRoom = "Canvas/Root/Room/";
const std::string kCard = "Canvas/HintCard/";

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, which the JSON parser rejects with an exception, so a missing fixture fails the test.
std::string read_all(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Starts the items_hints scene afresh for each test and works the card as a player does, through
// clicks on node paths. What the card says is read from its Text elements, what it has recorded
// from the engine's store, so a test can hold one against the other. The bodies set hints_
// directly only to put the answer behind the video.
class HintCard : public ::testing::Test {
 protected:
  // The members, the engine among them, are built before this body runs. The classes still get
  // registered in time, because the scene that uses them is not started until SetUp.
  HintCard() { game::register_game_classes(); }

  void SetUp() override {
    ASSERT_TRUE(te_.engine->start("items_hints"));
    te_.step();
    engine::Node* holder = te_.engine->tree().find("Hints");
    ASSERT_NE(holder, nullptr);
    hints_ = holder->get<game::Hints>();
    // A fatal failure in SetUp keeps the test body from running, so the bodies use hints_ without
    // a null check.
    ASSERT_NE(hints_, nullptr);
  }

  engine::Node* node(const std::string& path) { return te_.engine->tree().find(path); }
  // Asks for the whole hierarchy, so a button inside a closed card counts as hidden even if its
  // own flag is on. A missing node reads as hidden too.
  bool shown(const std::string& path) {
    engine::Node* n = node(path);
    return n && n->active_in_hierarchy();
  }
  std::string text(const std::string& path) {
    engine::Node* n = node(path);
    const engine::Text* t = n ? n->get<engine::Text>() : nullptr;
    // The path goes into the result, so a failed comparison names the node at fault instead of
    // crashing on a null.
    return t ? t->text.get() : "(no text at " + path + ")";
  }
  std::string title() { return text(kCard + "Title"); }
  std::string body() { return text(kCard + "Body"); }
  int seen(const std::string& id) { return game::hint_tiers_seen(te_.engine->prefs(), id); }

  // The hint as a player meets it: the button, then what the card says, then shut.
  std::string ask() {
    // Asking is not free: opening the card on a fresh puzzle records its first tier as seen, so a
    // call can raise hints_used. The text is copied before Close is pressed.
    te_.click("Canvas/HintButton");
    const std::string said = title() + " | " + body();
    te_.click(kCard + "Close");
    return said;
  }

  game::ScriptedAds network_;  // first: the engine borrows it
  TestEngine te_{kAssets, false, &network_};
  game::Hints* hints_ = nullptr;
};

TEST_F(HintCard, NamesTheFirstOpenPuzzleThatIsNotDoneAsTheRoomChanges) {
  struct Step {
    const char* what;
    std::vector<std::string> clicks;  // what the player does first
    std::string says;
  };
  // The rows share one running level, and each starts from the room the rows above left behind, so
  // their order matters. A title of plain "Hints" means that no puzzle is named.
  const std::vector<Step> steps = {
      {"a new room", {}, "Hint 1 of 3: The key | Something shiny lies on the floor."},
      {"the key taken: the door opens to it", {kRoom + "Key", "Canvas/CloseUp/Close"},
       "Hint 1 of 3: The door | The door has a lock."},
      // The gem's puzzle is not open until the gem is found: nothing to hint at.
      {"the door open", {"Canvas/Bar/Key", kRoom + "Door"}, "Hints | Nothing to hint at just now."},
      {"the gem taken", {kRoom + "Gem", "Canvas/CloseUp/Close"}, "Hint 1 of 3: The gem | The gem is dull."},
      {"the gem polished: all done", {kRoom + "Polish", kRoom + "Polish"}, "Hints | All done!"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    for (const std::string& path : step.clicks) te_.click(path);
    EXPECT_EQ(ask(), step.says);
    // The card must be shut again before the next row clicks in the room.
    EXPECT_FALSE(shown("Canvas/HintCard"));
  }
}

TEST_F(HintCard, IsQuietWhileTheStoryIsOnThoughAPuzzleIsOpen) {
  node(kRoom + "View")->set_active(true);
  EXPECT_EQ(ask(), "Hints | Nothing to hint at just now.");
  // A press that finds nothing to hint at must leave no record, or the player would be charged for
  // an empty card.
  EXPECT_EQ(game::hints_used(te_.engine->prefs()), 0);
  node(kRoom + "View")->set_active(false);
  EXPECT_EQ(ask(), "Hint 1 of 3: The key | Something shiny lies on the floor.");
}

TEST_F(HintCard, ShowsOneMoreTierAPressAndReopensAtTheFurthestSeen) {
  te_.click("Canvas/HintButton");
  EXPECT_TRUE(shown(kCard + "More"));
  // Opening the card already counts as seeing tier 1; More is only needed for tiers 2 and 3.
  EXPECT_EQ(seen("key"), 1);
  te_.click(kCard + "More");
  EXPECT_EQ(title(), "Hint 2 of 3: The key");
  EXPECT_EQ(body(), "Under the door.");
  te_.click(kCard + "More");
  EXPECT_EQ(body(), "Tap the key to take it.");
  EXPECT_FALSE(shown(kCard + "More")) << "the answer is the last tier";
  EXPECT_EQ(seen("key"), 3);
  te_.click(kCard + "Close");
  EXPECT_EQ(ask(), "Hint 3 of 3: The key | Tap the key to take it.");
  // The next puzzle starts again at its nudge; the count is of every tier seen.
  te_.click(kRoom + "Key");
  te_.click("Canvas/CloseUp/Close");
  EXPECT_EQ(ask(), "Hint 1 of 3: The door | The door has a lock.");
  // Three tiers for the key and one for the door make 4. Reopening the key's card at tier 3 added
  // nothing, since a tier counts once.
  EXPECT_EQ(game::hints_used(te_.engine->prefs()), 4);
}

TEST_F(HintCard, TheAnswerBehindTheVideoComesWhenTheVideoPlaysToItsEnd) {
  // Set before the first press, so the whole run goes through the video: tiers 1 and 2 stay free
  // and only tier 3 waits for it.
  hints_->answer_after_video = true;
  te_.click("Canvas/HintButton");
  te_.click(kCard + "More");
  EXPECT_FALSE(shown(kCard + "More"));
  ASSERT_TRUE(shown(kCard + "Video")) << "the answer's button asks for the video";

  // No fill: the player is told, and may try again.
  te_.click(kCard + "Video");
  EXPECT_EQ(body(), "The answer comes after the video.");
  // The button goes away while a request is pending, so a second press cannot ask for another
  // video.
  EXPECT_FALSE(shown(kCard + "Video"));
  network_.inject("rewarded_failed");
  te_.step();
  EXPECT_EQ(body(), "No video now: try again later.");
  EXPECT_TRUE(shown(kCard + "Video"));
  // The stored tier must stay at 2 after a failure; otherwise the card would reopen on an answer
  // the player never earned.
  EXPECT_EQ(seen("key"), 2);

  // Closed early: no answer.
  te_.click(kCard + "Video");
  network_.inject("rewarded_loaded");
  te_.step();
  // Closed with no completed event before it: this is the only difference from the round below
  // that earns the answer.
  network_.inject("rewarded_closed");
  te_.run_for(0.1);
  EXPECT_EQ(body(), "No video now: try again later.");
  EXPECT_EQ(seen("key"), 2);

  // Played to its end: the answer.
  te_.click(kCard + "Video");
  network_.inject("rewarded_loaded");
  te_.step();
  // Both events are injected with no frame between them. The answer has to come through although
  // the close arrives last.
  network_.inject("rewarded_completed");
  network_.inject("rewarded_closed");
  te_.run_for(0.1);
  EXPECT_EQ(title(), "Hint 3 of 3: The key");
  EXPECT_EQ(body(), "Tap the key to take it.");
  EXPECT_EQ(seen("key"), 3);
  EXPECT_FALSE(shown(kCard + "Video"));
}

// The shipped network's own card: the answer once the card has had its time.
TEST_F(HintCard, TheHouseNetworksVideoCardGivesTheAnswerAfterItsTime) {
  hints_->answer_after_video = true;
  // From here the network runs on its own clock: the test injects no load, completion or close, it
  // only lets time pass.
  network_.inject("house");
  te_.click("Canvas/HintButton");
  te_.click(kCard + "More");
  te_.click(kCard + "Video");
  const double card = network_.config().card_seconds;
  // The waits are built from the network's own settings, so the test still holds when those
  // change. This one ends 0.2 s past the load delay, with the card just up; the next adds the
  // card's full time and 0.5 s more.
  te_.run_for(network_.config().load_delay + 0.2);
  EXPECT_TRUE(network_.showing()) << "the video's card is up";
  EXPECT_EQ(body(), "The answer comes after the video.");
  te_.run_for(card + 0.5);
  EXPECT_FALSE(network_.showing());
  EXPECT_EQ(body(), "Tap the key to take it.");
  EXPECT_EQ(seen("key"), 3);
}

TEST(HintRecords, ANewGameForgetsTheHintsAndTheFinishedMarkCountsThem) {
  TestEngine te;
  engine::Prefs& prefs = te.engine->prefs();
  game::set_hint_tiers_seen(prefs, "drawer", 3);
  game::set_hint_tiers_seen(prefs, "vent", 1);
  prefs.set_int(game::pref_keys::hint("bent"), 99);  // edited by hand: read as 3
  prefs.set_int(game::pref_keys::kMute, 1);
  // 3 for drawer, 1 for vent and 3 for bent, whose stored 99 is capped at the number of tiers. The
  // mute key holds 1 as well but is no hint and stays out of the sum.
  EXPECT_EQ(game::hints_used(prefs), 7);
  EXPECT_EQ(game::hint_tiers_seen(prefs, "bent"), 3);
  // An id without a record reads as no tier seen.
  EXPECT_EQ(game::hint_tiers_seen(prefs, "safe"), 0);

  game::FinishedMark mark;
  EXPECT_EQ(mark.hints_line(0), "Without a single hint!");
  EXPECT_EQ(mark.hints_line(1), "With 1 hint.");
  EXPECT_EQ(mark.hints_line(7), "With 7 hints.");

  game::clear_level_records(prefs, game::pref_keys::kNewGameItemCount);
  EXPECT_EQ(game::hints_used(prefs), 0);
  // The record is removed, not set to zero.
  EXPECT_FALSE(prefs.has_key(game::pref_keys::hint("drawer")));
  EXPECT_EQ(prefs.get_int(game::pref_keys::kMute), 1) << "the player's own choice stays";
}

// Each case spoils the fixture's model in one way; the scene must not load, and
// the error names the place in the file and what is wrong.
TEST(HintSceneCheck, ABrokenModelIsReportedAtItsPlace) {
  game::register_game_classes();
  const nlohmann::json level = nlohmann::json::parse(read_all(kAssets + "/scenes/items_hints.json"));
  // These pointers go by position: the sixth node, its first behaviour and, below, the second
  // puzzle. Inserting a node or puzzle ahead of them in the fixture means changing the numbers
  // here.
  const std::string model = "/nodes/5/behaviours/0/fields";
  const std::string door = model + "/puzzles/1";
  struct Case {
    const char* what;
    std::string pointer;
    nlohmann::json value;
    std::string at;  // where the error is reported
    const char* message;
  };
  const Case cases[] = {
      {"a node that is not there", door + "/open/0", "held " + kRoom + "Spoon", door + "/open/0", "names no node"},
      {"an item that is not an item", door + "/open/0", "held " + kRoom + "Door", door + "/open/0", "is no item"},
      {"a picture that is not there", door + "/done/0", "texture " + kRoom + "Gem mate1/gem_shiny", door + "/done/0",
       "names no picture"},
      {"a button that is not there", door + "/done/0", "enabled " + kRoom + "DoorOpen", door + "/done/0",
       "has no button"},
      {"a misspelt form", door + "/done/0", "actve " + kRoom + "DoorOpen", door + "/done/0", "is no hint condition"},
      {"a path missing", door + "/done/0", "not active", door + "/done/0", "takes a node path"},
      {"not text", door + "/done/0", 3, door + "/done/0", "expected a hint condition"},
      {"a misspelt field of a puzzle", door + "/opne", nlohmann::json::array(), door + "/opne", "unknown field"},
      {"two puzzles with one id", door + "/id", "key", door + "/id", "used by an earlier puzzle"},
      {"an id the store cannot key well", door + "/id", "The door", door + "/id", "a-z, 0-9 and _"},
      {"two tiers", door + "/tiers", nlohmann::json::array({"a", "b"}), door + "/tiers", "3 tiers"},
      {"an empty tier", door + "/tiers/1", "", door + "/tiers/1", "empty tier"},
      {"no done", door + "/done", nlohmann::json::array(), door + "/done", "done from the start"},
      {"no card", model + "/card", nullptr, model + "/card", "card names no node"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh copy for each case, so that one fault never hides or causes another.
    nlohmann::json broken = level;
    // Assigning through a pointer replaces an existing entry and creates a missing key, which is
    // how the misspelt "opne" gets in beside the real field. The card is set to null, not removed.
    broken[nlohmann::json::json_pointer(c.pointer)] = c.value;
    engine::Resources resources(kAssets);
    engine::SceneProblems problems;
    EXPECT_FALSE(engine::build_scene(broken.dump(), "items_hints.json", resources, problems));
    bool found = false;
    for (const auto& line : problems.errors) {
      // Place and message must stand in the same line. The colon ends the pointer, so a case at
      // "/tiers" is not satisfied by an error at "/tiers/1".
      found = found || (line.find(c.at + ": ") != std::string::npos && line.find(c.message) != std::string::npos);
    }
    EXPECT_TRUE(found) << ::testing::PrintToString(problems.errors);
  }
}

TEST(HintSceneCheck, CheckSceneNamesAMissingNodeAndAMissingItem) {
  game::register_game_classes();
  std::ostringstream out;
  EXPECT_EQ(app::check_scene(kAssets + "/scenes/items_hints.json", kAssets, out), 0) << out.str();
  // Empties the stream, so the report below holds only what the second check wrote.
  out.str("");
  EXPECT_EQ(app::check_scene(kFixture + "/bad_hints.json", kAssets, out), 1);
  const std::string report = out.str();
  EXPECT_NE(report.find("bad_hints.json: node Hints at /nodes/5/behaviours/0/fields/puzzles/1/open/0: \"held " + kRoom +
                        "Spoon\" names no node"),
            std::string::npos)
      << report;
  // The second fault sits in a later puzzle, so the check has to carry on after the first one.
  EXPECT_NE(report.find("/puzzles/2/done/0: \"used " + kRoom + "Polish\": \"" + kRoom +
                        "Polish\" is no item"),
            std::string::npos)
      << report;
}

}  // namespace
