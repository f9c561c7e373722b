// Decimal numbers to and from text, the same on every standard library (the
// browser's has no floating-point to_chars or from_chars): the C locale's
// forms, whole strings only, never dependent on the user's locale.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// "12", "-0.5", ".5", "3.", "1e-3": an optional '-', digits with at most one
// '.', an optional exponent. Nothing else: no spaces, no '+', no hex, no
// "inf" or "nan", and nothing after the number. Out-of-range values (1e999)
// are refused too.
std::optional<double> parse_decimal(std::string_view text);

// The shortest decimal form that reads back as the same float: 0.3f is "0.3".
std::string shortest_decimal(float value);

}  // namespace engine
