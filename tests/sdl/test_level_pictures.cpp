// The shipped pictures are what tools/make_level_assets.py draws, byte for byte:
// no picture was edited by hand or left stale after a change to the generator or
// its SVG sources, none is left over from a name the generator no longer draws,
// and the generator's own checks (no label under 14 px, none under 4.5 : 1
// against its picture) held for what ships. Needs Debian's python3-pil,
// fonts-dejavu-core, fonts-dejavu-extra and librsvg2-bin, as the generator does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "engine/files.h"
#include "support/test_session.h"

namespace {

namespace fs = std::filesystem;

std::set<std::string> pictures_under(const fs::path& folder) {
  std::set<std::string> out;
  if (!fs::exists(folder)) return out;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) out.insert(fs::relative(entry.path(), folder).generic_string());
  }
  return out;
}

std::string bytes_of(const fs::path& file) { return engine::read_file(file.string()).value_or(""); }

TEST(LevelPictures, AreTheGeneratorsOutputByteForByte) {
  testing_support::TempFolder out("level-pictures");
  const std::string log = out.path() + "/generator.log";
  // Room two's pictures (mate1/r2_*) are its own generator's, into the same folder.
  const std::string command = "/usr/bin/python3 " ESCAPE_SOURCE_DIR "/tools/make_level_assets.py --textures '" +
                              out.path() + "' >'" + log + "' 2>&1 && /usr/bin/python3 " ESCAPE_SOURCE_DIR
                              "/tools/make_room2_assets.py '" + out.path() + "' >>'" + log + "' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0)
      << "tools/make_level_assets.py refused to draw the pictures:\n" << bytes_of(log);

  const fs::path made = fs::path(out.path()) / "textures";
  const fs::path shipped = fs::path(ESCAPE_SOURCE_DIR) / "assets" / "textures";
  const std::set<std::string> drawn = pictures_under(made);
  const std::set<std::string> committed = pictures_under(shipped);
  ASSERT_FALSE(drawn.empty());
  for (const std::string& name : drawn) {
    if (!committed.count(name)) {
      ADD_FAILURE() << "assets/textures/" << name << " is drawn by the generator but not shipped "
                    << "(run /usr/bin/python3 tools/make_level_assets.py and commit it)";
    } else if (bytes_of(made / name) != bytes_of(shipped / name)) {
      ADD_FAILURE() << "assets/textures/" << name << " differs from what the generator draws "
                    << "(change tools/make_level_assets.py or tools/art/, then run it)";
    }
  }
  for (const std::string& name : committed) {
    EXPECT_TRUE(drawn.count(name)) << "assets/textures/" << name
                                   << " is shipped but the generator no longer draws it";
  }
}

}  // namespace
