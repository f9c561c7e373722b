// What check-scene reports about lock wiring that the data shows to be broken.
// Needs check_scene and the lock fixture's bad_locks.json.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/check_scene.h"

namespace {

// Runs the scene checker on lock scenes and judges its return value and the report it writes. The
// working scenes must return 0, while the broken one must return 1 and name each fault by its JSON
// path and a few telling words.
const std::string kFixture = ESCAPE_SOURCE_DIR "/tests/fixtures/locks";

TEST(LockSceneChecks, ShippedLockScenesAreClean) {
  for (const char* scene : {"locks_rotating", "locks_textwheel", "locks_sequence", "locks_multikey"}) {
    std::ostringstream out;
    EXPECT_EQ(app::check_scene(kFixture + "/assets/scenes/" + scene + ".json", kFixture + "/assets", out),
              0)
        << out.str();
  }
}

TEST(LockSceneChecks, BrokenWiringIsReportedAtItsJsonPath) {
  std::ostringstream out;
  // The result is 1 although eleven findings are looked for below, so it is not their count.
  EXPECT_EQ(app::check_scene(kFixture + "/bad_locks.json", kFixture + "/assets", out), 1);
  const std::string report = out.str();
  struct Expected {
    const char* path;
    const char* words;
  };
  const std::vector<Expected> expected = {
      {"/nodes/0/behaviours/0/fields/Direction", "four arrows at most"},
      {"/nodes/1/behaviours/0/fields/num/0/n", "first value 5"},
      {"/nodes/2/behaviours/0/fields/Le/0/nums", "index 9"},
      {"/nodes/3/behaviours/0/fields/Disk/0/number", "ten digit positions"},
      {"/nodes/3/behaviours/0/fields/Disk/0/n", "never reached"},
      {"/nodes/4/behaviours/0/fields/UseMynumber/0/number", "five strings"},
      {"/nodes/4/behaviours/0/fields/buttonlist", "one button per text element"},
      {"/nodes/5/behaviours/0/fields/nub", "one counter per wheel"},
      {"/nodes/6/behaviours/0/fields/changetexture", "four keys"},
      {"/nodes/6/behaviours/0/fields/Result", "every slot compared"},
      {"/nodes/9/behaviours/0/fields/shut", "gate names no node"},
  };
  for (const Expected& e : expected) {
    // The colon ends the path, because one path can begin another: ".../Disk/0/n" alone would also
    // match ".../Disk/0/number".
    const std::string line = std::string(e.path) + ": ";
    const auto at = report.find(line);
    // Stops the test here, since substr throws when it starts at npos.
    ASSERT_NE(at, std::string::npos) << "nothing reported at " << e.path << " in:\n" << report;
    // Cut at the line's end, so the words must belong to this finding and not to a later one.
    const std::string rest = report.substr(at, report.find('\n', at) - at);
    EXPECT_NE(rest.find(e.words), std::string::npos) << rest;
  }
}

}  // namespace
