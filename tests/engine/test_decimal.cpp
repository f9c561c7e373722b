// Decimal text: the strict grammar the runner's scripts, the options and the
// build settings rely on, and the shortest form a float wait is read back from.
#include <gtest/gtest.h>

#include "engine/decimal.h"

namespace {

TEST(Decimal, ReadsWholeNumbersInTheCForm) {
  const struct {
    const char* text;
    double value;
  } good[] = {{"0", 0.0},     {"12", 12.0},   {"-0.5", -0.5},     {".5", 0.5},
              {"3.", 3.0},    {"1e-3", 1e-3}, {"2.5E+2", 250.0}, {"0.30000", 0.3}};
  for (const auto& c : good) {
    const auto value = engine::parse_decimal(c.text);
    ASSERT_TRUE(value.has_value()) << c.text;
    EXPECT_DOUBLE_EQ(*value, c.value) << c.text;
  }
}

TEST(Decimal, RefusesAnythingElse) {
  for (const char* text : {"", " 1", "1 ", "+1", "1,5", "0x10", "inf", "nan", "-", ".", "e3",
                           "1e", "1e+", "1.2.3", "12abc", "1e999", "--1"}) {
    EXPECT_FALSE(engine::parse_decimal(text).has_value()) << '"' << text << '"';
  }
}

TEST(Decimal, ShortestFormReadsBackAsTheSameFloat) {
  EXPECT_EQ(engine::shortest_decimal(0.3f), "0.3");
  EXPECT_EQ(engine::shortest_decimal(-2.0f), "-2");
  EXPECT_EQ(engine::shortest_decimal(1.0f / 3.0f), "0.33333334");
  for (float f : {0.1f, 0.25f, 1e-7f, 123456.78f, 3.4e38f, -1.17549435e-38f}) {
    const auto back = engine::parse_decimal(engine::shortest_decimal(f));
    ASSERT_TRUE(back.has_value()) << f;
    EXPECT_EQ(static_cast<float>(*back), f);
  }
}

}  // namespace
