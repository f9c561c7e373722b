// Dotted field paths into dumped JSON, and the comparison `expect` uses.
#include "app/json_path.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "engine/json_input.h"
#include "engine/nearest.h"

namespace app {

namespace {

using Json = nlohmann::ordered_json;

// Splits at every dot and keeps empty steps: "a..b" gives "a", "", "b", and it is those empty
// steps that field_path_problem reports. A lone "." gives no steps, so find_field returns the
// document itself. The views point into `path`, which must outlive them.
std::vector<std::string_view> steps_of(std::string_view path) {
  std::vector<std::string_view> steps;
  if (path == ".") return steps;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = path.find('.', start);
    steps.push_back(path.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return steps;
}

// True only when the whole step is a decimal position: "12" passes, while "", "-1", "1x" and a
// number too large for size_t do not.
bool position_of(std::string_view step, std::size_t& index) {
  const char* end = step.data() + step.size();
  auto [ptr, ec] = std::from_chars(step.data(), end, index);
  return !step.empty() && ec == std::errc() && ptr == end;
}

// Gives the first `steps` steps of the path for a message: where("a.b.c", 2) stops at the second
// dot and returns "a.b".
std::string where(std::string_view path, std::size_t steps) {
  if (steps == 0) return "the document";
  std::string prefix;
  std::size_t seen = 0;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (path[i] == '.' && ++seen == steps) break;
    prefix += path[i];
  }
  return prefix;
}

}  // namespace

std::string field_path_problem(std::string_view path) {
  if (path == ".") return {};
  if (path.empty()) return "FIELD must not be empty (\".\" is the whole value)";
  for (const std::string_view step : steps_of(path)) {
    if (step.empty()) return "FIELD \"" + std::string(path) + "\" has an empty step (names are separated by one dot)";
  }
  return {};
}

// The result points into `document`, so it lasts only as long as the document stays alive and
// unchanged. `problem` is written only on failure.
const Json* find_field(const Json& document, std::string_view path, std::string& problem) {
  const Json* at = &document;
  std::size_t done = 0;
  for (const std::string_view step : steps_of(path)) {
    const std::string here = where(path, done);
    if (at->is_object()) {
      const auto it = at->find(std::string(step));
      if (it == at->end()) {
        std::vector<std::string> keys;
        for (const auto& item : at->items()) keys.push_back(item.key());
        problem = "no field \"" + std::string(step) + "\" in " + here;
        const std::vector<std::string> close = engine::nearest_names(step, keys);
        if (!close.empty()) {
          problem += engine::did_you_mean(close);
        } else {
          std::string list;
          for (std::size_t i = 0; i < keys.size() && i < 12; ++i) list += (i ? ", " : "") + keys[i];
          // A large object lists twelve keys at most, to keep the message short.
          if (keys.size() > 12) list += ", ...";
          problem += keys.empty() ? " (it has no fields)" : " (it has " + list + ")";
        }
        return nullptr;
      }
      at = &*it;
    } else if (at->is_array()) {
      std::size_t index = 0;
      if (!position_of(step, index) || index >= at->size()) {
        problem = "no item \"" + std::string(step) + "\" in " + here + ", a list of " + std::to_string(at->size());
        return nullptr;
      }
      at = &(*at)[index];
    } else {
      problem = "no field \"" + std::string(step) + "\" in " + here + ", which is " + show_value(*at);
      return nullptr;
    }
    ++done;
  }
  return at;
}

// The parse problem is dropped on purpose, since a word that is not JSON is simply a string. A
// bare 1 therefore becomes a number; to mean the string "1" the script has to pass the JSON quotes
// too.
Json script_value(const std::string& word) {
  std::string problem;
  std::optional<Json> parsed = engine::parse_json_input<Json>(word, problem);
  return parsed ? std::move(*parsed) : Json(word);
}

bool same_value(const Json& a, const Json& b) {
  if (a.is_number() && b.is_number()) {
    const double x = a.get<double>();
    const double y = b.get<double>();
    // The tolerance has a floor of 1e-6 for values below 1 and grows with the larger one above it:
    // around 1000 it is 0.001.
    return std::fabs(x - y) <= 1e-6 * std::max({1.0, std::fabs(x), std::fabs(y)});
  }
  if (a.is_array() && b.is_array()) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (!same_value(a[i], b[i])) return false;
    }
    return true;
  }
  if (a.is_object() && b.is_object()) {
    if (a.size() != b.size()) return false;
    // Equal sizes and each key of `a` found in `b` mean the same set of keys, so their order does
    // not matter.
    for (const auto& item : a.items()) {
      const auto other = b.find(item.key());
      if (other == b.end() || !same_value(item.value(), *other)) return false;
    }
    return true;
  }
  return a == b;
}

std::string show_value(const Json& value) {
  // Bytes that are not valid UTF-8 are replaced; the default handler would throw while a message
  // is being built.
  std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  // A long list or object is cut, so one failed expect stays one readable line.
  if (text.size() > 200) text = text.substr(0, 197) + "...";
  return text;
}

}  // namespace app
