// Readers of the plain field types and of resource and node references, with
// errors that name the JSON path. Needs the resource loader and Node's paths.
#include "engine/codec.h"

#include <cmath>
#include <limits>

#include "engine/component.h"
#include "engine/node.h"

namespace engine {

namespace {

// "an integer", "a string", ...: what the file holds, for messages.
std::string kind_of(const nlohmann::json& j) {
  switch (j.type()) {
    case nlohmann::json::value_t::null:
      return "null";
    case nlohmann::json::value_t::boolean:
      return "a flag";
    // A number written as 1.0 is stored as a float, so it is described below as "a number"; that
    // keeps a refusal by the int reader readable: "expected an integer, not a number".
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
      return "an integer";
    case nlohmann::json::value_t::number_float:
      return "a number";
    case nlohmann::json::value_t::string:
      return "a string";
    case nlohmann::json::value_t::array:
      return "an array";
    case nlohmann::json::value_t::object:
      return "an object";
    default:
      return "an unreadable value";
  }
}

// Returns nothing, so that a void reader can report and leave in one statement, `return
// expected(...)`.
void expected(ReadContext& ctx, const std::string& what, const nlohmann::json& j) {
  ctx.error("expected " + what + ", not " + kind_of(j));
}

// A JSON number as a float; a double beyond the float range (1e300) is an
// error, not an infinity that later breaks layout and drawing.
bool read_float(const nlohmann::json& j, float& out, ReadContext& ctx) {
  const double d = j.get<double>();
  // Written as a negated <= so that NaN, which fails every comparison, takes the error branch too.
  // `out` is not touched on failure.
  if (!(std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max()))) {
    ctx.error("number out of range: " + j.dump());
    return false;
  }
  out = static_cast<float>(d);
  return true;
}

// Reads `count` numbers from an array into out[0..count).
bool read_numbers(const nlohmann::json& j, float* out, std::size_t count, const char* what,
                  ReadContext& ctx) {
  // A wrong length is one error at the array's own path, and no element is read.
  if (!j.is_array() || j.size() != count) {
    if (j.is_array()) {
      ctx.error(std::string("expected ") + what + " (" + std::to_string(count) + " numbers), not " +
                std::to_string(j.size()));
    } else {
      expected(ctx, std::string(what) + " (" + std::to_string(count) + " numbers)", j);
    }
    return false;
  }
  // Goes on after a bad element, so one pass reports each of them. `out` may then be partly
  // overwritten, which is why the callers pass a local array and copy it only on true.
  bool ok = true;
  for (std::size_t i = 0; i < count; ++i) {
    ReadContext::Scope s(ctx, std::to_string(i));
    if (!j[i].is_number()) {
      expected(ctx, "a number", j[i]);
      ok = false;
      continue;
    }
    // The read stands left of `&& ok`: the other way round, an earlier failure would short-circuit
    // it and later numbers would go unchecked.
    ok = read_float(j[i], out[i], ctx) && ok;
  }
  return ok;
}

// JSON pointer escapes, so a key holding '/' still reads back as one segment.
std::string escape_segment(const std::string& segment) {
  std::string out;
  out.reserve(segment.size());
  for (char c : segment) {
    // Each character is escaped once, on its own, so the '~' of an added escape is not escaped
    // again: "a/b~c" becomes "a~1b~0c".
    if (c == '~')
      out += "~0";
    else if (c == '/')
      out += "~1";
    else
      out += c;
  }
  return out;
}

}  // namespace

void ReadContext::error(const std::string& message) {
  // With no list to collect into, the message is dropped and the read carries on.
  if (!errors) return;
  std::string line;
  if (!file.empty()) line = file + ": ";
  line += json_path() + ": " + message;
  errors->push_back(std::move(line));
}

std::string ReadContext::json_path() const {
  if (path.empty()) return "/";
  std::string out;
  for (const auto& segment : path) {
    out += '/';
    out += escape_segment(segment);
  }
  return out;
}

void Codec<bool>::read(const nlohmann::json& j, bool& v, ReadContext& ctx) {
  if (!j.is_boolean()) return expected(ctx, "a flag (true or false)", j);
  v = j.get<bool>();
}

void Codec<int>::read(const nlohmann::json& j, int& v, ReadContext& ctx) {
  // True for signed and unsigned storage alike, but not for 2.0, which is refused rather than
  // rounded.
  if (!j.is_number_integer()) return expected(ctx, "an integer", j);
  // Unsigned values above INT64_MAX are stored apart; compare both forms.
  const bool too_big =
      j.is_number_unsigned()
          ? j.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<int>::max())
          : j.get<std::int64_t>() > std::numeric_limits<int>::max();
  const bool too_small =
      !j.is_number_unsigned() && j.get<std::int64_t>() < std::numeric_limits<int>::min();
  // Both bounds are tested before the narrowing below; 3000000000 is reported here and `v` keeps
  // its value.
  if (too_big || too_small) return ctx.error("integer out of range: " + j.dump());
  v = j.get<int>();
}

void Codec<float>::read(const nlohmann::json& j, float& v, ReadContext& ctx) {
  if (!j.is_number()) return expected(ctx, "a number", j);
  // The result can be ignored: on failure read_float has already reported and left `v` alone.
  read_float(j, v, ctx);
}

void Codec<std::string>::read(const nlohmann::json& j, std::string& v, ReadContext& ctx) {
  // Scene data may name a text of the language tables instead: {"key": "title.new_game"}.
  if (j.is_object() && j.size() == 1 && j.contains("key") && j["key"].is_string()) {
    const std::string key = j["key"].get<std::string>();
    // An empty find_node marks a read outside a scene, such as an archive, where text must be
    // literal.
    if (!ctx.find_node || !ctx.resources) return ctx.error("a text by key (\"" + key + "\") cannot be read here");
    std::optional<std::string> text = ctx.resources->languages().text(key);
    if (!text) return ctx.error("no text \"" + key + "\" in the language tables (assets/lang/)");
    // The words are stored, not the key, so writing the field later gives the words back.
    v = std::move(*text);
    return;
  }
  if (!j.is_string()) return expected(ctx, j.is_object() ? "a string or {\"key\": KEY}" : "a string", j);
  v = j.get<std::string>();
}

void Codec<Vec3>::read(const nlohmann::json& j, Vec3& v, ReadContext& ctx) {
  // All or nothing: [1, "x", 3] reports element 1 and leaves all three components of `v` as they
  // were.
  float n[3] = {v.x, v.y, v.z};
  if (read_numbers(j, n, 3, "[x, y, z]", ctx)) v = {n[0], n[1], n[2]};
}

void Codec<Vec2>::read(const nlohmann::json& j, Vec2& v, ReadContext& ctx) {
  float n[2] = {v.x, v.y};
  if (read_numbers(j, n, 2, "[x, y]", ctx)) v = {n[0], n[1]};
}

void Codec<Color>::read(const nlohmann::json& j, Color& v, ReadContext& ctx) {
  float n[4] = {v.r, v.g, v.b, v.a};
  if (read_numbers(j, n, 4, "[r, g, b, a]", ctx)) v = {n[0], n[1], n[2], n[3]};
}

void Codec<std::vector<bool>>::read(const nlohmann::json& j, std::vector<bool>& v,
                                    ReadContext& ctx) {
  // Cleared before the type check, so a value that is no array leaves the list empty, unlike the
  // scalar readers, which keep the old value.
  v.clear();
  if (!j.is_array()) return expected(ctx, "an array of flags", j);
  v.reserve(j.size());
  for (std::size_t i = 0; i < j.size(); ++i) {
    ReadContext::Scope s(ctx, std::to_string(i));
    // A bad item is still added, as false, so later flags keep their positions: [true, 5, true]
    // gives true, false, true and one error at index 1.
    bool item = false;
    Codec<bool>::read(j[i], item, ctx);
    v.push_back(item);
  }
}

nlohmann::ordered_json Codec<std::vector<bool>>::write(const std::vector<bool>& v) {
  nlohmann::ordered_json a = nlohmann::ordered_json::array();
  for (bool item : v) a.push_back(item);
  return a;
}

void Codec<std::shared_ptr<Texture>>::read(const nlohmann::json& j, std::shared_ptr<Texture>& v,
                                           ReadContext& ctx) {
  // Dropped first, so every failure below ends with no texture instead of the previous one.
  v.reset();
  if (j.is_null()) return;
  if (!j.is_string()) return expected(ctx, "a texture path or null", j);
  if (!ctx.resources) return ctx.error("textures cannot be read here");
  const std::string path = j.get<std::string>();
  v = ctx.resources->texture(path);
  if (!v) ctx.error("no texture \"" + path + "\"");
}

nlohmann::ordered_json Codec<std::shared_ptr<Texture>>::write(const std::shared_ptr<Texture>& v) {
  // Writes the path, the same form that read looks up.
  return v ? nlohmann::ordered_json(v->path) : nlohmann::ordered_json(nullptr);
}

void Codec<std::shared_ptr<AudioClip>>::read(const nlohmann::json& j, std::shared_ptr<AudioClip>& v,
                                             ReadContext& ctx) {
  v.reset();
  if (j.is_null()) return;
  if (!j.is_string()) return expected(ctx, "an audio clip name or null", j);
  if (!ctx.resources) return ctx.error("audio clips cannot be read here");
  const std::string name = j.get<std::string>();
  v = ctx.resources->audio_clip(name);
  if (!v) ctx.error("no audio clip \"" + name + "\"");
}

nlohmann::ordered_json Codec<std::shared_ptr<AudioClip>>::write(
    const std::shared_ptr<AudioClip>& v) {
  return v ? nlohmann::ordered_json(v->name) : nlohmann::ordered_json(nullptr);
}

Node* read_node_ref(const nlohmann::json& j, ReadContext& ctx) {
  // Null comes back both for a valid "none" and for a failure; only the error list tells them
  // apart.
  if (j.is_null()) return nullptr;
  if (!j.is_string()) {
    expected(ctx, "a node path or null", j);
    return nullptr;
  }
  // Calling an empty std::function would throw, and errors here are collected instead.
  if (!ctx.find_node) {
    ctx.error("node references cannot be read here");
    return nullptr;
  }
  const std::string path = j.get<std::string>();
  Node* node = ctx.find_node(path);
  if (!node) ctx.error("no node \"" + path + "\"");
  return node;
}

nlohmann::ordered_json write_object_ref(const Object* object) {
  // A destroyed target is written as null, like no target.
  if (!object || object->is_destroyed()) return nullptr;
  if (const auto* node = dynamic_cast<const Node*>(object)) return node->path();
  if (const auto* component = dynamic_cast<const Component*>(object)) {
    // A component is written as its node's path; the reference's own type picks the component
    // again on reading.
    if (component->node()) return component->node()->path();
  }
  return nullptr;
}

}  // namespace engine
