// The language tables: read once, looked up by key, English behind every other.
#include "engine/languages.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "engine/assets.h"
#include "engine/json_input.h"
#include "engine/log.h"

namespace engine {

namespace {

// Finds the language tables among the assets, matches a player's language tags to one of them, and
// answers key lookups from it. The list of codes and each table are read on first use and then
// kept, so assets that change later are not noticed. Lookups go through one loader, which gives an
// empty table when a file is absent or bad, so callers need no failure path and fall through to
// English.
constexpr const char* kFolder = "lang";
constexpr const char* kSuffix = ".json";

// "zh_CN.UTF-8" and "zh-cn" alike: lower case, '-' between the parts, no
// encoding or modifier.
std::string normalised(std::string tag) {
  tag = tag.substr(0, tag.find_first_of(".@"));
  std::replace(tag.begin(), tag.end(), '_', '-');
  // The lambda takes unsigned char because std::tolower is undefined for negative values, which
  // bytes above 127 can be.
  std::transform(tag.begin(), tag.end(), tag.begin(), [](unsigned char c) { return std::tolower(c); });
  return tag;
}

std::string primary(const std::string& tag) { return tag.substr(0, tag.find('-')); }

}  // namespace

std::string fill_field(std::string text, const std::string& name, const std::string& value) {
  const std::string field = "{" + name + "}";
  // The search resumes after the inserted value, so a value that itself contains "{name}" cannot
  // loop forever.
  for (std::size_t at = text.find(field); at != std::string::npos; at = text.find(field, at + value.size())) {
    text.replace(at, field.size(), value);
  }
  return text;
}

const std::vector<std::string>& Languages::codes() {
  if (!codes_) {
    codes_.emplace();
    for (const std::string& file : source_.list(kFolder)) {
      const std::string suffix = kSuffix;
      // Strictly longer, so a file named just ".json" gives no empty code; "en.json" gives "en".
      if (file.size() > suffix.size() && file.compare(file.size() - suffix.size(), suffix.size(), suffix) == 0) {
        codes_->push_back(file.substr(0, file.size() - suffix.size()));
      }
    }
    std::sort(codes_->begin(), codes_->end());
  }
  return *codes_;
}

bool Languages::has(const std::string& code) {
  const std::vector<std::string>& all = codes();
  return std::find(all.begin(), all.end(), code) != all.end();
}

std::string Languages::name_of(const std::string& code) {
  const Table& t = load(code);
  return t.name.empty() ? code : t.name;
}

bool Languages::set(const std::string& code) {
  if (!has(code)) return false;
  // The reported keys belong to one language; choosing the same one again does not repeat its log
  // lines.
  if (code != current_) reported_.clear();
  current_ = code;
  return true;
}

void Languages::choose(const std::vector<std::string>& wanted) {
  const std::vector<std::string>& all = codes();
  // Both passes run for one tag before the next is tried: with tables en and zh-Hans, the list
  // "zh-CN", "en" picks zh-Hans.
  for (const std::string& tag : wanted) {
    const std::string want = normalised(tag);
    if (want.empty() || want == "c" || want == "posix") continue;
    for (const std::string& code : all) {
      if (normalised(code) == want) {
        set(code);
        return;
      }
    }
    for (const std::string& code : all) {
      if (primary(normalised(code)) == primary(want)) {
        set(code);
        return;
      }
    }
  }
  set(kFallback);
}

std::optional<std::string> Languages::text(const std::string& key) {
  const Table& spoken = load(current_);
  if (const auto it = spoken.texts.find(key); it != spoken.texts.end()) return it->second;
  if (current_ == kFallback) return std::nullopt;
  const Table& fallback = load(kFallback);
  const auto it = fallback.texts.find(key);
  // A key missing from English too returns nothing and is not logged here.
  if (it == fallback.texts.end()) return std::nullopt;
  if (reported_.insert(key).second) {
    log_error("text \"" + key + "\" is missing in " + std::string(kFolder) + "/" + current_ + kSuffix +
              ": the English one is shown");
  }
  return it->second;
}

const std::map<std::string, std::string>& Languages::table(const std::string& code) { return load(code).texts; }

const Languages::Table& Languages::load(const std::string& code) {
  if (const auto it = tables_.find(code); it != tables_.end()) return it->second;
  // The empty entry goes in before any check, so a failed load is remembered and logged once. Map
  // references stay valid as other tables are added.
  Table& t = tables_[code];
  if (!has(code)) return t;
  const std::string file = std::string(kFolder) + "/" + code + kSuffix;
  const std::optional<std::string> text = source_.read(file);
  std::string problem;
  const std::optional<nlohmann::json> json = text ? parse_json_input<nlohmann::json>(*text, problem) : std::nullopt;
  // The order matters: on a const value, operator[] requires the key to exist.
  if (!json || !json->is_object() || !json->contains("texts") || !(*json)["texts"].is_object()) {
    log_error(file + ": " + (text ? (problem.empty() ? "expected {\"language\": ..., \"texts\": {...}}" : problem)
                                  : "cannot be read") +
              "; its texts are not used");
    return t;
  }
  if (json->contains("language") && (*json)["language"].is_string()) t.name = (*json)["language"];
  for (const auto& [key, value] : (*json)["texts"].items()) {
    if (value.is_string()) {
      t.texts[key] = value.get<std::string>();
    } else {
      log_error(file + ": the text \"" + key + "\" is not a string; it is left out");
    }
  }
  return t;
}

}  // namespace engine
