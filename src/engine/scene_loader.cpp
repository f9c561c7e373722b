// Builds a detached node tree from a scene file in three passes (nodes and
// elements, behaviour fields, listeners and animation clips), collecting every
// problem with its JSON path. Needs the registry, the codecs and Node.
#include "engine/scene_loader.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

#include "engine/elements.h"
#include "engine/files.h"
#include "engine/json_input.h"
#include "engine/listener_binding.h"
#include "engine/nearest.h"
#include "engine/node.h"
#include "engine/registry.h"
#include "engine/resources.h"

namespace engine {

namespace {

using Json = nlohmann::json;

// The elements a node may carry: scene key, registered class, and the one key
// the loader reads itself (later, once every node and behaviour exists) instead
// of through the class's fields. Components are attached in this order, then
// the behaviours.
struct ElementKind {
  const char* key;
  const char* class_name;
  const char* own_key;  // or null
};
// The order of these rows, not the order in the file, fixes the order of attaching. A new row also
// needs its key in read_node's check_keys list, or a file that uses it is rejected.
const ElementKind kElements[] = {
    {"image", "Image", nullptr},       {"button", "Button", "on_click"},
    {"text", "Text", nullptr},         {"audio", "AudioPlayer", nullptr},
    {"animator", "Animator", "clips"}, {"ui_root", "UiRoot", nullptr},
    {"collider", "Collider", nullptr}, {"layout", "Layout", nullptr},
};

// Number of values a key frame holds for each animated property.
struct TrackProperty {
  const char* name;
  std::size_t values;
};
// read_track looks the property up here and takes a count of 0 to mean it was not found. Its error
// message spells the names out by hand, so a new row must be added there too.
const TrackProperty kTrackProperties[] = {
    {"active", 1}, {"color", 4}, {"text_color", 4}, {"position", 3}, {"scale", 3}};

const char* arg_name(MethodInfo::Arg arg) {
  switch (arg) {
    case MethodInfo::Arg::kNone:
      return "no argument";
    case MethodInfo::Arg::kInt:
      return "an integer";
    case MethodInfo::Arg::kFloat:
      return "a number";
    case MethodInfo::Arg::kString:
      return "a string";
    case MethodInfo::Arg::kBool:
      return "a flag";
  }
  return "?";
}

// "unknown class "X"", with the registered names closest to X.
std::string unknown_class(const std::string& name) {
  std::string message = "unknown class \"" + name + "\"";
  const std::vector<std::string> close = registry().nearest(name);
  message += close.empty() ? " (`escape classes` lists every class)" : did_you_mean(close);
  return message;
}

template <class List, class Name>
std::vector<std::string> names_in(const List& list, Name name) {
  std::vector<std::string> names;
  for (const auto& entry : list) names.push_back(name(entry));
  return names;
}

// " (did you mean ...)" for a misspelt name among `names`.
std::string nearest_of(const std::string& name, const std::vector<std::string>& names) {
  return did_you_mean(nearest_names(name, names));
}

std::vector<std::string> clip_names(const Animator& animator) {
  return names_in(animator.clips, [](const AnimationClip& c) { return c.name; });
}

std::string unescape_segment(std::string_view segment) {
  std::string out;
  for (std::size_t i = 0; i < segment.size(); ++i) {
    if (segment[i] == '~' && i + 1 < segment.size() && (segment[i + 1] == '0' || segment[i + 1] == '1')) {
      out += segment[i + 1] == '0' ? '~' : '/';
      ++i;
    } else {
      out += segment[i];
    }
  }
  return out;
}

class SceneBuilder {
 public:
  SceneBuilder(const std::string& file_name, Resources& resources, SceneProblems& problems) {
    ctx_.file = file_name;
    ctx_.resources = &resources;
    ctx_.errors = &problems.errors;
    // The function captures this, so the builder must stay where it is while ctx_ is in use. A
    // path looked up through it during the first pass sees the top-level nodes finished so far; in
    // the later passes it sees all of them.
    ctx_.find_node = [this](const std::string& path) { return find_node(path); };
  }

  std::unique_ptr<SceneData> build(const std::string& text) {
    const std::size_t errors_before = ctx_.errors->size();
    std::string problem;
    std::optional<Json> doc = parse_json_input(text, problem);
    if (!doc) {
      ctx_.error(problem);
      return nullptr;
    }
    auto data = std::make_unique<SceneData>();
    data_ = data.get();
    try {
      read_top(*doc);
      for (auto& b : behaviours_) read_behaviour_fields(b);
      for (auto& a : animators_) read_clips(a);
      for (auto& l : listeners_) read_listeners(l);
      if (on_load_) {
        ctx_.path = {"on_load"};
        data_->on_load = read_listener_list(*on_load_);
      }
    } catch (const Json::exception& e) {
      // The readers check every value's type before using it; a file that gets
      // past them anyway is still only a bad file, never a crash.
      ctx_.error(std::string("cannot be read: ") + e.what());
    }
    if (ctx_.errors->size() != errors_before) {
      name_nodes(*doc, errors_before);
      return nullptr;
    }
    return data;
  }

 private:
  // Work left for the later passes, with the JSON path to report it under.
  struct Deferred {
    Component* component = nullptr;
    const ClassInfo* info = nullptr;
    const Json* json = nullptr;  // fields object, on_click list or clips list (may be null)
    // A copy, since the scopes that built the path have closed when the entry is read. It ends at
    // the behaviour's index, at "animator" or at "on_click", and the reader adds the rest.
    std::vector<std::string> path;
  };

  // Each problem's JSON pointer gets the path of the node it is in beside it:
  // "node Canvas/Root/Desk at /nodes/0/children/2/behaviours/0".
  void name_nodes(const Json& doc, std::size_t from) {
    const std::string prefix = ctx_.file.empty() ? std::string() : ctx_.file + ": ";
    for (std::size_t i = from; i < ctx_.errors->size(); ++i) {
      std::string& line = (*ctx_.errors)[i];
      if (line.compare(0, prefix.size(), prefix) != 0 || line.size() <= prefix.size() || line[prefix.size()] != '/') {
        continue;
      }
      const std::size_t end = line.find(": ", prefix.size());
      if (end == std::string::npos) continue;
      const std::string pointer = line.substr(prefix.size(), end - prefix.size());
      // A node path in a field (read by its codec) gets the nearest names too.
      const std::string missing = "no node \"";
      const std::size_t at = line.rfind(missing);
      if (at != std::string::npos && line.size() > at + missing.size() && line.back() == '"' &&
          line.find('"', at + missing.size()) == line.size() - 1) {
        const std::string path = line.substr(at + missing.size(), line.size() - 1 - at - missing.size());
        line += did_you_mean(nearest_paths(path, nullptr));
      }
      line.insert(prefix.size(), node_place(doc, pointer));
    }
  }

  // ---- small readers ----

  bool expect_object(const Json& j, const char* what) {
    if (j.is_object()) return true;
    ctx_.error(std::string("expected ") + what + " (an object)");
    return false;
  }

  void check_keys(const Json& j, std::initializer_list<const char*> allowed) {
    for (auto it = j.begin(); it != j.end(); ++it) {
      const bool known =
          std::any_of(allowed.begin(), allowed.end(), [&](const char* k) { return it.key() == k; });
      if (!known) {
        ReadContext::Scope s(ctx_, it.key());
        std::vector<std::string> names(allowed.begin(), allowed.end());
        ctx_.error("unknown key \"" + it.key() + "\"" + nearest_of(it.key(), names));
      }
    }
  }

  // Gives a pointer into the document. A key written with the value null still counts as present,
  // so its codec gets to judge it.
  const Json* member(const Json& j, const char* key) {
    auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
  }

  // Reads an optional key through its codec; leaves `out` alone when absent.
  template <class T>
  void read_key(const Json& j, const char* key, T& out) {
    if (const Json* v = member(j, key)) {
      ReadContext::Scope s(ctx_, key);
      Codec<T>::read(*v, out, ctx_);
    }
  }

  // Reads a key that must be there.
  template <class T>
  void read_required(const Json& j, const char* key, T& out) {
    // The error goes on the enclosing object's path, there being no value to point at. out keeps
    // its initial value, which is why callers test for an empty class or target afterwards.
    if (!member(j, key)) {
      ctx_.error("missing key \"" + std::string(key) + "\"");
      return;
    }
    read_key(j, key, out);
  }

  // ---- pass 1: nodes, elements, behaviour objects ----

  void read_top(const Json& doc) {
    if (!expect_object(doc, "a scene")) return;
    check_keys(doc, {"scene", "build_index", "room", "on_load", "nodes"});
    read_required(doc, "scene", data_->name);
    read_key(doc, "build_index", data_->build_index);
    read_key(doc, "room", data_->room);
    // The nodes' pictures are looked up in the room's folder first (the caller
    // puts the room back as it was once the scene is built).
    ctx_.resources->set_room(data_->room);
    if (ctx_.resources->room() != data_->room) {
      ReadContext::Scope s(ctx_, "room");
      ctx_.error("a room folder is a plain relative path such as \"rooms/room2\"");
    }
    on_load_ = member(doc, "on_load");  // bound once every node exists
    const Json* nodes = member(doc, "nodes");
    if (!nodes) {
      ctx_.error("missing key \"nodes\"");
      return;
    }
    ReadContext::Scope s(ctx_, "nodes");
    if (!nodes->is_array()) {
      ctx_.error("expected an array of nodes");
      return;
    }
    for (std::size_t i = 0; i < nodes->size(); ++i) {
      ReadContext::Scope si(ctx_, std::to_string(i));
      if (auto node = read_node((*nodes)[i])) data_->roots.push_back(std::move(node));
    }
  }

  // Works depth first: a node's elements and behaviours are queued before those of its children,
  // and a child is added to its parent once its own subtree is complete. Returns null for a
  // non-object alone; a node with mistakes is still built, so that paths through it resolve and
  // cause no further messages.
  std::shared_ptr<Node> read_node(const Json& j) {
    if (!expect_object(j, "a node")) return nullptr;
    check_keys(
        j, {"name", "active", "position", "rotation", "scale", "size", "image", "button", "text",
            "audio", "animator", "ui_root", "collider", "layout", "behaviours", "children"});
    std::string name;
    read_required(j, "name", name);
    auto node = Node::create(name);
    // Detached: nothing runs yet, whatever the flag.
    bool active = true;
    read_key(j, "active", active);
    node->set_active(active);
    read_key(j, "position", node->local_position);
    read_key(j, "rotation", node->local_rotation);
    read_key(j, "scale", node->local_scale);
    read_key(j, "size", node->size);

    for (const auto& kind : kElements) {
      if (const Json* e = member(j, kind.key)) {
        ReadContext::Scope s(ctx_, kind.key);
        read_element(*node, kind, *e);
      }
    }
    if (const Json* list = member(j, "behaviours")) {
      ReadContext::Scope s(ctx_, "behaviours");
      if (!list->is_array()) {
        ctx_.error("expected an array of behaviours");
      } else {
        for (std::size_t i = 0; i < list->size(); ++i) {
          ReadContext::Scope si(ctx_, std::to_string(i));
          read_behaviour(*node, (*list)[i]);
        }
      }
    }
    if (const Json* list = member(j, "children")) {
      ReadContext::Scope s(ctx_, "children");
      if (!list->is_array()) {
        ctx_.error("expected an array of nodes");
      } else {
        for (std::size_t i = 0; i < list->size(); ++i) {
          ReadContext::Scope si(ctx_, std::to_string(i));
          if (auto child = read_node((*list)[i])) node->add_child(std::move(child));
        }
      }
    }
    return node;
  }

  void read_element(Node& node, const ElementKind& kind, const Json& j) {
    const ClassInfo* info = registry().find(kind.class_name);
    if (!expect_object(j, kind.key) || !info) return;
    auto component = info->create();
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& key = it.key();
      ReadContext::Scope s(ctx_, key);
      if (key == "enabled") {
        bool enabled = true;
        Codec<bool>::read(*it, enabled, ctx_);
        component->set_enabled(enabled);  // before attaching: no lifecycle
      } else if (kind.own_key && key == kind.own_key) {
        // Read in a later pass.
      } else if (std::string_view(kind.key) == "button" && key == "hit_size") {
        read_hit_size(static_cast<Button&>(*component), *it);
      } else if (const FieldInfo* field = info->field(key)) {
        field->read(*component, *it, ctx_);
      } else {
        ctx_.error("unknown key \"" + key + "\"" + nearest_of(key, element_keys(kind, *info)));
      }
    }
    if (info->validate) info->validate(*component, ctx_);
    Component* attached = node.attach(component);
    const std::string_view key = kind.key;
    if (key == "button") {
      if (const Json* list = member(j, "on_click")) {
        ReadContext::Scope s(ctx_, "on_click");
        listeners_.push_back({attached, info, list, ctx_.path});
      }
    } else if (key == "animator") {
      // Always checked later: play_on_start must name one of the clips.
      animators_.push_back({attached, info, member(j, "clips"), ctx_.path});
    }
  }

  // The keys an element's object may hold.
  static std::vector<std::string> element_keys(const ElementKind& kind, const ClassInfo& info) {
    std::vector<std::string> keys = names_in(info.fields, [](const FieldInfo& f) { return f.name; });
    keys.push_back("enabled");
    if (kind.own_key) keys.push_back(kind.own_key);
    if (std::string_view(kind.key) == "button") keys.push_back("hit_size");
    return keys;
  }

  // A button's smallest hit area: [w, h] in the node's local units, neither negative.
  void read_hit_size(Button& button, const Json& j) {
    Vec2 size;
    const std::size_t errors_before = ctx_.errors->size();
    Codec<Vec2>::read(j, size, ctx_);
    if (ctx_.errors->size() != errors_before) return;
    if (!(size.x >= 0.0f && size.y >= 0.0f)) {
      ctx_.error("expected a hit size of [w, h] with neither below 0, not " + j.dump());
      return;
    }
    button.hit_size = size;
  }

  // Creates and attaches the behaviour now and leaves its fields for the second pass, where a
  // field can name a node that appears later in the file.
  void read_behaviour(Node& node, const Json& j) {
    if (!expect_object(j, "a behaviour")) return;
    check_keys(j, {"class", "enabled", "fields"});
    std::string class_name;
    read_required(j, "class", class_name);
    if (class_name.empty()) return;
    const ClassInfo* info = registry().find(class_name);
    if (!info || info->kind != ClassInfo::Kind::kBehaviour) {
      ReadContext::Scope s(ctx_, "class");
      if (!info) {
        ctx_.error(unknown_class(class_name));
        // This node's component list is now incomplete. object_on asks knows_components_of before
        // it calls a component missing, so one bad class name need not bring a string of follow-up
        // errors.
        ctx_.unknown_class_nodes.push_back(&node);
      } else {
        ctx_.error("\"" + class_name + "\" is not a behaviour (elements have their own keys)");
      }
      return;
    }
    auto component = info->create();
    bool enabled = true;
    read_key(j, "enabled", enabled);
    component->set_enabled(enabled);
    Component* attached = node.attach(std::move(component));
    behaviours_.push_back({attached, info, member(j, "fields"), ctx_.path});
  }

  // ---- pass 2: behaviour fields, then each class's own check ----

  void read_behaviour_fields(const Deferred& b) {
    ctx_.path = b.path;
    ReadContext::Scope s(ctx_, "fields");
    if (b.json) {
      if (!expect_object(*b.json, "the fields")) return;
      // Declared order, so a class's fields read the same way every time.
      for (const auto& field : b.info->fields) {
        if (const Json* v = member(*b.json, field.name.c_str())) {
          ReadContext::Scope sf(ctx_, field.name);
          field.read(*b.component, *v, ctx_);
        }
      }
      for (auto it = b.json->begin(); it != b.json->end(); ++it) {
        if (!b.info->field(it.key())) {
          ReadContext::Scope sf(ctx_, it.key());
          ctx_.error("class \"" + b.info->name + "\" has no field \"" + it.key() + "\"" +
                     nearest_of(it.key(), names_in(b.info->fields, [](const FieldInfo& f) { return f.name; })));
        }
      }
    }
    if (b.info->validate) b.info->validate(*b.component, ctx_);
  }

  // ---- pass 3: animation clips, then listeners ----

  // The object on `node` that an operation of `info` is called on, or null (reported).
  Object* object_on(Node& node, const ClassInfo& info, const std::string& shown_path) {
    if (info.kind == ClassInfo::Kind::kNode) return &node;
    Object* found = info.find_on ? info.find_on(node) : nullptr;
    if (!found && ctx_.knows_components_of(node)) ctx_.error("node \"" + shown_path + "\" has no \"" + info.name + "\"");
    return found;
  }

  // Reads "class" and "call" of a listener or an event; null when either is wrong.
  const MethodInfo* read_operation(const Json& j, const ClassInfo** info_out) {
    std::string class_name, call;
    read_required(j, "class", class_name);
    read_required(j, "call", call);
    if (class_name.empty()) return nullptr;
    const ClassInfo* info = registry().find(class_name);
    if (!info) {
      ReadContext::Scope s(ctx_, "class");
      ctx_.error(unknown_class(class_name));
      return nullptr;
    }
    *info_out = info;
    if (call.empty()) return nullptr;
    const MethodInfo* method = info->method(call);
    if (!method) {
      ReadContext::Scope s(ctx_, "call");
      ctx_.error("class \"" + class_name + "\" has no operation \"" + call + "\"" +
                 nearest_of(call, names_in(info->methods, [](const MethodInfo& m) { return m.name; })));
    }
    return method;
  }

  // The argument as the operation takes it ("arg" may be absent only when it takes none).
  Value read_argument(const Json& j, const MethodInfo& method) {
    // A value of the right type returns from inside the switch; everything else breaks out to the
    // one error at the end. For an integer operation 3 is accepted, while 2.5 and "3" both break
    // and are reported with their value.
    const Json* arg = member(j, "arg");
    const std::string wants = "operation \"" + method.name + "\" takes " + arg_name(method.arg);
    if (!arg) {
      if (method.arg != MethodInfo::Arg::kNone) ctx_.error(wants + ": missing key \"arg\"");
      return {};
    }
    ReadContext::Scope s(ctx_, "arg");
    switch (method.arg) {
      case MethodInfo::Arg::kNone:
        // Reached when "arg" is given to an operation that takes none, which is an error even if
        // the value is null.
        break;
      case MethodInfo::Arg::kInt:
        // 3.0 is stored as a floating-point number and refused, so no fraction is cut off.
        if (arg->is_number_integer()) {
          int v = 0;
          Codec<int>::read(*arg, v, ctx_);
          return v;
        }
        break;
      case MethodInfo::Arg::kFloat:
        if (arg->is_number()) {
          float v = 0.0f;
          Codec<float>::read(*arg, v, ctx_);
          return v;
        }
        break;
      case MethodInfo::Arg::kString:
        if (arg->is_string()) return arg->get<std::string>();
        break;
      case MethodInfo::Arg::kBool:
        if (arg->is_boolean()) return arg->get<bool>();
        break;
    }
    ctx_.error(wants + ", not " + arg->dump());
    return {};
  }

  void read_clips(const Deferred& d) {
    ctx_.path = d.path;
    auto* animator = static_cast<Animator*>(d.component);
    if (d.json) read_clip_list(*animator, *d.json);
    // The clip played on start must be one of these.
    const std::string& first = animator->play_on_start;
    if (!first.empty() && !has_clip(*animator, first)) {
      ReadContext::Scope s(ctx_, "play_on_start");
      ctx_.error("no clip \"" + first + "\" in this animator" + nearest_of(first, clip_names(*animator)));
    }
  }

  // A clip is kept even when some of its tracks or events were dropped: the build fails anyway,
  // and with the name in the list has_clip does not report it missing as well.
  void read_clip_list(Animator& animator_ref, const Json& list) {
    Animator* animator = &animator_ref;
    ReadContext::Scope s(ctx_, "clips");
    if (!list.is_array()) {
      ctx_.error("expected an array of clips");
      return;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
      ReadContext::Scope si(ctx_, std::to_string(i));
      const Json& c = list[i];
      if (!expect_object(c, "a clip")) continue;
      check_keys(c, {"name", "length", "loop", "tracks", "events"});
      AnimationClip clip;
      read_required(c, "name", clip.name);
      read_key(c, "length", clip.length);
      read_key(c, "loop", clip.loop);
      each_of(c, "tracks", "tracks", [&](const Json& t) {
        AnimationTrack track;
        // Track targets are looked up from the animator's own node, whereas a listener's target
        // starts at a top-level node.
        if (read_track(*animator->node(), t, track)) clip.tracks.push_back(std::move(track));
      });
      each_of(c, "events", "events", [&](const Json& e) {
        AnimationEvent event;
        if (read_event(*animator->node(), e, event)) clip.events.push_back(std::move(event));
      });
      animator->clips.push_back(std::move(clip));
    }
  }

  // Calls fn on every object of an optional array key.
  template <class F>
  void each_of(const Json& j, const char* key, const char* what, F fn) {
    // An absent key means an empty list and is no error. fn is called inside the key and index
    // scopes, so what it reports reads like tracks/0/property.
    const Json* list = member(j, key);
    if (!list) return;
    ReadContext::Scope s(ctx_, key);
    if (!list->is_array()) {
      ctx_.error(std::string("expected an array of ") + what);
      return;
    }
    for (std::size_t i = 0; i < list->size(); ++i) {
      ReadContext::Scope si(ctx_, std::to_string(i));
      if (expect_object((*list)[i], "an entry")) fn((*list)[i]);
    }
  }

  static bool has_clip(const Animator& a, const std::string& name) {
    return std::any_of(a.clips.begin(), a.clips.end(),
                       [&](const AnimationClip& c) { return c.name == name; });
  }

  bool read_track(Node& owner, const Json& t, AnimationTrack& track) {
    check_keys(t, {"target", "property", "keys"});
    const std::size_t errors_before = ctx_.errors->size();
    read_key(t, "target", track.target);
    if (!track.target.empty() && !owner.find(track.target)) {
      ReadContext::Scope s(ctx_, "target");
      ctx_.error("no node \"" + track.target + "\" under \"" + owner.path() + "\"" +
                 did_you_mean(nearest_paths(track.target, &owner)));
    }
    read_required(t, "property", track.property);
    std::size_t values = 0;
    for (const auto& p : kTrackProperties) {
      if (track.property == p.name) values = p.values;
    }
    if (values == 0 && member(t, "property") && member(t, "property")->is_string()) {
      ReadContext::Scope s(ctx_, "property");
      ctx_.error("unknown property \"" + track.property +
                 "\" (active, color, text_color, position or scale)");
    }
    each_of(t, "keys", "key frames", [&](const Json& k) {
      check_keys(k, {"time", "value"});
      AnimationKey key;
      read_required(k, "time", key.time);
      read_required(k, "value", key.value);
      if (values != 0 && member(k, "value") && member(k, "value")->is_array() &&
          key.value.size() != values) {
        ReadContext::Scope s(ctx_, "value");
        ctx_.error("\"" + track.property + "\" takes " + std::to_string(values) +
                   (values == 1 ? " value" : " values") + ", not " +
                   std::to_string(key.value.size()));
      }
      track.keys.push_back(std::move(key));
    });
    return ctx_.errors->size() == errors_before;
  }

  bool read_event(Node& owner, const Json& e, AnimationEvent& event) {
    check_keys(e, {"time", "class", "call", "arg"});
    const std::size_t errors_before = ctx_.errors->size();
    read_required(e, "time", event.time);
    const ClassInfo* info = nullptr;
    const MethodInfo* method = read_operation(e, &info);
    if (!method) return false;
    event.component = info->name;
    event.method = method->name;
    event.argument = read_argument(e, *method);
    {
      ReadContext::Scope s(ctx_, "class");
      // Called for its error alone; the result is not kept. The path is "class" because an event
      // has no target key: it is checked against the animator's own node.
      object_on(owner, *info, owner.path());
    }
    return ctx_.errors->size() == errors_before;
  }

  void read_listeners(const Deferred& d) {
    ctx_.path = d.path;
    auto* button = static_cast<Button*>(d.component);
    for (Listener& l : read_listener_list(*d.json)) button->scene_listeners.push_back(std::move(l));
  }

  // A list of listeners (a button's clicks, the scene's on_load), bound to their
  // targets' operations.
  std::vector<Listener> read_listener_list(const Json& list) {
    std::vector<Listener> out;
    if (!list.is_array()) {
      ctx_.error("expected an array of listeners");
      return out;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
      ReadContext::Scope si(ctx_, std::to_string(i));
      const Json& l = list[i];
      if (!expect_object(l, "a listener")) continue;
      check_keys(l, {"target", "class", "call", "arg"});
      std::string target_path;
      read_required(l, "target", target_path);
      Node* target = nullptr;
      if (!target_path.empty()) {
        ReadContext::Scope s(ctx_, "target");
        target = find_node(target_path);
        if (!target) ctx_.error("no node \"" + target_path + "\"" + did_you_mean(nearest_paths(target_path, nullptr)));
      }
      const ClassInfo* info = nullptr;
      const MethodInfo* method = read_operation(l, &info);
      Object* object = nullptr;
      if (target && info) {
        ReadContext::Scope s(ctx_, "target");
        object = object_on(*target, *info, target_path);
      }
      if (!method) continue;
      Value argument = read_argument(l, *method);
      if (!object) continue;
      // A clip name is scene data too: check it against the target's clips.
      if (auto* animator = dynamic_cast<Animator*>(object);
          animator && info->kind == ClassInfo::Kind::kElement &&
          std::holds_alternative<std::string>(argument) &&
          !has_clip(*animator, std::get<std::string>(argument))) {
        ReadContext::Scope s(ctx_, "arg");
        const std::string& clip = std::get<std::string>(argument);
        ctx_.error("no clip \"" + clip + "\" on \"" + target_path + "\"" + nearest_of(clip, clip_names(*animator)));
      }
      out.push_back(bind_listener(*object, *method, std::move(argument)));
    }
    return out;
  }

  // The paths nearest a path that is not there: where it leaves the tree, the
  // names there instead (under `under`, or from the file's top nodes).
  std::vector<std::string> nearest_paths(const std::string& path, const Node* under) const {
    std::string prefix;
    std::string rest = path;
    std::vector<const Node*> level;
    if (under) {
      level.push_back(under);
    }
    const auto children_of = [&](const std::vector<const Node*>& parents) {
      std::vector<std::string> names;
      for (const Node* p : parents) {
        for (const auto& c : p->children()) names.push_back(c->name());
      }
      return names;
    };
    const auto step_into = [&](const std::string& name) -> const Node* {
      if (level.empty()) {
        for (const auto& root : data_->roots) {
          if (root->name() == name) return root.get();
        }
        return nullptr;
      }
      return level.front()->find(name);
    };
    while (true) {
      const std::size_t slash = rest.find('/');
      const std::string step = rest.substr(0, slash);
      const Node* next = step_into(step);
      if (!next || slash == std::string::npos) {
        std::vector<std::string> names;
        if (level.empty()) {
          names = names_in(data_->roots, [](const std::shared_ptr<Node>& n) { return n->name(); });
        } else {
          names = children_of(level);
        }
        std::vector<std::string> close = nearest_names(step, names);
        for (std::string& name : close) name = prefix + name;
        return close;
      }
      prefix += step + "/";
      rest = rest.substr(slash + 1);
      level = {next};
    }
  }

  // "Root/Desk/Drawer": a top-level node of this file, then child names.
  Node* find_node(const std::string& path) const {
    if (!data_ || path.empty()) return nullptr;
    // For "Root/Desk/Drawer" slash is 4, top is "Root" and find gets "Desk/Drawer". Without a
    // slash, substr(0, npos) is the whole path and the root itself is the answer.
    const auto slash = path.find('/');
    const std::string top = path.substr(0, slash);
    for (const auto& root : data_->roots) {
      if (root->name() != top) continue;
      if (slash == std::string::npos) return root.get();
      // The first root of that name decides: if it lacks the rest of the path, a second root with
      // the same name is not tried.
      return root->find(std::string_view(path).substr(slash + 1));
    }
    return nullptr;
  }

  ReadContext ctx_;
  SceneData* data_ = nullptr;
  std::vector<Deferred> behaviours_;
  std::vector<Deferred> animators_;
  std::vector<Deferred> listeners_;
  const Json* on_load_ = nullptr;
};

}  // namespace

std::string node_place(const nlohmann::json& doc, std::string_view pointer) {
  // Walks the pointer through the file: "nodes"/N and "children"/N steps are
  // nodes, whose names make the path; it stops where the pointer leaves them.
  std::vector<std::string> segments;
  std::size_t at = 0;
  while (at < pointer.size() && pointer[at] == '/') {
    const std::size_t next = pointer.find('/', at + 1);
    segments.push_back(unescape_segment(pointer.substr(at + 1, next == std::string_view::npos ? next : next - at - 1)));
    if (next == std::string_view::npos) break;
    at = next;
  }
  std::string path;
  const Json* here = &doc;
  for (std::size_t i = 0; i + 1 < segments.size(); i += 2) {
    const std::string& key = segments[i];
    if (key != (i == 0 ? "nodes" : "children") || !here->is_object()) break;
    const auto list = here->find(key);
    if (list == here->end() || !list->is_array()) break;
    const std::string& index = segments[i + 1];
    if (index.empty() || index.find_first_not_of("0123456789") != std::string::npos) break;
    const std::size_t n = std::stoul(index);
    if (n >= list->size()) break;
    here = &(*list)[n];
    // An unnamed node (itself a problem) ends the path at its named parent.
    const auto name = here->is_object() ? here->find("name") : here->end();
    if (!here->is_object() || name == here->end() || !name->is_string()) break;
    path += (path.empty() ? "" : "/") + name->get<std::string>();
  }
  return path.empty() ? std::string() : "node " + path + " at ";
}

std::unique_ptr<SceneData> build_scene(const std::string& file_text, const std::string& file_name,
                                       Resources& resources, SceneProblems& problems) {
  SceneBuilder builder(file_name, resources, problems);
  // The pictures a scene names are looked up as it is built: in its room's
  // folder first when it names one, whatever scene is active meanwhile (a
  // background load builds the next scene while the title plays).
  const std::string before = resources.room();
  auto data = builder.build(file_text);
  resources.set_room(before);
  return data;
}

std::unique_ptr<SceneData> build_scene_file(const std::string& file, Resources& resources,
                                            SceneProblems& problems) {
  auto text = read_file(file);
  // The file name serves both as the path to read and as the prefix in messages. The error is
  // appended, so those the caller has collected stay.
  if (!text) {
    problems.errors.push_back(file + ": cannot read the file");
    return nullptr;
  }
  return build_scene(*text, file, resources, problems);
}

}  // namespace engine
