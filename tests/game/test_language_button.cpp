// The settings panel's language button turns through the shipped languages in
// the order of their codes, round to the first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/LanguageButton.h"

namespace {

TEST(LanguageButton, TurnsToTheNextCodeRoundToTheFirst) {
  const std::vector<std::string> two = {"en", "zh-Hans"};
  const struct {
    std::vector<std::string> codes;
    std::string current, next;
  } cases[] = {
      {two, "en", "zh-Hans"},
      {two, "zh-Hans", "en"},
      {two, "fr", "en"},  // a language with no table: the first
      {{"en"}, "en", "en"},
      {{}, "en", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(game::LanguageButton::next_of(c.codes, c.current), c.next) << c.current << " of " << c.codes.size();
  }
}

}  // namespace
