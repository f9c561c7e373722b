// What the coffee contraption's behaviours share: every node field they list
// must name a node, checked by check-scene and again at each call, and two of
// them flip an inventory item's primary target.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/behaviour.h"
#include "engine/codec.h"
#include "engine/registry.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/object.h"
#include "inventory/node_lists.h"

namespace game {

class Props_button;

template <class T>
using NodeField = std::pair<const char*, engine::Ref<engine::Node> T::*>;

// check-scene: every listed node field must be set.
template <class T, std::size_t N>
void require_nodes(const T& self, engine::ReadContext& ctx, const NodeField<T> (&fields)[N]) {
  for (const auto& [name, member] : fields) {
    if (!(self.*member)) ctx.error_at(name, std::string(name) + " names no node");
  }
}

// Declares the table's fields on the class, in the table's order, with the
// check that each names a node and then `more`, the class's own checks: the
// table is the class's one list of its node fields.
// `notes[k]` is the class reference's line for fields[k].
template <class T, std::size_t N>
engine::ClassBuilder<T>& node_fields(
    engine::ClassBuilder<T>& b, const NodeField<T> (&fields)[N], const char* const (&notes)[N],
    std::type_identity_t<std::function<void(const T&, engine::ReadContext&)>> more = {}) {
  for (std::size_t k = 0; k < N; ++k) b.field(fields[k].first, fields[k].second).note(notes[k]);
  return b.validate([&fields, more = std::move(more)](const T& self, engine::ReadContext& ctx) {
    require_nodes(self, ctx, fields);
    if (more) more(self, ctx);
  });
}

// Run time: true when every listed field names a live node; otherwise one error
// line naming the missing ones (only the first time when `once` is given).
template <class T, std::size_t N>
bool nodes_present(const T& self, const char* class_name, const NodeField<T> (&fields)[N], bool* once = nullptr) {
  std::string missing;
  for (const auto& [name, member] : fields) {
    if (!(self.*member)) missing += std::string(missing.empty() ? "" : ", ") + name;
  }
  if (missing.empty()) return true;
  if (!once || !*once) {
    engine::log_error(where(class_name, self) + ": " + missing + " names no node; nothing changes");
    if (once) *once = true;
  }
  return false;
}

inline void set(const engine::Ref<engine::Node>& node, bool active) { node->set_active(active); }
inline bool on(const engine::Ref<engine::Node>& node) { return node->active_self(); }

// The item on `node`, or null with an error line naming the field.
Props_button* item_or_report(const engine::Ref<engine::Node>& node, const engine::Behaviour& owner,
                             const char* class_name, const char* field);
// Lifts the lid, or puts it back: the lid and the button under it always end in
// opposite states, and the item's primary target follows (with the lid off, it
// is left to the scene).
void flip_lid(const engine::Ref<engine::Node>& lid, const engine::Ref<engine::Node>& under, Props_button& item);
// check-scene: the node `field` names, when set, carries an inventory item.
void require_item(const engine::Ref<engine::Node>& node, const char* field, engine::ReadContext& ctx);

// The two lids' press: with every node there and `item` an item, flip_lid.
template <class T, std::size_t N>
void change_lid(const T& self, const char* class_name, const NodeField<T> (&fields)[N],
                engine::Ref<engine::Node> T::*lid, engine::Ref<engine::Node> T::*under,
                engine::Ref<engine::Node> T::*item, const char* item_field) {
  if (!nodes_present(self, class_name, fields)) return;
  Props_button* props = item_or_report(self.*item, self, class_name, item_field);
  if (props) flip_lid(self.*lid, self.*under, *props);
}

}  // namespace game
