// Parsing JSON from outside the program: a cheap depth scan first, then the
// JSON library's parser driven through its event interface so that every error
// it can raise (syntax, UTF-8, number overflow) comes back with its byte offset
// instead of as an exception. Needs nlohmann-json.
#include "engine/json_input.h"

#include <cstddef>

namespace engine {

namespace {

// "line L, column C" of the byte at `offset` (both counted from 1, columns in bytes).
std::string place_of(std::string_view text, std::size_t offset) {
  if (offset > text.size()) offset = text.size();
  std::size_t line = 1;
  std::size_t line_start = 0;
  for (std::size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n') {
      ++line;
      line_start = i + 1;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(offset - line_start + 1);
}

// The offset of the first bracket that opens a level past kMaxJsonDepth, if
// any. Brackets inside strings do not count; the text need not be valid JSON
// (the parser reports that afterwards).
std::optional<std::size_t> too_deep_at(std::string_view text) {
  int depth = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonDepth) return i;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return std::nullopt;
}

// The library's tree builder, with its error event kept instead of thrown.
template <class Json>
class TreeBuilder {
 public:
  using Int = typename Json::number_integer_t;
  using Unsigned = typename Json::number_unsigned_t;
  using Float = typename Json::number_float_t;
  using String = typename Json::string_t;
  using Binary = typename Json::binary_t;

  explicit TreeBuilder(Json& out) : dom_(out, /*allow_exceptions=*/false) {}

  bool null() { return dom_.null(); }
  bool boolean(bool v) { return dom_.boolean(v); }
  bool number_integer(Int v) { return dom_.number_integer(v); }
  bool number_unsigned(Unsigned v) { return dom_.number_unsigned(v); }
  bool number_float(Float v, const String& s) {
    return dom_.number_float(v, s);
  }
  bool string(String& v) { return dom_.string(v); }
  bool binary(Binary& v) { return dom_.binary(v); }
  bool start_object(std::size_t n) { return dom_.start_object(n); }
  bool key(String& v) { return dom_.key(v); }
  bool end_object() { return dom_.end_object(); }
  bool start_array(std::size_t n) { return dom_.start_array(n); }
  bool end_array() { return dom_.end_array(); }

  bool parse_error(std::size_t position, const std::string& last_token,
                   const nlohmann::detail::exception& ex) {
    // The position counts the bytes read, the whole offending token included:
    // point at where the token starts.
    position_ = position >= last_token.size() ? position - last_token.size() : 0;
    message_ = ex.what();
    failed_ = true;
    return false;
  }

  bool failed() const { return failed_; }
  std::size_t position() const { return position_; }
  const std::string& message() const { return message_; }

 private:
  nlohmann::detail::json_sax_dom_parser<Json> dom_;
  bool failed_ = false;
  std::size_t position_ = 0;
  std::string message_;
};

// "[json.exception.parse_error.101] parse error at line 3, column 5: what"
// becomes "line 3, column 5: what"; a message without a place of its own
// ("[json.exception.out_of_range.406] number overflow parsing '1e400'") gets
// the place the parser stopped at.
template <class Json>
std::string describe(std::string_view text, const TreeBuilder<Json>& builder) {
  std::string what = builder.message();
  if (what.rfind("[json.exception.", 0) == 0) {
    const auto close = what.find("] ");
    if (close != std::string::npos) what.erase(0, close + 2);
  }
  const std::string marker = "parse error at ";
  if (what.rfind(marker, 0) == 0) return what.substr(marker.size());
  if (what.rfind("parse error: ", 0) == 0) what.erase(0, 13);
  return place_of(text, builder.position()) + ": " + what;
}

}  // namespace

template <class Json>
std::optional<Json> parse_json_input(std::string_view text, std::string& problem) {
  if (const auto at = too_deep_at(text)) {
    problem = "invalid JSON at " + place_of(text, *at) + ": nested deeper than " +
              std::to_string(kMaxJsonDepth) + " levels";
    return std::nullopt;
  }
  Json out;
  TreeBuilder<Json> builder(out);
  try {
    const bool ok = Json::sax_parse(text, &builder, Json::input_format_t::json, /*strict=*/true);
    if (ok && !builder.failed()) return out;
  } catch (const nlohmann::json::exception& e) {
    // The event interface reports everything it finds; this is only a net.
    problem = std::string("invalid JSON: ") + e.what();
    return std::nullopt;
  }
  problem = builder.failed() ? "invalid JSON at " + describe(text, builder) : "invalid JSON";
  return std::nullopt;
}

template std::optional<nlohmann::json> parse_json_input(std::string_view, std::string&);
template std::optional<nlohmann::ordered_json> parse_json_input(std::string_view, std::string&);

}  // namespace engine
