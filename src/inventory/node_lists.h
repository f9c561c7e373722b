// Small helpers the scene toggles share: switching a scene-given list of nodes
// on or off, and naming a behaviour in log lines. Needs the engine's nodes and log.
#pragma once

#include <string>
#include <vector>

#include "engine/behaviour.h"
#include "engine/codec.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/object.h"

namespace game {

// "ClassName on Root/Desk" for log lines about a behaviour.
inline std::string where(const char* class_name, const engine::Behaviour& b) {
  return std::string(class_name) + " on " + (b.node() ? b.node()->path() : std::string("(no node)"));
}

// Sets the own active flag of every node of the list. An empty entry (a node the
// scene did not give, or one destroyed since) is skipped with one error line, so
// the rest of the list still switches.
inline void set_all_active(const std::vector<engine::Ref<engine::Node>>& nodes, bool active,
                           const std::string& owner, const char* field) {
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (engine::Node* n = nodes[i].get()) {
      n->set_active(active);
    } else {
      engine::log_error(owner + ": " + field + "[" + std::to_string(i) + "] names no node");
    }
  }
}

// For check-scene: reports every empty entry of a node list.
inline void report_empty_entries(const std::vector<engine::Ref<engine::Node>>& nodes,
                                 const char* field, engine::ReadContext& ctx) {
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (!nodes[i]) ctx.error(std::string(field) + "[" + std::to_string(i) + "] names no node");
  }
}

}  // namespace game
