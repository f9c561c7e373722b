// JSON that comes from outside the program (scene files, the archive, the build
// settings, a save a player's device kept): parsed without ever throwing, and
// refused past a fixed nesting depth so that no reader or writer that walks the
// value recursively can run out of stack on a hostile or broken file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// Arrays and objects nested deeper than this are refused. The shipped scenes
// nest about 20 levels (two per node level: the node and its "children").
inline constexpr int kMaxJsonDepth = 512;

// Parses `text`. On any problem returns nothing and sets `problem` to one line
// with its place: "invalid JSON at line 3, column 5: ...". Problems include
// syntax errors, bad UTF-8, numbers too large for a double ("1e400") and
// nesting deeper than kMaxJsonDepth. For nlohmann::json and, where the file's
// key order matters (the state dump), nlohmann::ordered_json.
template <class JsonT = nlohmann::json>
std::optional<JsonT> parse_json_input(std::string_view text, std::string& problem);

}  // namespace engine
