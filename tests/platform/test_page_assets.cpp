// The page's asset source: the index the build writes says which assets the
// bundle has, which come in a language's part or the later part (unpacked
// into the bundle's folder once the page has fetched it) and which the browser fetches from beside the
// page, and whether
// an asset exists is answered from it, never by looking in the folder. A bad
// or missing index leaves the folder to answer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/files.h"
#include "engine/log.h"
#include "platform/web/page_assets.h"
#include "support/test_engine.h"

namespace {

// These tests build a small asset folder with an index path beside it, then open a page asset
// source over the pair. With a good index, the answers must follow its lines even where the disk
// disagrees, which is why one file is on disk but never listed and the listed sounds are never
// created. With no index or a bad one, the same folder must answer by itself. The index is written
// separately from the folder, so a test has to write it before it constructs the asset source.
struct Bundle {
  std::string root = testing_support::make_temp_folder("escape-page-assets");
  std::string index = root + "/index.txt";

  Bundle() {
    put("scenes/start.json", "{}");
    put("scenes/old/start.json", "{}");
    put("textures/UI/back.png", "png");
    put("stray.txt", "in the folder, not in the index");
  }
  void put(const std::string& path, const std::string& content) {
    // Files go under the assets subfolder while the index sits one level up, so the index is never
    // itself an asset.
    const std::string file = root + "/assets/" + path;
    // Cutting at the last slash leaves the parent folder, so "scenes/old/start.json" gets its
    // nested folder made before the write.
    engine::make_dirs(file.substr(0, file.rfind('/')));
    ASSERT_TRUE(engine::write_file_atomic(file, content));
  }
  void write_index(const std::string& text) { ASSERT_TRUE(engine::write_file_atomic(index, text)); }
  std::string assets() const { return root + "/assets"; }
};

// The log's running total can exceed the lines it still holds, so the difference is capped at the
// held count; otherwise the iterator would step back past the beginning. A total going from 10 to
// 13 looks at the last 3 lines.
std::vector<std::string> errors_since(std::size_t written) {
  const auto& lines = engine::log().lines();
  std::vector<std::string> errors;
  const std::size_t n = std::min(engine::log().written() - written, lines.size());
  for (auto it = lines.end() - static_cast<std::ptrdiff_t>(n); it != lines.end(); ++it) {
    if (it->level == engine::Log::Level::kError) errors.push_back(it->text);
  }
  return errors;
}

TEST(PageAssets, TheIndexSaysWhatExistsAndWhereItIs) {
  Bundle b;
  b.write_index(
      "bundle scenes/start.json\n"
      "bundle scenes/old/start.json\n"
      "bundle textures/UI/back.png\n"
      "later textures/mate1/lamp.png\n"
      "part textures/zh-Hans/UI/back.png\n"
      "page sounds/ding.wav\n"
      "page sounds/music loop.ogg\n");
  const std::size_t written = engine::log().written();
  web::PageAssets assets(b.assets(), b.index);
  ASSERT_TRUE(assets.indexed());
  EXPECT_TRUE(errors_since(written).empty()) << "a well-formed index is read without a word";

  EXPECT_TRUE(assets.exists("scenes/start.json"));
  EXPECT_TRUE(assets.exists("sounds/ding.wav")) << "beside the page, not in the folder";
  EXPECT_TRUE(assets.exists("sounds/music loop.ogg"));
  EXPECT_FALSE(assets.exists("stray.txt")) << "in the folder but not in the index";
  EXPECT_FALSE(assets.exists("sounds"));

  EXPECT_EQ(assets.read("scenes/start.json"), "{}");
  EXPECT_EQ(assets.read("sounds/ding.wav"), std::nullopt) << "the program never has its bytes";
  EXPECT_EQ(assets.read("stray.txt"), std::nullopt);

  EXPECT_EQ(assets.list("scenes"), std::vector<std::string>{"start.json"}) << "not the subfolder's";
  EXPECT_EQ(assets.list("sounds"), (std::vector<std::string>{"ding.wav", "music loop.ogg"}));
  EXPECT_TRUE(assets.list("scene").empty()) << "a folder's name is matched whole";
  EXPECT_EQ(assets.locate("sounds/ding.wav"), b.assets() + "/sounds/ding.wav");
  EXPECT_EQ(assets.where("sounds/ding.wav"), web::PageAssets::Where::kPage);
  EXPECT_EQ(assets.where("textures/UI/back.png"), web::PageAssets::Where::kBundle);
  EXPECT_EQ(assets.where_located(b.assets() + "/textures/mate1/lamp.png"),
            web::PageAssets::Where::kLater);
  EXPECT_EQ(assets.where_located("/elsewhere/textures/mate1/lamp.png"), std::nullopt);

  // The later part exists before it comes, and reads once it is unpacked.
  EXPECT_TRUE(assets.exists("textures/mate1/lamp.png"));
  EXPECT_EQ(assets.read("textures/mate1/lamp.png"), std::nullopt);
  b.put("textures/mate1/lamp.png", "png");
  EXPECT_EQ(assets.read("textures/mate1/lamp.png"), "png");
  // A language's part alike, and it is not the later part: a scene showing it
  // does not wait for that.
  EXPECT_EQ(assets.where("textures/zh-Hans/UI/back.png"), web::PageAssets::Where::kPart);
  EXPECT_TRUE(assets.exists("textures/zh-Hans/UI/back.png"));
  EXPECT_EQ(assets.read("textures/zh-Hans/UI/back.png"), std::nullopt);
  b.put("textures/zh-Hans/UI/back.png", "png zh");
  EXPECT_EQ(assets.read("textures/zh-Hans/UI/back.png"), "png zh");
  EXPECT_EQ(assets.list("textures/zh-Hans/UI"), std::vector<std::string>{"back.png"});
  EXPECT_EQ(assets.beside_page(), (std::vector<std::string>{"sounds/ding.wav", "sounds/music loop.ogg"}));
}

TEST(PageAssets, ABadOrMissingIndexLeavesTheFolderToAnswer) {
  struct Case {
    const char* index;  // nullptr: no index file
    const char* error;  // what the log says
  };
  const Case cases[] = {
      {nullptr, "no index at"},
      {"bundle scenes/start.json\nbundle\n", ":2: not \"bundle PATH\", \"part PATH\", \"later PATH\" or \"page PATH\""},
      {"elsewhere scenes/start.json\n", ":1: not"},
      {"page /etc/passwd\n", ":1: not"},
      {"bundle scenes/\n", ":1: not"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index ? c.index : "(no index)");
    Bundle b;
    if (c.index) b.write_index(c.index);
    const std::size_t written = engine::log().written();
    web::PageAssets assets(b.assets(), b.index);
    EXPECT_FALSE(assets.indexed());
    const auto errors = errors_since(written);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
    EXPECT_TRUE(assets.exists("stray.txt"));
    EXPECT_TRUE(assets.exists("scenes/start.json"));
    EXPECT_EQ(assets.read("stray.txt"), "in the folder, not in the index");
    EXPECT_EQ(assets.list("scenes"), std::vector<std::string>{"start.json"});
  }
}

}  // namespace
