// The class reference: each class's fields (type, value of a new object, what
// the value must point at), operations with their arguments, and what the class
// needs around it, all read from `describe` through the registry.
#include "app/class_reference.h"

#include <ostream>
#include <sstream>

#include "engine/codec.h"
#include "engine/decimal.h"
#include "engine/nearest.h"
#include "engine/node.h"
#include "engine/registry.h"
#include "game/classes.h"

namespace app {

namespace {

const char* kind_name(engine::ClassInfo::Kind kind) {
  switch (kind) {
    case engine::ClassInfo::Kind::kNode: return "node";
    case engine::ClassInfo::Kind::kElement: return "element";
    case engine::ClassInfo::Kind::kBehaviour: return "behaviour";
  }
  return "?";
}

// The result lands between an operation's brackets, so kNone gives `name()` and kInt gives
// `name(integer)`.
const char* arg_text(engine::MethodInfo::Arg arg) {
  switch (arg) {
    case engine::MethodInfo::Arg::kNone: return "";
    case engine::MethodInfo::Arg::kInt: return "integer";
    case engine::MethodInfo::Arg::kFloat: return "number";
    case engine::MethodInfo::Arg::kString: return "string";
    case engine::MethodInfo::Arg::kBool: return "flag";
  }
  return "?";
}

// Table cells hold no line breaks or bars.
std::string cell(std::string text) {
  // `a|b` becomes `a\|b`, and a line break becomes one space. A bare bar would end the cell early,
  // even between backticks, and a line break would end the table row.
  std::string out;
  for (char c : text) {
    if (c == '|') out += "\\|";
    else if (c == '\n') out += ' ';
    else out += c;
  }
  return out;
}

std::string join_indices(const std::vector<int>& indices) {
  std::string out;
  for (std::size_t i = 0; i < indices.size(); ++i) out += (i == 0 ? "" : ", ") + std::to_string(indices[i]);
  return out;
}

// The keys of a record as a new one writes them: `{a, b: {c}, d[]: {e}}`.
std::string record_keys(const nlohmann::ordered_json& record) {
  // Takes the record's own keys in the order the object holds them and ignores the values: keys a
  // and b give {`a`, `b`}.
  std::string out;
  for (auto it = record.begin(); it != record.end(); ++it) {
    out += (out.empty() ? "" : ", ") + std::string("`") + it.key() + "`";
  }
  return "{" + out + "}";
}

// Read through the field itself, a record field shows its keys and a component
// field the class it wants: an empty record comes back with every key, and a
// node without components makes the read name the class it looked for.
std::string field_facts(const engine::ClassInfo& info, const engine::FieldInfo& f) {
  // The type name decides what is asked: "record" or "component" anywhere in it, and "array<" at
  // its very start for a list. Other fields, and classes that cannot create an object, get no
  // facts.
  const bool record = f.type_name.find("record") != std::string::npos;
  const bool component = f.type_name.find("component") != std::string::npos;
  if ((!record && !component) || !info.create) return {};
  const bool list = f.type_name.rfind("array<", 0) == 0;
  std::shared_ptr<engine::Component> fresh = info.create();
  std::vector<std::string> errors;
  engine::ReadContext ctx;
  ctx.errors = &errors;
  // One bare node answers to any name, so the read gets past the lookup and on to the component it
  // wants. The callback hands out a raw pointer, so `probe` must own the node until the reads
  // below are done.
  std::shared_ptr<engine::Node> probe = engine::Node::create("probe");
  ctx.find_node = [&](const std::string&) { return probe.get(); };
  if (record) {
    // A list is given one empty entry, because the keys are taken from the first entry written
    // back; an empty list would have none to show.
    const nlohmann::json empty = list ? nlohmann::json::array({nlohmann::json::object()}) : nlohmann::json::object();
    f.read(*fresh, empty, ctx);
    const nlohmann::ordered_json written = f.write(*fresh);
    const nlohmann::ordered_json& one = list && written.is_array() && !written.empty() ? written[0] : written;
    if (!one.is_object() || one.empty()) return {};
    return std::string(list ? "each entry" : "keys") + ": " + record_keys(one);
  }
  f.read(*fresh, list ? nlohmann::json::array({"probe"}) : nlohmann::json("probe"), ctx);
  // The class name is cut out of the error text: `has no "` is 8 characters, so a message with
  // `has no "Lock"` gives Lock, up to the next quote. The note depends on that wording; if no
  // message matches, it is silently left out.
  for (const std::string& e : errors) {
    const std::size_t at = e.find("has no \"");
    if (at == std::string::npos) continue;
    const std::size_t from = at + 8;
    const std::string wanted = e.substr(from, e.find('"', from) - from);
    return std::string(list ? "each names a node carrying" : "names a node carrying") + " a `" + wanted + "`";
  }
  return {};
}

// Joins the class's own note, the facts read through the field and the rule its role brings. `add`
// skips the "; " while the note is still empty, so no cell starts with a separator.
std::string field_note(const engine::ClassInfo& info, const engine::FieldInfo& f) {
  std::string note = f.note;
  const auto add = [&](const std::string& text) { note += (note.empty() ? "" : "; ") + text; };
  if (const std::string facts = field_facts(info, f); !facts.empty()) add(facts);
  if (f.role == engine::FieldInfo::Role::kGate) {
    add("gate: acts only while this node's own active flag is set; must name a node");
  } else if (f.role == engine::FieldInfo::Role::kSoundIndex) {
    add("a sound-effect index: the app controller's `Volume.oun` needs a clip there");
  }
  return note;
}

// Blocks come in a fixed order, and one with no entries is left out together with its title. The
// heading is written for every class, so a section is never empty; the lookup by name relies on
// this to let "" mean that the class was not found.
void write_section(const engine::ClassInfo& info, std::ostream& out) {
  out << "## " << info.name << "\n\n";
  out << "A" << (info.kind == engine::ClassInfo::Kind::kElement ? "n " : " ") << kind_name(info.kind);
  if (!info.summary.empty()) out << ": " << info.summary;
  if (info.kind == engine::ClassInfo::Kind::kNode) {
    out << ". Its keys (name, active, position, children, ...) are in docs/scene-format.md";
  } else if (info.kind == engine::ClassInfo::Kind::kElement) {
    out << ". Its scene key also takes `enabled` (flag, default `true`)";
  } else {
    out << ". Scene key `behaviours`: `{\"class\": \"" << info.name << "\", \"fields\": {...}}`";
  }
  // Closes the sentence the three branches leave open. Each of them starts with a full stop after
  // the summary, so a summary should not bring its own.
  out << ".\n\n";

  if (!info.fields.empty()) {
    // The values a new object has: what a field left out of the scene keeps.
    std::shared_ptr<engine::Component> fresh = info.create ? info.create() : nullptr;
    out << "| field | type | default | notes |\n|---|---|---|---|\n";
    for (const engine::FieldInfo& f : info.fields) {
      // One fresh object serves the whole table. For a class that cannot create one, the default
      // cell stays blank.
      const std::string value = fresh ? "`" + value_text(f.write(*fresh)) + "`" : std::string();
      out << "| `" << f.name << "` | " << cell(f.type_name) << " | " << cell(value) << " | "
          << cell(field_note(info, f)) << " |\n";
    }
    out << "\n";
  }
  if (!info.state.empty()) {
    out << "Run-time state (in the runner's dump, not in scene files):\n\n";
    for (const engine::StateInfo& st : info.state) {
      out << "- `" << st.name << "`" << (st.note.empty() ? "" : ": " + st.note) << "\n";
    }
    out << "\n";
  }
  if (!info.methods.empty()) {
    out << "Operations:\n\n";
    for (const engine::MethodInfo& m : info.methods) {
      out << "- `" << m.name << "(" << arg_text(m.arg) << ")`";
      std::string note = m.note;
      const auto add = [&](const std::string& text) { note += (note.empty() ? "" : "; ") + text; };
      for (const std::string& list : m.index_into) add("the argument is a position in `" + list + "`");
      if (m.sound_index) add("the argument is a sound-effect index");
      for (const std::string& old : m.old_names) add("formerly `" + old + "`, which scene files may still use");
      if (!note.empty()) out << ": " << note;
      out << "\n";
    }
    out << "\n";
  }
  // A copy, because the needs derived below from sound effects, clips and the sound table are
  // appended to it, and the registry's entry must stay as it is.
  std::vector<std::string> needs = info.needs;
  if (!info.sound_effects.empty()) {
    needs.push_back("plays sound-effect " + std::string(info.sound_effects.size() == 1 ? "index " : "indices ") +
                    join_indices(info.sound_effects) +
                    " through the app controller: `Volume.oun` needs a clip at each");
  }
  for (const engine::ClipUse& clip : info.clips) {
    needs.push_back("plays the clip \"" + clip.clip + "\" on " +
                    (clip.animator_field.empty() ? std::string("the animator of its own node")
                                                 : "the animator `" + clip.animator_field + "` names") +
                    ": that animator needs a clip of that name");
  }
  if (!info.sound_table.empty()) {
    needs.push_back("`" + info.sound_table +
                    "` holds the sound effects: every sound-effect index a scene plays needs a clip there");
  }
  if (!needs.empty()) {
    out << "Needs:\n\n";
    for (const std::string& n : needs) out << "- " << n << "\n";
    out << "\n";
  }
}

}  // namespace

// Calls itself for array entries and object members, so a float at any depth gets the short form.
// Narrowing to float comes first: 0.4f widened to double reads 0.4000000059604645, and as a float
// again its shortest text is 0.4. Integers, strings, flags and null fall through to the plain
// dump.
std::string value_text(const nlohmann::ordered_json& value) {
  if (value.is_number_float()) return engine::shortest_decimal(value.get<float>());
  if (value.is_array()) {
    std::string out = "[";
    for (std::size_t i = 0; i < value.size(); ++i) out += (i == 0 ? "" : ", ") + value_text(value[i]);
    return out + "]";
  }
  if (value.is_object()) {
    std::string out = "{";
    bool first = true;
    for (auto it = value.begin(); it != value.end(); ++it) {
      out += (first ? "" : ", ") + nlohmann::ordered_json(it.key()).dump() + ": " + value_text(it.value());
      first = false;
    }
    return out + "}";
  }
  // By default dump throws on a string with bad UTF-8; `replace` writes a replacement character
  // there and carries on.
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string class_reference() {
  // Must come before the registry is read, or the game's behaviours could be missing from the
  // text.
  game::register_game_classes();
  std::ostringstream out;
  out << "# Classes\n\n"
         "Every class a scene file may name, from the class registry: the engine's node and\n"
         "elements, then the game's behaviours, in name order. Each field lists its type (as\n"
         "check-scene names it), the value a new object has (what a field left out of the\n"
         "scene keeps) and what it must be (a record field its keys, a component field the\n"
         "class its node must carry); each operation its argument (listeners pass it as\n"
         "`arg`). The scene format is in docs/scene-format.md.\n\n"
         "This file is generated: `tools/make_class_reference.sh build/escape` writes it from\n"
         "`escape classes`, and a test fails when it is out of date.\n\n";
  for (const engine::ClassInfo* info : engine::registry().all()) write_section(*info, out);
  return out.str();
}

std::string class_reference(const std::string& name) {
  game::register_game_classes();
  const engine::ClassInfo* info = engine::registry().find(name);
  if (!info) return {};
  std::ostringstream out;
  write_section(*info, out);
  return out.str();
}

int print_classes(const std::string& name, std::ostream& out, std::ostream& err) {
  if (name.empty()) {
    out << class_reference();
    return 0;
  }
  const std::string section = class_reference(name);
  if (section.empty()) {
    // The lookup above has already registered the game's classes, so the suggestions can include
    // them. Nothing has gone to `out` on this path.
    err << "escape: no class \"" << name << "\"" << engine::did_you_mean(engine::registry().nearest(name))
        << "\n";
    return 1;
  }
  out << section;
  return 0;
}

}  // namespace app
