// Values inside a dumped JSON document by a dotted path ("time.scale",
// "components.Lock.entry", "ads.banners.0.visible"), and how `expect` compares
// them with a value written in a script.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace app {

// "" when `path` is a field path: "." (the whole document), or names and array
// positions separated by dots, none empty. Else what is wrong with it.
std::string field_path_problem(std::string_view path);

// The value at `path`, or null with `problem` naming the first step that is not
// there and the keys (or the size) found in its place, with the nearest names.
const nlohmann::ordered_json* find_field(const nlohmann::ordered_json& document, std::string_view path,
                                         std::string& problem);

// A script's word as a value: JSON when it reads as JSON (1, true, [1, 2],
// null, "\"quoted\""), else the word as a string.
nlohmann::ordered_json script_value(const std::string& word);

// Equal values; numbers are equal within a millionth of their size (the dump's
// floats are single precision), and an integer equals the same number.
bool same_value(const nlohmann::ordered_json& a, const nlohmann::ordered_json& b);

// The value in one line, for messages.
std::string show_value(const nlohmann::ordered_json& value);

}  // namespace app
