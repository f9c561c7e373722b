// The shipped language tables as the tests read them: a scene file's string, given
// inline or by its key ({"key": "title.new_game"}), in one language. Reads the
// tables from assets/lang/ itself, not through the engine, so a check of what the
// game shows compares with the files. Needs nlohmann/json and gtest.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace scene_texts {

inline const char* kLangDir = ESCAPE_SOURCE_DIR "/assets/lang";

// The codes of the shipped tables, sorted.
inline std::vector<std::string> codes() {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(kLangDir)) {
    if (e.path().extension() == ".json") out.push_back(e.path().stem().string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

// One table's whole file ({"language": ..., "texts": {...}}), read once.
inline const nlohmann::json& table_file(const std::string& code) {
  static std::map<std::string, nlohmann::json> tables;
  auto it = tables.find(code);
  if (it == tables.end()) {
    std::ifstream in(std::string(kLangDir) + "/" + code + ".json", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    it = tables.emplace(code, nlohmann::json::parse(s.str(), nullptr, false)).first;
  }
  return it->second;
}

inline bool is_key(const nlohmann::json& v) {
  return v.is_object() && v.size() == 1 && v.contains("key") && v["key"].is_string();
}

// `key` in `code`, else in English as the game reads it; "" when no table has it.
inline std::string text(const std::string& key, const std::string& code = "en") {
  for (const std::string& c : {code, std::string("en")}) {
    const nlohmann::json& t = table_file(c);
    if (t.is_object() && t.contains("texts") && t["texts"].contains(key)) return t["texts"][key].get<std::string>();
  }
  return {};
}

// A scene's string value, inline or by key, in `code`.
inline std::string read(const nlohmann::json& v, const std::string& code = "en") {
  if (is_key(v)) return text(v["key"].get<std::string>(), code);
  return v.is_string() ? v.get<std::string>() : std::string();
}

// The key a scene's value names, or "" for an inline string.
inline std::string key_of(const nlohmann::json& v) { return is_key(v) ? v["key"].get<std::string>() : std::string(); }

}  // namespace scene_texts
