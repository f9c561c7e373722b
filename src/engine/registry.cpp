// The class registry's lookups and the process-wide instance, and component
// references in field data (which need the registry for their messages).
#include "engine/registry.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/nearest.h"

namespace engine {

void register_builtin_classes(Registry& registry);  // builtin_classes.cpp

const FieldInfo* ClassInfo::field(std::string_view field_name) const {
  for (const auto& f : fields) {
    if (f.name == field_name) return &f;
  }
  return nullptr;
}

bool MethodInfo::answers_to(std::string_view called) const {
  return name == called || std::find(old_names.begin(), old_names.end(), called) != old_names.end();
}

const MethodInfo* ClassInfo::method(std::string_view method_name) const {
  for (const auto& m : methods) {
    if (m.answers_to(method_name)) return &m;
  }
  return nullptr;
}

const ClassInfo* Registry::complete(Entry& entry) {
  if (!entry.described.load(std::memory_order_acquire)) {
    std::lock_guard<std::mutex> lock(entry.describing);
    if (!entry.described.load(std::memory_order_relaxed)) {
      // Described into a copy and moved in whole, so a describe that throws
      // half-way leaves nothing behind for the next try to add to.
      ClassInfo described = entry.info;
      entry.describe(described);
      entry.info = std::move(described);
      entry.describe = nullptr;
      entry.described.store(true, std::memory_order_release);
    }
  }
  return &entry.info;
}

const ClassInfo* Registry::find(std::string_view name) const {
  auto it = by_name_.find(name);
  return it == by_name_.end() ? nullptr : complete(*it->second);
}

const ClassInfo* Registry::find(std::type_index type) const {
  auto it = by_type_.find(type);
  return it == by_type_.end() ? nullptr : complete(*it->second);
}

const ClassInfo* Registry::class_of(const Object& object) const {
  return find(std::type_index(typeid(object)));
}

std::vector<const ClassInfo*> Registry::all() const {
  std::vector<const ClassInfo*> out;
  out.reserve(by_name_.size());
  for (const auto& [name, entry] : by_name_) out.push_back(complete(*entry));
  return out;
}

std::vector<std::string> Registry::nearest(std::string_view name, std::size_t most) const {
  std::vector<std::string> names;
  names.reserve(by_name_.size());
  for (const auto& [candidate, entry] : by_name_) names.push_back(candidate);
  return nearest_names(name, names, most);
}

void Registry::insert(std::unique_ptr<Entry> entry, std::function<void(ClassInfo&)> describe) {
  const std::string& name = entry->info.name;
  if (by_name_.count(name) != 0) {
    // Two classes under one name would make scene data ambiguous; this is a
    // mistake in the class list, not in any data, so stop at once.
    std::fprintf(stderr, "registry: class \"%s\" is registered twice\n", name.c_str());
    std::abort();
  }
  entry->describe = std::move(describe);
  // A type registered under a second name keeps its first entry for class_of.
  by_type_.emplace(entry->info.type, entry.get());
  std::string key = name;
  by_name_.emplace(std::move(key), std::move(entry));
}

Registry& registry() {
  static Registry instance;
  static const bool builtins_done = [] {
    register_builtin_classes(instance);
    return true;
  }();
  (void)builtins_done;
  return instance;
}

Object* read_component_ref(const nlohmann::json& j, ReadContext& ctx,
                           Object* (*finder)(const Node&), const std::type_info& type) {
  if (j.is_null()) return nullptr;
  Node* node = read_node_ref(j, ctx);
  if (!node) return nullptr;
  Object* found = finder(*node);
  if (!found && ctx.knows_components_of(*node)) {
    const ClassInfo* info = registry().find(std::type_index(type));
    const std::string wanted = info ? "\"" + info->name + "\"" : std::string("such component");
    ctx.error("node \"" + j.get<std::string>() + "\" has no " + wanted);
  }
  return found;
}

}  // namespace engine
