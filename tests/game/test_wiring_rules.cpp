// check-scene's wiring rules: faults a scene builds cleanly with but that make
// the level go wrong when played. One fixture per rule, each with one fault in
// an otherwise clean room (tests/fixtures/wiring/assets/scenes/room.json).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/check_scene.h"

namespace {

// Namespace-scope strings are initialised in the order they are defined here, so this one must
// stay above kAssets, which is built from it.
const std::string kWiring = ESCAPE_SOURCE_DIR "/tests/fixtures/wiring";
const std::string kAssets = kWiring + "/assets";

struct Checked {
  // No test expects -1; the results checked for are 0 and 1.
  int code = -1;
  std::string report;
};

// Runs the checker in this process and catches its report in a string. The asset folder is kAssets
// for each file, including the fault fixtures that lie one level above it.
Checked check(const std::string& file) {
  std::ostringstream out;
  Checked c;
  c.code = app::check_scene(file, kAssets, out);
  c.report = out.str();
  return c;
}

TEST(WiringRules, TheCleanRoomAndItsControllerScenePass) {
  for (const char* scene : {"room", "start"}) {
    const Checked c = check(kAssets + "/scenes/" + scene + ".json");
    EXPECT_EQ(c.code, 0) << c.report;
    EXPECT_EQ(c.report.find("warning"), std::string::npos) << c.report;
  }
}

TEST(WiringRules, EachFaultIsReportedAtTheJsonPathThatCausesIt) {
  struct Case {
    const char* file;
    // One entry for each fault line the report should hold, in any order. A path may repeat, as in
    // few_clips, where one behaviour is reported for index 12 and again for index 5. The size also
    // feeds the line count below, so an entry cannot be dropped without failing the case.
    std::vector<std::pair<std::string, std::string>> lines;  // JSON path, words of the message
  };
  const std::vector<Case> cases = {
      {"no_gate", {{"/nodes/1/children/1/behaviours/0/fields/OBJactive", "KeyboardControl has no gate node"}}},
      {"few_clips",
       {{"/nodes/1/children/1/behaviours/0", "plays sound-effect index 12, which has no clip in Volume.oun at "
                                             "/nodes/0/behaviours/0/fields/oun (1 entries)"},
        {"/nodes/1/children/1/behaviours/0", "plays sound-effect index 5"},
        {"/nodes/1/children/2/button/on_click/2/arg", "Volume.OnSound plays sound-effect index 12"}}},
      {"index_outside",
       {{"/nodes/1/children/2/button/on_click/1/arg",
         "MyPassword.Onbutclick gets 3, outside its list \"myNumbers\" (1 entry)"}}},
      {"missing_clip",
       {{"/nodes/1/children/4/behaviours/0",
         "PlayAnimition plays the clip \"endstart\", which the animator on \"Root/Ending\" does not have (it has "
         "\"end_start\")"}}},
      {"same_name", {{"/scene", "the scene name \"start\" is declared by " + kAssets + "/scenes/start.json as well"}}},
      {"controller_elsewhere_short",
       {{"/nodes/0/children/4/behaviours/0/fields/a",
         "se_button on Root/Bell plays sound-effect index 7, which has no clip in Volume.oun at " + kAssets +
             "/scenes/start.json:/nodes/0/behaviours/0/fields/oun (3 entries)"}}},
  };
  for (const Case& c : cases) {
    const std::string file = kWiring + "/" + c.file + ".json";
    const Checked checked = check(file);
    EXPECT_EQ(checked.code, 1) << c.file << "\n" << checked.report;
    for (const auto& [path, words] : c.lines) {
      // "FILE: /scene: ..." or, inside a node, "FILE: node PATH at /nodes/...: ...".
      const std::string start = file + ": " + path + ": ";
      // The closing colon makes the path match whole: a search for
      // /nodes/1/children/1/behaviours/0 does not accept a line placed at
      // /nodes/1/children/1/behaviours/0/fields/OBJactive.
      const std::string in_node = " at " + path + ": ";
      bool found = false;
      std::istringstream in(checked.report);
      for (std::string line; std::getline(in, line);) {
        // Searching backwards from position 0 can only match at the start of the line, so this is
        // a prefix test.
        const bool placed = line.rfind(start, 0) == 0 ||
                            (line.rfind(file + ": node ", 0) == 0 && line.find(in_node) != std::string::npos);
        // Place and words must meet on the same line; the right message under another path does
        // not count.
        found = found || (placed && line.find(words) != std::string::npos);
      }
      EXPECT_TRUE(found) << c.file << ": nothing at " << path << " saying " << words << " in:\n" << checked.report;
    }
    // One fault, its lines, and the count.
    std::size_t lines = 0;
    for (char ch : checked.report) lines += ch == '\n';
    // This catches extra reports that the search above would pass over. For few_clips it is 3
    // faults + 1 summary = 4 lines; for controller_elsewhere_short the comparison adds 1 for the
    // warning about the other scene's controller, so 1 + 1 + 1 = 3.
    EXPECT_EQ(lines, c.lines.size() + 1 + (std::string(c.file).find("elsewhere") != std::string::npos))
        << c.file << "\n" << checked.report;
  }
}

TEST(WiringRules, AScenePlayingOnAnotherScenesControllerNamesItInAWarning) {
  const std::string file = kWiring + "/controller_elsewhere.json";
  const Checked c = check(file);
  // A warning alone leaves the code at 0, while a fault makes it 1.
  EXPECT_EQ(c.code, 0) << c.report;
  EXPECT_NE(c.report.find(file + ": warning: no app controller in this scene: its sound effects play on the one "
                                 "of scene \"start\" (" + kAssets + "/scenes/start.json), whose clips were checked"),
            std::string::npos)
      << c.report;
}

TEST(WiringRules, TheSummarySaysWhichAssetFolderWasSearched) {
  const Checked ok = check(kAssets + "/scenes/room.json");
  // The newline in the expected text pins the asset folder to the end of the summary line.
  EXPECT_NE(ok.report.find(": ok (scene \"room\", 7 nodes) (assets: " + kAssets + ")\n"), std::string::npos)
      << ok.report;
  const Checked bad = check(kWiring + "/no_gate.json");
  EXPECT_NE(bad.report.find(": 1 problem (assets: " + kAssets + ")\n"), std::string::npos) << bad.report;
}

}  // namespace
