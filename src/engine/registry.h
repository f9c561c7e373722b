// The class registry: every class that scene data may touch lists its fields
// (in declared order) and its operations in one static `describe` function. The
// scene loader, button bindings, check-scene and the archive's JSON all read it.
#pragma once

#include <atomic>
#include <concepts>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/behaviour.h"
#include "engine/codec.h"
#include "engine/elements.h"
#include "engine/node.h"
#include "engine/object.h"

namespace engine {

struct FieldInfo {
  // What check-scene knows a field's value stands for, beyond its type.
  enum class Role {
    kPlain,
    kGate,         // a node the class waits for: it acts only while the node's own flag is set
    kSoundIndex,   // a sound-effect index: a position in the class table of sound clips
  };
  std::string name;
  std::string type_name;  // as shown by check-scene: "int", "array<node>", ...
  std::string note;       // what the value must be or point at, for the class reference
  Role role = Role::kPlain;
  std::function<void(Object&, const nlohmann::json&, ReadContext&)> read;
  std::function<nlohmann::ordered_json(const Object&)> write;
};

// Run-time state a class keeps to itself (a lock's entry so far): shown by the
// state dump and the class reference, never read from scene data.
struct StateInfo {
  std::string name;
  std::string note;
  std::function<nlohmann::ordered_json(const Object&)> write;
};

struct MethodInfo {
  enum class Arg { kNone, kInt, kFloat, kString, kBool };
  std::string name;
  Arg arg = Arg::kNone;
  std::function<void(Object&, const Value&)> invoke;
  std::string note;          // what the operation does, for the class reference
  std::vector<std::string> index_into;  // list fields the integer argument must be a position in
  bool sound_index = false;  // the integer argument is a sound-effect index
  // Names the operation had before, still read from older scene files.
  std::vector<std::string> old_names;

  bool answers_to(std::string_view called) const;
};

// A clip the class's code plays by name: on the animator a field points at, or
// ("" field) on the animator of the class's own node.
struct ClipUse {
  std::string clip;
  std::string animator_field;
};

struct ClassInfo {
  enum class Kind { kNode, kElement, kBehaviour };
  std::string name;
  Kind kind = Kind::kBehaviour;
  std::type_index type = typeid(void);
  std::vector<FieldInfo> fields;
  std::vector<StateInfo> state;
  std::vector<MethodInfo> methods;
  // Makes a new component of the class (elements and behaviours only).
  std::function<std::shared_ptr<Component>()> create;
  // The first component of this class on a node (elements and behaviours only).
  std::function<Object*(const Node&)> find_on;
  // Optional check of scene data the field types cannot express (an index that
  // must fall inside a list, a resource that must exist). The loader runs it after
  // the object's fields are read; it reports through ctx.error, so check-scene
  // shows the problem with the file and JSON path.
  std::function<void(const Object&, ReadContext&)> validate;

  // For the class reference and check-scene's wiring rules.
  std::string summary;                 // one line: what the class is
  std::vector<std::string> needs;      // what it needs around it, in words
  std::vector<int> sound_effects;      // sound-effect indices its code plays
  std::string sound_table;             // the field whose clips sound-effect indices choose
  std::vector<ClipUse> clips;          // clip names its code plays

  const FieldInfo* field(std::string_view name) const;
  const MethodInfo* method(std::string_view name) const;
};

template <class T>
class ClassBuilder {
 public:
  explicit ClassBuilder(ClassInfo& info) : info_(info) {}

  template <class F>
  ClassBuilder& field(std::string name, F T::*member) {
    FieldInfo f;
    f.name = std::move(name);
    f.type_name = Codec<F>::type_name();
    f.read = [member](Object& o, const nlohmann::json& j, ReadContext& ctx) {
      Codec<F>::read(j, static_cast<T&>(o).*member, ctx);
    };
    f.write = [member](const Object& o) {
      return Codec<F>::write(static_cast<const T&>(o).*member);
    };
    info_.fields.push_back(std::move(f));
    last_ = Last::kField;
    return *this;
  }

  // Run-time state shown in the dump (see StateInfo): `read` gives anything the
  // JSON library can write (a number, a string, a vector, an array).
  template <class F>
  ClassBuilder& state(std::string name, F read) {
    StateInfo st;
    st.name = std::move(name);
    st.write = [read](const Object& o) { return nlohmann::ordered_json(read(static_cast<const T&>(o))); };
    info_.state.push_back(std::move(st));
    last_ = Last::kState;
    return *this;
  }

  // ---- what the class reference shows and check-scene checks ----
  ClassBuilder& summary(std::string text) {
    info_.summary = std::move(text);
    return *this;
  }
  // What the class needs around it (a node before it, an element on its node...).
  ClassBuilder& needs(std::string text) {
    info_.needs.push_back(std::move(text));
    return *this;
  }
  // A note on the field or operation declared just before.
  ClassBuilder& note(std::string text) {
    if (last_ == Last::kField) info_.fields.back().note = std::move(text);
    if (last_ == Last::kMethod) info_.methods.back().note = std::move(text);
    if (last_ == Last::kState) info_.state.back().note = std::move(text);
    return *this;
  }
  // The node field declared just before is a gate: the class acts only while
  // that node's own flag is set, so a scene that leaves it empty is wrong.
  ClassBuilder& gate() {
    if (last_ == Last::kField) info_.fields.back().role = FieldInfo::Role::kGate;
    return *this;
  }
  // The integer field, or the operation's integer argument, declared just
  // before is a sound-effect index.
  ClassBuilder& sound_index() {
    if (last_ == Last::kField) info_.fields.back().role = FieldInfo::Role::kSoundIndex;
    if (last_ == Last::kMethod) info_.methods.back().sound_index = true;
    return *this;
  }
  // The operation declared just before takes a position in the list field `list`
  // (given more than once: in every one of them).
  ClassBuilder& index_into(std::string list) {
    if (last_ == Last::kMethod) info_.methods.back().index_into.push_back(std::move(list));
    return *this;
  }
  // An earlier name of the operation declared just before: scene files written
  // with it keep loading, and check-scene suggests the current one.
  ClassBuilder& formerly(std::string old_name) {
    if (last_ == Last::kMethod) info_.methods.back().old_names.push_back(std::move(old_name));
    return *this;
  }
  // Sound-effect indices the class's code plays itself.
  ClassBuilder& plays_sounds(std::vector<int> indices) {
    info_.sound_effects.insert(info_.sound_effects.end(), indices.begin(), indices.end());
    return *this;
  }
  // The field whose clips the sound-effect indices of every class select.
  ClassBuilder& sound_table(std::string field) {
    info_.sound_table = std::move(field);
    return *this;
  }
  // A clip the code plays on the animator of `animator_field` ("" : the own node's).
  ClassBuilder& plays_clip(std::string clip, std::string animator_field = "") {
    info_.clips.push_back({std::move(clip), std::move(animator_field)});
    return *this;
  }

  ClassBuilder& method(std::string name, void (T::*fn)()) {
    return add(std::move(name), MethodInfo::Arg::kNone,
               [fn](Object& o, const Value&) { (static_cast<T&>(o).*fn)(); });
  }
  ClassBuilder& method(std::string name, void (T::*fn)(int)) {
    return add(std::move(name), MethodInfo::Arg::kInt, [fn](Object& o, const Value& v) {
      (static_cast<T&>(o).*fn)(std::holds_alternative<int>(v) ? std::get<int>(v) : 0);
    });
  }
  ClassBuilder& method(std::string name, void (T::*fn)(float)) {
    return add(std::move(name), MethodInfo::Arg::kFloat, [fn](Object& o, const Value& v) {
      (static_cast<T&>(o).*fn)(std::holds_alternative<float>(v) ? std::get<float>(v) : 0.0f);
    });
  }
  ClassBuilder& method(std::string name, void (T::*fn)(bool)) {
    return add(std::move(name), MethodInfo::Arg::kBool, [fn](Object& o, const Value& v) {
      (static_cast<T&>(o).*fn)(std::holds_alternative<bool>(v) && std::get<bool>(v));
    });
  }
  ClassBuilder& method(std::string name, void (T::*fn)(std::string)) {
    return add(std::move(name), MethodInfo::Arg::kString, [fn](Object& o, const Value& v) {
      (static_cast<T&>(o).*fn)(std::holds_alternative<std::string>(v) ? std::get<std::string>(v)
                                                                      : std::string());
    });
  }
  ClassBuilder& method(std::string name, void (T::*fn)(const std::string&)) {
    return add(std::move(name), MethodInfo::Arg::kString, [fn](Object& o, const Value& v) {
      static const std::string empty;
      (static_cast<T&>(o).*fn)(std::holds_alternative<std::string>(v) ? std::get<std::string>(v)
                                                                      : empty);
    });
  }
  // For operations whose C++ signature does not fit the forms above (a result to
  // drop, a default to apply): `fn` gets the argument as the listener passed it.
  ClassBuilder& method(std::string name, MethodInfo::Arg arg,
                       std::function<void(T&, const Value&)> fn) {
    return add(std::move(name), arg,
               [fn = std::move(fn)](Object& o, const Value& v) { fn(static_cast<T&>(o), v); });
  }
  // Installs the class's scene-data check (see ClassInfo::validate).
  ClassBuilder& validate(std::function<void(const T&, ReadContext&)> fn) {
    info_.validate = [fn = std::move(fn)](const Object& o, ReadContext& ctx) {
      fn(static_cast<const T&>(o), ctx);
    };
    return *this;
  }

 private:
  ClassBuilder& add(std::string name, MethodInfo::Arg arg,
                    std::function<void(Object&, const Value&)> invoke) {
    MethodInfo m;
    m.name = std::move(name);
    m.arg = arg;
    m.invoke = std::move(invoke);
    info_.methods.push_back(std::move(m));
    last_ = Last::kMethod;
    return *this;
  }
  enum class Last { kNone, kField, kState, kMethod };
  ClassInfo& info_;
  Last last_ = Last::kNone;
};

class Registry {
 public:
  // Registers T under `name`; T has `static void describe(ClassBuilder<T>&)`.
  // Registering a name twice is a programming error: it aborts with a message.
  // Only what finds the class is set here (name, type, kind, create, find_on):
  // describe runs the first time the class's entry is handed out, so a start
  // that registers every class pays only for the classes its first scene uses.
  template <class T>
  void add(std::string name) {
    insert(entry_of<T>(std::move(name)), &describe_with_static<T>);
  }
  // The same for classes that cannot carry a static describe (the engine's own).
  template <class T>
  void add(std::string name, std::function<void(ClassBuilder<T>&)> describe) {
    insert(entry_of<T>(std::move(name)), [describe = std::move(describe)](ClassInfo& info) {
      ClassBuilder<T> builder(info);
      if (describe) describe(builder);
    });
  }

  // Every lookup that hands out an entry hands it out whole: described once,
  // by whichever thread asks first, while any other thread asking waits. A
  // describe that throws leaves the entry as it was; the exception reaches
  // the caller and the next lookup runs describe again.
  const ClassInfo* find(std::string_view name) const;
  // The entry registered for exactly this C++ type, or null.
  const ClassInfo* find(std::type_index type) const;
  // The entry of an object's own (most derived) class, or null. The match is on
  // the object's exact dynamic type: a subclass must be registered itself.
  const ClassInfo* class_of(const Object& object) const;
  // Every class, sorted by name.
  std::vector<const ClassInfo*> all() const;
  // Up to `most` registered names closest to `name` (a misspelling, another
  // case), nearest first; none when nothing is close. Reads names only.
  std::vector<std::string> nearest(std::string_view name, std::size_t most = 3) const;

 private:
  struct Entry {
    ClassInfo info;  // complete once `described` is set
    std::function<void(ClassInfo&)> describe;
    std::atomic<bool> described{false};
    std::mutex describing;
  };

  template <class T>
  static void describe_with_static(ClassInfo& info) {
    ClassBuilder<T> builder(info);
    T::describe(builder);
  }

  template <class T>
  static std::unique_ptr<Entry> entry_of(std::string name) {
    auto entry = std::make_unique<Entry>();
    ClassInfo& info = entry->info;
    info.name = std::move(name);
    info.type = typeid(T);
    if constexpr (std::derived_from<T, Component>) {
      info.kind = std::derived_from<T, Behaviour> ? ClassInfo::Kind::kBehaviour
                                                   : ClassInfo::Kind::kElement;
      info.create = [] { return std::make_shared<T>(); };
      info.find_on = [](const Node& n) -> Object* { return n.template get<T>(); };
    } else {
      info.kind = ClassInfo::Kind::kNode;
    }
    return entry;
  }

  void insert(std::unique_ptr<Entry> entry, std::function<void(ClassInfo&)> describe);
  static const ClassInfo* complete(Entry& entry);
  std::map<std::string, std::unique_ptr<Entry>, std::less<>> by_name_;
  std::map<std::type_index, Entry*> by_type_;
};

// The process-wide registry. The engine's own classes (Node and the elements)
// are registered the first time it is asked for.
Registry& registry();

}  // namespace engine
