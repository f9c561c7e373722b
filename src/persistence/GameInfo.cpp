// Text form of the archive record: one field list (GameInfo::describe) drives
// both directions. Needs nlohmann-json and the engine's record codecs.
#include "persistence/GameInfo.h"

#include <charconv>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/json_input.h"

namespace game {

namespace {

// Walks GameInfo::describe and appends each field as `"key":value`, compact.
class ArchiveTextWriter {
 public:
  explicit ArchiveTextWriter(const GameInfo& record) : record_(record) { out_.reserve(4096); }

  template <class F>
  ArchiveTextWriter& field(std::string_view name, F GameInfo::*member) {
    out_ += first_ ? '{' : ',';
    first_ = false;
    append_string(name);
    out_ += ':';
    append(record_.*member);
    return *this;
  }

  std::string finish() {
    out_ += first_ ? "{}" : "}";
    return std::move(out_);
  }

 private:
  void append(bool v) { out_ += v ? "true" : "false"; }
  void append(int v) {
    char digits[16] = {};
    const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
    out_.append(digits, end);
  }
  void append(const std::string& v) { append_string(v); }
  template <class T>
  void append(const std::optional<T>& v) {
    if (v) {
      append(*v);
    } else {
      out_ += "null";
    }
  }
  template <class T>
  void append(const std::vector<T>& list) {
    out_ += '[';
    bool first = true;
    for (const auto& item : list) {
      if (!first) out_ += ',';
      first = false;
      append(static_cast<const T&>(item));
    }
    out_ += ']';
  }

  // Plain printable ASCII needs no escape and is the common case (node and
  // texture names); anything else goes through the JSON library's own escaping,
  // so the text stays exactly what the codec would write. A name that is not
  // valid UTF-8 (a texture file named oddly on disk) must not make the save
  // throw: such bytes become U+FFFD.
  void append_string(std::string_view s) {
    bool plain = true;
    for (const char c : s) {
      const auto u = static_cast<unsigned char>(c);
      plain = plain && u >= 0x20 && u < 0x7F && c != '"' && c != '\\';
    }
    if (plain) {
      out_ += '"';
      out_ += s;
      out_ += '"';
      return;
    }
    out_ += nlohmann::json(std::string(s)).dump(-1, ' ', false,
                                                nlohmann::json::error_handler_t::replace);
  }

  const GameInfo& record_;
  std::string out_;
  bool first_ = true;
};

}  // namespace

std::string to_archive_text(const GameInfo& info) {
  ArchiveTextWriter writer(info);
  GameInfo::describe(writer);
  return writer.finish();
}

std::optional<GameInfo> parse_archive_text(const std::string& text, std::string* problem) {
  std::string json_problem;
  const std::optional<nlohmann::json> j = engine::parse_json_input(text, json_problem);
  if (!j) {
    if (problem) *problem = json_problem;
    return std::nullopt;
  }
  std::vector<std::string> errors;
  engine::ReadContext ctx;
  ctx.errors = &errors;
  GameInfo info;
  try {
    engine::read_record(*j, info, ctx, /*strict=*/false);
  } catch (const nlohmann::json::exception& e) {
    // Only a net: the field readers check each value's type first.
    errors.push_back(std::string("cannot be read: ") + e.what());
  }
  if (!errors.empty()) {
    if (problem) {
      *problem = errors.front();
      if (errors.size() > 1) *problem += " (and " + std::to_string(errors.size() - 1) + " more)";
    }
    return std::nullopt;
  }
  return info;
}

}  // namespace game
