// How each field type reads from scene or archive JSON and writes back to it.
// One Codec<T> per type; records (plain structs with a `describe`) read and
// write through their field list, so reader and writer never drift apart.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/drawn.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/resources.h"

namespace engine {

class Node;
class Resources;

// Where a read happens and what it may resolve. Errors are collected, never thrown,
// each with the JSON path of the value ("/nodes/0/behaviours/1/fields/props/2").
struct ReadContext {
  // Node paths are resolved by the loader (relative to the scene's top); null
  // when reading outside a scene (the archive), where node fields are an error.
  std::function<Node*(const std::string&)> find_node;
  Resources* resources = nullptr;
  std::string file;                // for messages
  std::vector<std::string> path;   // JSON path segments of the value being read
  std::vector<std::string>* errors = nullptr;
  // Nodes with a behaviour of an unknown class (already reported): a component
  // missing on them is not reported again.
  std::vector<const Node*> unknown_class_nodes;

  bool knows_components_of(const Node& node) const {
    for (const Node* n : unknown_class_nodes) {
      if (n == &node) return false;
    }
    return true;
  }
  void error(const std::string& message);
  // The error of the value at `segment` below the one being read (a field of
  // the object a check looks at).
  void error_at(const std::string& segment, const std::string& message) {
    path.push_back(segment);
    error(message);
    path.pop_back();
  }
  std::string json_path() const;  // "/a/b/0"

  // Pushes a path segment for the lifetime of the guard.
  struct Scope {
    ReadContext& ctx;
    Scope(ReadContext& c, std::string segment) : ctx(c) { ctx.path.push_back(std::move(segment)); }
    ~Scope() { ctx.path.pop_back(); }
  };
};

template <class T>
struct Codec;

// Records: plain structs that list their fields with a static describe().
template <class T>
class RecordBuilder;

template <class T>
concept Record = requires(RecordBuilder<T>& b) { T::describe(b); };

template <class T>
struct RecordField {
  std::string name;
  std::string type_name;
  std::function<void(T&, const nlohmann::json&, ReadContext&)> read;
  std::function<nlohmann::ordered_json(const T&)> write;
  std::function<void(T&)> clear;  // back to empty (false, 0, nothing)
};

template <class T>
class RecordBuilder {
 public:
  template <class F>
  RecordBuilder& field(std::string name, F T::*member) {
    RecordField<T> f;
    f.name = std::move(name);
    f.type_name = Codec<F>::type_name();
    f.read = [member](T& r, const nlohmann::json& j, ReadContext& ctx) {
      Codec<F>::read(j, r.*member, ctx);
    };
    f.write = [member](const T& r) { return Codec<F>::write(r.*member); };
    f.clear = [member](T& r) { r.*member = F{}; };
    fields.push_back(std::move(f));
    return *this;
  }
  std::vector<RecordField<T>> fields;
};

template <Record T>
const std::vector<RecordField<T>>& record_fields() {
  static const std::vector<RecordField<T>> fields = [] {
    RecordBuilder<T> b;
    T::describe(b);
    return std::move(b.fields);
  }();
  return fields;
}

// Reads a record: keys matched by name, a missing key leaves the field empty,
// an unknown key is ignored (archives) or reported (scene data, strict = true).
template <Record T>
void read_record(const nlohmann::json& j, T& out, ReadContext& ctx, bool strict) {
  if (!j.is_object()) {
    ctx.error("expected an object");
    return;
  }
  for (const auto& f : record_fields<T>()) {
    auto it = j.find(f.name);
    if (it == j.end()) {
      f.clear(out);
      continue;
    }
    ReadContext::Scope s(ctx, f.name);
    f.read(out, *it, ctx);
  }
  if (strict) {
    for (auto it = j.begin(); it != j.end(); ++it) {
      bool known = false;
      for (const auto& f : record_fields<T>()) known = known || f.name == it.key();
      if (!known) {
        ReadContext::Scope s(ctx, it.key());
        ctx.error("unknown field \"" + it.key() + "\"");
      }
    }
  }
}

// Writes a record with its keys in declared order.
template <Record T>
nlohmann::ordered_json write_record(const T& r) {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  for (const auto& f : record_fields<T>()) j[f.name] = f.write(r);
  return j;
}

// ---- codecs of the field types ----

template <>
struct Codec<bool> {
  static std::string type_name() { return "flag"; }
  static void read(const nlohmann::json& j, bool& v, ReadContext& ctx);
  static nlohmann::ordered_json write(bool v) { return v; }
};
template <>
struct Codec<int> {
  static std::string type_name() { return "int"; }
  static void read(const nlohmann::json& j, int& v, ReadContext& ctx);
  static nlohmann::ordered_json write(int v) { return v; }
};
template <>
struct Codec<float> {
  static std::string type_name() { return "number"; }
  static void read(const nlohmann::json& j, float& v, ReadContext& ctx);
  static nlohmann::ordered_json write(float v) { return v; }
};
template <>
struct Codec<std::string> {
  static std::string type_name() { return "string"; }
  static void read(const nlohmann::json& j, std::string& v, ReadContext& ctx);
  static nlohmann::ordered_json write(const std::string& v) { return v; }
};
template <>
struct Codec<Vec3> {
  static std::string type_name() { return "vec3"; }
  static void read(const nlohmann::json& j, Vec3& v, ReadContext& ctx);
  static nlohmann::ordered_json write(const Vec3& v) { return {v.x, v.y, v.z}; }
};
template <>
struct Codec<Vec2> {
  static std::string type_name() { return "vec2"; }
  static void read(const nlohmann::json& j, Vec2& v, ReadContext& ctx);
  static nlohmann::ordered_json write(const Vec2& v) { return {v.x, v.y}; }
};
template <>
struct Codec<Color> {
  static std::string type_name() { return "color"; }
  static void read(const nlohmann::json& j, Color& v, ReadContext& ctx);
  static nlohmann::ordered_json write(const Color& v) { return {v.r, v.g, v.b, v.a}; }
};

// A drawn value reads and writes as its value, and is set whole.
template <class T>
struct Codec<Drawn<T>> {
  static std::string type_name() { return Codec<T>::type_name(); }
  static void read(const nlohmann::json& j, Drawn<T>& v, ReadContext& ctx) {
    T value = v.get();
    Codec<T>::read(j, value, ctx);
    v = std::move(value);
  }
  static nlohmann::ordered_json write(const Drawn<T>& v) { return Codec<T>::write(v.get()); }
};

// A field that can hold nothing, distinct from empty: written as null.
template <class T>
struct Codec<std::optional<T>> {
  static std::string type_name() { return Codec<T>::type_name() + "?"; }
  static void read(const nlohmann::json& j, std::optional<T>& v, ReadContext& ctx) {
    if (j.is_null()) {
      v.reset();
      return;
    }
    T value{};
    Codec<T>::read(j, value, ctx);
    v = std::move(value);
  }
  static nlohmann::ordered_json write(const std::optional<T>& v) {
    return v ? Codec<T>::write(*v) : nlohmann::ordered_json(nullptr);
  }
};

template <class T>
struct Codec<std::vector<T>> {
  static std::string type_name() { return "array<" + Codec<T>::type_name() + ">"; }
  static void read(const nlohmann::json& j, std::vector<T>& v, ReadContext& ctx) {
    v.clear();
    if (!j.is_array()) {
      ctx.error("expected an array of " + Codec<T>::type_name());
      return;
    }
    v.reserve(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
      ReadContext::Scope s(ctx, std::to_string(i));
      T item{};
      Codec<T>::read(j[i], item, ctx);
      v.push_back(std::move(item));
    }
  }
  static nlohmann::ordered_json write(const std::vector<T>& v) {
    nlohmann::ordered_json a = nlohmann::ordered_json::array();
    for (const auto& item : v) a.push_back(Codec<T>::write(item));
    return a;
  }
};

// std::vector<bool> is special in the standard library; give it its own codec.
template <>
struct Codec<std::vector<bool>> {
  static std::string type_name() { return "array<flag>"; }
  static void read(const nlohmann::json& j, std::vector<bool>& v, ReadContext& ctx);
  static nlohmann::ordered_json write(const std::vector<bool>& v);
};

template <Record T>
struct Codec<T> {
  static std::string type_name() { return "record"; }
  static void read(const nlohmann::json& j, T& v, ReadContext& ctx) {
    read_record(j, v, ctx, /*strict=*/ctx.find_node != nullptr);
  }
  static nlohmann::ordered_json write(const T& v) { return write_record(v); }
};

// Textures by resource path ("mate1/lamp"); null for none. A path that names no
// texture is an error in scene data.
template <>
struct Codec<std::shared_ptr<Texture>> {
  static std::string type_name() { return "texture"; }
  static void read(const nlohmann::json& j, std::shared_ptr<Texture>& v, ReadContext& ctx);
  static nlohmann::ordered_json write(const std::shared_ptr<Texture>& v);
};

// Audio clips by resource name; null for none.
template <>
struct Codec<std::shared_ptr<AudioClip>> {
  static std::string type_name() { return "audio clip"; }
  static void read(const nlohmann::json& j, std::shared_ptr<AudioClip>& v, ReadContext& ctx);
  static nlohmann::ordered_json write(const std::shared_ptr<AudioClip>& v);
};

// Helpers for Ref<T> (defined in codec.cpp / registry.cpp, which know Node).
Node* read_node_ref(const nlohmann::json& j, ReadContext& ctx);
// The component that `finder` picks on the node named by `j`; reports when the
// node has none (`type` names the wanted class in the message).
Object* read_component_ref(const nlohmann::json& j, ReadContext& ctx,
                           Object* (*finder)(const Node&), const std::type_info& type);
template <class T, class N>
Object* find_component_on(const N& node) {
  return node.template get<T>();
}
nlohmann::ordered_json write_object_ref(const Object* object);

// Node references by path from the scene's top ("Root/Desk/Drawer"); null for none.
// Component references (an image, a text, an audio player, a behaviour) name the
// node that carries the component.
template <class T>
struct Codec<Ref<T>> {
  static std::string type_name() {
    if constexpr (std::is_same_v<T, Node>) return "node";
    else return "component";
  }
  static void read(const nlohmann::json& j, Ref<T>& v, ReadContext& ctx) {
    if constexpr (std::is_same_v<T, Node>) {
      v.reset(read_node_ref(j, ctx));
    } else {
      Object* found = read_component_ref(j, ctx, &find_component_on<T, Node>, typeid(T));
      v.reset(dynamic_cast<T*>(found));
    }
  }
  static nlohmann::ordered_json write(const Ref<T>& v) { return write_object_ref(v.get()); }
};

}  // namespace engine
