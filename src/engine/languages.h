// The game's texts in each language it ships, and the language it speaks now.
// One table a language in the assets, "lang/<code>.json":
//   {"language": "English", "texts": {"title.new_game": "NEW GAME", ...}}
// Scene data names a text by its key wherever a string goes ({"key":
// "title.new_game"}); the loader reads it in the language spoken when the scene
// loads, so a new choice shows from the next scene on. A key the language lacks
// is read in English, with one log line a key. Needs the asset source and JSON.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace engine {

class AssetSource;

// A table's text with every "{name}" in it replaced by `value` (a count, a
// puzzle's name): the fields a translation keeps wherever its language puts them.
std::string fill_field(std::string text, const std::string& name, const std::string& value);

class Languages {
 public:
  // The language every other falls back to; its table is the complete one.
  static constexpr const char* kFallback = "en";

  explicit Languages(AssetSource& source) : source_(source) {}

  // The codes of the shipped tables, sorted ("en", "zh-Hans").
  const std::vector<std::string>& codes();
  bool has(const std::string& code);
  // The table's own name for its language ("English", "简体中文"), or the code.
  std::string name_of(const std::string& code);

  const std::string& current() const { return current_; }
  // Speaks `code` from the next load on; false (nothing changes) for a code
  // the game has no table for.
  bool set(const std::string& code);
  // Speaks the first of `wanted` that the game has: a language tag or a
  // locale ("zh-CN", "zh_CN.UTF-8", "en-GB") matches a table of its own code,
  // else one of the same language ("zh" -> "zh-Hans"). English when none does.
  void choose(const std::vector<std::string>& wanted);

  // The text of `key` in the language spoken, else in English (logged once a
  // key), else nothing.
  std::optional<std::string> text(const std::string& key);
  // One table's texts, for checks and tools; empty for a code with no table.
  const std::map<std::string, std::string>& table(const std::string& code);

 private:
  struct Table {
    std::string name;
    std::map<std::string, std::string> texts;
  };
  const Table& load(const std::string& code);

  AssetSource& source_;
  std::optional<std::vector<std::string>> codes_;
  std::map<std::string, Table> tables_;
  std::set<std::string> reported_;  // keys already logged as missing in `current_`
  std::string current_ = kFallback;
};

}  // namespace engine
