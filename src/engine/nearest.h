// Nearest names: what a designer probably meant by a misspelt class, command or key.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Up to `most` of `candidates` closest to `name` (letters compared without case,
// a swap of two neighbours counting as one edit), nearest first, ties in the
// candidates' order; none when nothing is close enough to be a slip.
std::vector<std::string> nearest_names(std::string_view name, const std::vector<std::string>& candidates,
                                       std::size_t most = 3);

// " (did you mean \"A\" or \"B\"?)" for the nearest names, or "" when there are none.
std::string did_you_mean(const std::vector<std::string>& names);

}  // namespace engine
