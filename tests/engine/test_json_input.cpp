// Reading JSON from outside the program: every bad text is one problem line
// with its place, never an exception, and nesting has a floor under the stack.
#include <gtest/gtest.h>

#include <string>

#include "engine/json_input.h"

namespace {

// Feeds good and bad JSON texts to engine::parse_json_input, through both the default and the
// ordered document type, and checks what comes back together with the problem text. The helper
// here writes balanced empty arrays, so nested(3) is "[[[]]]". The tests use it for the deepest
// text that still parses, for texts past the limit, and for brackets that are only characters in a
// string.
std::string nested(int levels) { return std::string(levels, '[') + std::string(levels, ']'); }

TEST(JsonInput, BadTextsAreOneProblemWithTheirPlace) {
  struct Case {
    std::string text;
    std::string problem;
  };
  const Case cases[] = {
      {R"({"a": 1e400})", "invalid JSON at line 1, column 7: number overflow parsing '1e400'"},
      {"[\n  -1e999]", "invalid JSON at line 2, column 3: number overflow parsing '-1e999'"},
      {"[1,\n  2,\n  x]",
       "invalid JSON at line 3, column 3: syntax error while parsing value - invalid literal; "
       "last read: '2,<U+000A>  x'"},
      {"", "invalid JSON at line 1, column 1: syntax error while parsing value - unexpected end of "
           "input; expected '[', '{', or a literal"},
      {nested(engine::kMaxJsonDepth + 1),
       "invalid JSON at line 1, column 513: nested deeper than 512 levels"},
      {"{\"a\":\n" + nested(100000), "invalid JSON at line 2, column 512: nested deeper than 512 levels"},
  };
  for (const Case& c : cases) {
    // The trace is cut to 40 characters because one of the texts is over 200,000 long.
    SCOPED_TRACE(c.text.substr(0, 40));
    std::string problem;
    EXPECT_FALSE(engine::parse_json_input(c.text, problem));
    EXPECT_EQ(problem, c.problem);
    std::string ordered_problem;
    EXPECT_FALSE(engine::parse_json_input<nlohmann::ordered_json>(c.text, ordered_problem));
    EXPECT_EQ(ordered_problem, c.problem);
  }
}

TEST(JsonInput, GoodTextsParseUpToTheDepthLimit) {
  std::string problem;
  const auto deepest = engine::parse_json_input(nested(engine::kMaxJsonDepth), problem);
  ASSERT_TRUE(deepest) << problem;
  EXPECT_TRUE(deepest->is_array());

  // Brackets inside strings, escaped quotes included, are not nesting.
  const std::string text = R"({"s": "\")" + nested(1000) + R"(", "n": 1.5e300})";
  // A thousand brackets would break the limit of 512 if they counted, so a depth check that took
  // the escaped quote for the end of the string would refuse this text.
  const auto strings = engine::parse_json_input(text, problem);
  ASSERT_TRUE(strings) << problem;
  EXPECT_EQ((*strings)["s"], "\"" + nested(1000));

  const auto ordered = engine::parse_json_input<nlohmann::ordered_json>(R"({"z": 1, "a": 2})", problem);
  ASSERT_TRUE(ordered) << problem;
  // The ordered type keeps the keys as written; the default nlohmann::json sorts them and would
  // begin with "a".
  EXPECT_EQ(ordered->begin().key(), "z");
}

}  // namespace
