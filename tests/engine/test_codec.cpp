// Field codecs: records written in declared order and read back, null against
// empty, archive leniency against scene strictness, errors with their JSON paths.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/codec.h"
#include "engine/node.h"
#include "engine/resources.h"

namespace {

using engine::Codec;
using engine::ReadContext;
using Json = nlohmann::json;

// A small record used as an array element, so that error paths can run through an index, as in
// "/parts/0/nn".
struct Part {
  std::string label;
  int n = 0;
  static void describe(engine::RecordBuilder<Part>& b) {
    b.field("label", &Part::label).field("n", &Part::n);
  }
};

// Shaped like the game's archive record: flags, nullable arrays and strings, numbers.
struct Sample {
  bool sound = false;
  std::optional<std::vector<bool>> flags;
  std::optional<std::vector<std::string>> names;
  std::optional<std::string> version;
  int count = 0;
  float speed = 0.0f;
  engine::Vec3 where;
  engine::Color tint;
  std::vector<Part> parts;

  // The order of these calls is the order of the keys in the written text, which the first test
  // compares as a string. Moving a line here breaks that test.
  static void describe(engine::RecordBuilder<Sample>& b) {
    b.field("sound", &Sample::sound)
        .field("flags", &Sample::flags)
        .field("names", &Sample::names)
        .field("version", &Sample::version)
        .field("count", &Sample::count)
        .field("speed", &Sample::speed)
        .field("where", &Sample::where)
        .field("tint", &Sample::tint)
        .field("parts", &Sample::parts);
  }
};

// Bundles a context with the list its errors go to. ctx points at this object's own list, so use a
// Reader where it was made and don't copy it. Errors add up over several reads.
struct Reader {
  std::vector<std::string> errors;
  ReadContext ctx;
  explicit Reader(bool scene = false) {
    ctx.errors = &errors;
    // Scene data is read with node lookup installed; that is what makes records strict.
    if (scene) ctx.find_node = [](const std::string&) { return nullptr; };
  }
  // start is the value the record holds before the read. Passing a filled one shows which fields a
  // read overwrites or clears.
  Sample read(const std::string& text, Sample start = {}) {
    engine::Codec<Sample>::read(Json::parse(text), start, ctx);
    return start;
  }
};

TEST(Codec, RecordWritesKeysInDeclaredOrderAndNullForNothing) {
  Sample s;
  s.sound = true;
  s.flags = std::vector<bool>{true, false};
  s.names = std::vector<std::string>{};  // empty, not nothing
  s.count = -3;
  // 0.5 and 0.25 are exact in binary, so the float values appear in the text without rounding
  // digits.
  s.speed = 0.5f;
  s.where = {1.0f, 2.0f, 3.0f};
  s.tint = {0.25f, 0.5f, 1.0f, 0.0f};
  s.parts = {{"a", 1}};
  // Comparing the dumped text checks the key order too, which comparing parsed values would miss.
  // It also sets an empty list, written as [], apart from an absent value, written as null.
  EXPECT_EQ(engine::write_record(s).dump(),
            R"({"sound":true,"flags":[true,false],"names":[],"version":null,"count":-3,)"
            R"("speed":0.5,"where":[1.0,2.0,3.0],"tint":[0.25,0.5,1.0,0.0],)"
            R"("parts":[{"label":"a","n":1}]})");
}

TEST(Codec, RecordRoundTripKeepsNullEmptyAndValuesApart) {
  Sample s;
  s.flags = std::vector<bool>{false, true, true};
  // Quotes and a slash inside a name check that escaping survives the trip.
  s.names = std::vector<std::string>{"Lamp", "Drawer \"1\"/x"};
  s.version = std::string();  // the empty string is a value, unlike null
  // The largest 32-bit int, so any narrowing on the way would show.
  s.count = 2147483647;
  s.parts = {{"x", 1}, {"", -2}};

  Reader r;
  const Sample back = r.read(engine::write_record(s).dump());
  EXPECT_TRUE(r.errors.empty());
  ASSERT_TRUE(back.flags.has_value());
  EXPECT_EQ(*back.flags, *s.flags);
  EXPECT_EQ(back.names, s.names);
  ASSERT_TRUE(back.version.has_value());
  EXPECT_EQ(*back.version, "");
  EXPECT_EQ(back.count, 2147483647);
  ASSERT_EQ(back.parts.size(), 2u);
  EXPECT_EQ(back.parts[1].n, -2);
  // Comparing both texts also covers the fields that are not checked one by one above.
  EXPECT_EQ(engine::write_record(back).dump(), engine::write_record(s).dump());

  // And an absent optional stays absent through the round trip.
  Sample none;
  const Sample none_back = r.read(engine::write_record(none).dump());
  EXPECT_FALSE(none_back.version.has_value());
  EXPECT_FALSE(none_back.flags.has_value());
}

TEST(Codec, ArchiveReadIsLenient) {
  // Each field set here differs from its default, so a value left over from before the read would
  // be noticed.
  Sample start;
  start.sound = true;
  start.version = "old";
  start.names = std::vector<std::string>{"kept?"};
  start.count = 9;
  start.parts = {{"p", 1}};

  Reader r;
  // Keys in another order, an extra key, a null, and missing keys.
  const Sample s = r.read(R"({"count":4,"extra":{"deep":[1]},"names":null,"sound":false})", start);
  // The message is only evaluated when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(r.errors.empty()) << r.errors.front();
  EXPECT_EQ(s.count, 4);
  EXPECT_FALSE(s.sound);
  EXPECT_FALSE(s.names.has_value());    // null: holds nothing
  EXPECT_FALSE(s.version.has_value());  // missing: back to empty
  EXPECT_FALSE(s.flags.has_value());
  EXPECT_TRUE(s.parts.empty());
  EXPECT_EQ(s.speed, 0.0f);
}

// The same kind of extra key that the archive read passes over is an error here. Known fields are
// read first, so the nested error in parts leads. The record's own unknown keys follow in sorted
// order, as the JSON library keeps them. A slash inside a key is written ~1, so "a/b" cannot be
// taken for two steps of a path.
TEST(Codec, SceneReadReportsUnknownKeysWithTheirPath) {
  Reader r(/*scene=*/true);
  r.read(R"({"count":1,"cuont":2,"parts":[{"label":"a","nn":3}],"a/b":0})");
  EXPECT_EQ(r.errors, (std::vector<std::string>{
                          "/parts/0/nn: unknown field \"nn\"",
                          "/a~1b: unknown field \"a/b\"",
                          "/cuont: unknown field \"cuont\"",
                      }));
}

TEST(Codec, WrongTypesAreReportedWithTheJsonPath) {
  struct Case {
    const char* json;
    const char* error;
  };
  // Each input must give exactly one error, at the innermost place that is wrong. The two
  // out-of-range integers would pass unnoticed if cut to 32 bits: 4294967296 is 2^32 and would
  // become 0, and -2147483649 is one below the smallest int and would wrap to 2147483647. Array
  // indexes count from 0, so the second part is "/parts/1".
  const Case cases[] = {
      {R"({"sound":1})", "/sound: expected a flag (true or false), not an integer"},
      {R"({"count":"7"})", "/count: expected an integer, not a string"},
      {R"({"count":3.5})", "/count: expected an integer, not a number"},
      {R"({"count":4294967296})", "/count: integer out of range: 4294967296"},
      {R"({"count":-2147483649})", "/count: integer out of range: -2147483649"},
      {R"({"speed":true})", "/speed: expected a number, not a flag"},
      {R"({"version":5})", "/version: expected a string, not an integer"},
      {R"({"flags":[true,3]})", "/flags/1: expected a flag (true or false), not an integer"},
      {R"({"flags":{}})", "/flags: expected an array of flags, not an object"},
      {R"({"names":["a",null]})", "/names/1: expected a string, not null"},
      {R"({"where":[1,2]})", "/where: expected [x, y, z] (3 numbers), not 2"},
      {R"({"where":[1,"2",3]})", "/where/1: expected a number, not a string"},
      {R"({"tint":"red"})", "/tint: expected [r, g, b, a] (4 numbers), not a string"},
      {R"({"parts":[{"n":1},{"n":"x"}]})", "/parts/1/n: expected an integer, not a string"},
      {R"({"parts":[7]})", "/parts/0: expected an object"},
  };
  for (const auto& c : cases) {
    // A fresh Reader for each case keeps the errors of one input out of the next.
    Reader r;
    r.read(c.json);
    EXPECT_EQ(r.errors, std::vector<std::string>{c.error}) << c.json;
  }

  // The file name leads the message when there is one.
  Reader named;
  named.ctx.file = "ArchiveFile.Json";
  named.read(R"({"count":"x"})");
  EXPECT_EQ(named.errors, std::vector<std::string>{
                              "ArchiveFile.Json: /count: expected an integer, not a string"});
}

// A whole number is accepted where a float is wanted, alone or inside a vector or colour. The
// reverse is refused: the cases above reject 3.5 for count.
TEST(Codec, NumbersAcceptIntegersAndKeepTheirValue) {
  Reader r;
  const Sample s = r.read(R"({"speed":2,"where":[1,-2,0.5],"tint":[0,1,0,1]})");
  EXPECT_TRUE(r.errors.empty());
  EXPECT_EQ(s.speed, 2.0f);
  EXPECT_EQ(s.where.y, -2.0f);
  EXPECT_EQ(s.where.z, 0.5f);
  EXPECT_EQ(s.tint.g, 1.0f);
  EXPECT_EQ(s.tint.r, 0.0f);
}

TEST(Codec, TexturesAndClipsResolveThroughTheResources) {
  engine::Resources resources(ESCAPE_SOURCE_DIR "/tests/fixtures/scenes/assets");
  std::vector<std::string> errors;
  ReadContext ctx;
  ctx.errors = &errors;
  ctx.resources = &resources;

  std::shared_ptr<engine::Texture> texture;
  Codec<std::shared_ptr<engine::Texture>>::read("mate1/lamp", texture, ctx);
  ASSERT_TRUE(texture);
  // Compares pointers: reading a path and asking the resources for it must give one shared object.
  EXPECT_EQ(texture, resources.texture("mate1/lamp"));  // the same object, not a copy
  EXPECT_EQ(Codec<std::shared_ptr<engine::Texture>>::write(texture), "mate1/lamp");
  // A JSON null empties the reference without an error, and an empty reference is written back as
  // null.
  Codec<std::shared_ptr<engine::Texture>>::read(nullptr, texture, ctx);
  EXPECT_FALSE(texture);
  EXPECT_TRUE(Codec<std::shared_ptr<engine::Texture>>::write(texture).is_null());

  std::shared_ptr<engine::AudioClip> clip;
  Codec<std::shared_ptr<engine::AudioClip>>::read("click", clip, ctx);
  ASSERT_TRUE(clip);
  EXPECT_EQ(Codec<std::shared_ptr<engine::AudioClip>>::write(clip), "click");
  EXPECT_TRUE(errors.empty());

  Codec<std::shared_ptr<engine::Texture>>::read("mate1/nothing", texture, ctx);
  // clip still holds "click" at this point, so the check below that it is empty shows that a
  // failed lookup clears the old value.
  Codec<std::shared_ptr<engine::AudioClip>>::read("silence", clip, ctx);
  Codec<std::shared_ptr<engine::Texture>>::read(3, texture, ctx);
  EXPECT_FALSE(texture);
  EXPECT_FALSE(clip);
  // The codecs are called directly, with no record or field around them, so each path is just "/".
  EXPECT_EQ(errors, (std::vector<std::string>{
                        "/: no texture \"mate1/nothing\"",
                        "/: no audio clip \"silence\"",
                        "/: expected a texture path or null, not an integer",
                    }));
}

TEST(Codec, NodeReferencesNeedASceneToResolveIn) {
  std::vector<std::string> errors;
  ReadContext ctx;
  ctx.errors = &errors;
  engine::Ref<engine::Node> ref;
  Codec<engine::Ref<engine::Node>>::read(nullptr, ref, ctx);  // null is fine anywhere
  EXPECT_TRUE(errors.empty());
  // No find_node is set in this context, so a path cannot be looked up: the read reports an error
  // and the reference stays empty.
  Codec<engine::Ref<engine::Node>>::read("Root/Bar", ref, ctx);
  EXPECT_EQ(errors, std::vector<std::string>{"/: node references cannot be read here"});
  EXPECT_FALSE(ref);
}

}  // namespace
