// Text form of the archive record: one field list (GameInfo::describe) drives
// both directions. Needs nlohmann-json and the engine's record codecs.
#include "persistence/GameInfo.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/json_input.h"

namespace game {

namespace {

// The bytes a JSON string cannot hold as they are: controls, quote, backslash,
// and everything past ASCII (escaped, or checked as UTF-8, by the library).
constexpr std::array<unsigned char, 256> kEscaped = [] {
  std::array<unsigned char, 256> table{};
  for (int c = 0; c < 256; ++c) table[c] = c < 0x20 || c >= 0x7F || c == '"' || c == '\\';
  return table;
}();

// Walks GameInfo::describe and appends each field as `"key":value`, compact,
// into a buffer the caller may keep from one press to the next: the text is
// written through a pointer into room made ahead, in runs, not a character at
// a time, and a kept buffer is already large enough for the next archive.
class ArchiveTextWriter {
 public:
  ArchiveTextWriter(const GameInfo& record, std::string& out) : record_(record), out_(out) {
    out_.resize(std::max<std::size_t>(out_.capacity(), 4096));
    at_ = out_.data();
    end_ = at_ + out_.size();
  }

  template <class F>
  ArchiveTextWriter& field(std::string_view name, F GameInfo::*member) {
    put(first_ ? '{' : ',');
    first_ = false;
    append_string(name);
    put(':');
    append(record_.*member);
    return *this;
  }

  void finish() {
    if (first_) put('{');
    put('}');
    out_.resize(static_cast<std::size_t>(at_ - out_.data()));
  }

 private:
  void room(std::size_t n) {
    if (static_cast<std::size_t>(end_ - at_) >= n) return;
    const auto used = static_cast<std::size_t>(at_ - out_.data());
    out_.resize(std::max(out_.size() * 2, used + n));
    at_ = out_.data() + used;
    end_ = out_.data() + out_.size();
  }
  void put(char c) {
    room(1);
    *at_++ = c;
  }
  void put(std::string_view s) {
    room(s.size());
    std::memcpy(at_, s.data(), s.size());
    at_ += s.size();
  }

  void append(bool v) { put(v ? std::string_view("true") : std::string_view("false")); }
  void append(int v) {
    char digits[16] = {};
    const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
    put(std::string_view(digits, static_cast<std::size_t>(end - digits)));
  }
  void append(const std::string& v) { append_string(v); }
  template <class T>
  void append(const std::optional<T>& v) {
    if (v) {
      append(*v);
    } else {
      put("null");
    }
  }
  void append(const std::vector<bool>& list) {
    room(list.size() * 6 + 2);  // "false," at most an entry, and the brackets
    *at_++ = '[';
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (i > 0) *at_++ = ',';
      if (list[i]) {
        std::memcpy(at_, "true", 4);
        at_ += 4;
      } else {
        std::memcpy(at_, "false", 5);
        at_ += 5;
      }
    }
    *at_++ = ']';
  }
  void append(const std::vector<std::string>& list) {
    put('[');
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (i > 0) put(',');
      append_string(list[i]);
    }
    put(']');
  }

  // Plain printable ASCII needs no escape and is the common case (node and
  // texture names); anything else goes through the JSON library's own escaping,
  // so the text stays exactly what the codec would write. A name that is not
  // valid UTF-8 (a texture file named oddly on disk) must not make the save
  // throw: such bytes become U+FFFD.
  void append_string(std::string_view s) {
    unsigned char escaped = 0;
    for (const char c : s) escaped |= kEscaped[static_cast<unsigned char>(c)];
    if (!escaped) {
      room(s.size() + 2);
      *at_++ = '"';
      std::memcpy(at_, s.data(), s.size());
      at_ += s.size();
      *at_++ = '"';
      return;
    }
    put(nlohmann::json(std::string(s)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  }

  const GameInfo& record_;
  std::string& out_;
  char* at_ = nullptr;
  char* end_ = nullptr;
  bool first_ = true;
};

}  // namespace

void write_archive_text(const GameInfo& info, std::string& out) {
  ArchiveTextWriter writer(info, out);
  GameInfo::describe(writer);
  writer.finish();
}

std::string to_archive_text(const GameInfo& info) {
  std::string text;
  write_archive_text(info, text);
  return text;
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
