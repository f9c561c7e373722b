// The class registry's lookups and the process-wide instance, and component
// references in field data (which need the registry for their messages).
#include "engine/registry.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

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

const ClassInfo* Registry::find(std::string_view name) const {
  auto it = by_name_.find(name);
  return it == by_name_.end() ? nullptr : it->second.get();
}

const ClassInfo* Registry::find(std::type_index type) const {
  auto it = by_type_.find(type);
  return it == by_type_.end() ? nullptr : it->second;
}

const ClassInfo* Registry::class_of(const Object& object) const {
  return find(std::type_index(typeid(object)));
}

std::vector<const ClassInfo*> Registry::all() const {
  std::vector<const ClassInfo*> out;
  out.reserve(by_name_.size());
  for (const auto& [name, info] : by_name_) out.push_back(info.get());
  return out;
}

namespace {

// Edits (insert, delete, replace, swap two neighbours) from a to b, letters
// compared without case.
std::size_t edit_distance(std::string_view a, std::string_view b) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t cost = lower(a[i - 1]) == lower(b[j - 1]) ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      if (i > 1 && j > 1 && lower(a[i - 1]) == lower(b[j - 2]) && lower(a[i - 2]) == lower(b[j - 1])) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[a.size()][b.size()];
}

}  // namespace

std::vector<std::string> Registry::nearest(std::string_view name, std::size_t most) const {
  // Close enough to be a slip: a third of the name's letters, at least two.
  const std::size_t limit = std::max<std::size_t>(2, name.size() / 3);
  std::vector<std::pair<std::size_t, std::string>> close;
  for (const auto& [candidate, info] : by_name_) {
    const std::size_t d = edit_distance(name, candidate);
    if (d <= limit) close.emplace_back(d, candidate);
  }
  std::stable_sort(close.begin(), close.end(),
                   [](const auto& x, const auto& y) { return x.first < y.first; });
  std::vector<std::string> out;
  for (std::size_t i = 0; i < close.size() && i < most; ++i) out.push_back(close[i].second);
  return out;
}

void Registry::insert(std::unique_ptr<ClassInfo> info) {
  if (by_name_.count(info->name) != 0) {
    // Two classes under one name would make scene data ambiguous; this is a
    // mistake in the class list, not in any data, so stop at once.
    std::fprintf(stderr, "registry: class \"%s\" is registered twice\n", info->name.c_str());
    std::abort();
  }
  // A type registered under a second name keeps its first entry for class_of.
  by_type_.emplace(info->type, info.get());
  std::string name = info->name;
  by_name_.emplace(std::move(name), std::move(info));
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
