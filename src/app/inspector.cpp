// The inspector's lines, read through the dump's view of a node so that a new
// class shows its fields here without a line of its own.
#include "app/inspector.h"

#include <cmath>
#include <cstdio>
#include <type_traits>
#include <variant>

#include <nlohmann/json.hpp>

#include "app/dump.h"
#include "engine/elements.h"
#include "engine/engine.h"
#include "engine/node.h"
#include "engine/registry.h"

namespace app {
namespace {

// Halves round away from zero, so 2.5 gives "3"; going through an integer also means -0.4 gives
// "0", not "-0".
std::string whole(float v) { return std::to_string(static_cast<long long>(std::lround(v))); }

// At most two decimals, without trailing zeros ("1.5", "2").
std::string short_number(float v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(v));
  std::string out = buffer;
  while (out.back() == '0') out.pop_back();
  // Stripping zeros stops at the point, so 100 goes from "100.00" to "100." and then "100",
  // keeping its own zeros.
  if (out.back() == '.') out.pop_back();
  // A small negative such as -0.001 prints as "-0.00" and is stripped to "-0".
  return out == "-0" ? "0" : out;
}

std::string value_text(const nlohmann::ordered_json& value) {
  // Strings are shown bare, without the quotes and escapes dump() would add; other values become
  // compact JSON on one line.
  std::string text = value.is_string() ? value.get<std::string>() : value.dump();
  // The dots count towards the limit: 69 bytes are kept and three added, 72 in all.
  if (text.size() > kInspectorValueChars) text = text.substr(0, kInspectorValueChars - 3) + "...";
  return text;
}

// "Root/Lamp Node.set_active(true)": a press's listener as the scene wrote it.
std::string listener_text(const engine::Listener& listener) {
  const engine::Object* target = listener.target.get();
  // Must come before the lines below, which dereference both the target and the method.
  if (!target || !listener.method) return "(gone)";
  std::string where;
  if (const auto* node = dynamic_cast<const engine::Node*>(target)) where = node->path();
  if (const auto* component = dynamic_cast<const engine::Component*>(target)) {
    where = component->node() ? component->node()->path() : std::string("?");
  }
  const engine::ClassInfo* info = engine::registry().class_of(*target);
  std::string text = where + " " + (info ? info->name : std::string("?")) + "." + listener.method->name + "(";
  // The argument is written by its type; std::monostate matches no branch, so a call without one
  // ends in "()".
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::string>) {
          // Dumping through JSON quotes and escapes the text, so the string "1" can be told from
          // the number 1.
          text += nlohmann::json(v).dump();
        } else if constexpr (std::is_same_v<T, bool>) {
          text += v ? "true" : "false";
        } else if constexpr (!std::is_same_v<T, std::monostate>) {
          text += nlohmann::json(v).dump();
        }
      },
      listener.argument);
  return text + ")";
}

}  // namespace

std::vector<std::string> inspect_at(engine::Engine& engine, engine::Vec2 pixel) {
  engine::Node* top = engine.node_at(pixel);
  engine::Button* taker = engine.button_at(pixel);
  // The button wins over the picture: an icon drawn on a button is the top node, but the lines
  // describe the button's node.
  engine::Node* node = taker && taker->node() ? taker->node() : top;
  const std::string at = "(" + whole(pixel.x) + ", " + whole(pixel.y) + ")";
  if (!node) return {"nothing at " + at + " takes a press or draws a picture"};

  std::vector<std::string> lines{node->path()};
  if (top && top != node) lines.push_back("under the point: " + top->path());
  if (!taker) lines.push_back("no button takes a press here");
  const engine::Vec2 screen = engine.screen_position(*node);
  lines.push_back(std::string(node->active_in_hierarchy() ? "shown" : "hidden") + " at (" + whole(screen.x) +
                  ", " + whole(screen.y) + "), rect " + short_number(node->size->x) + " x " +
                  short_number(node->size->y));
  // Kept in a named constant because items() below refers into it. Being const, it cannot gain a
  // missing key on lookup, so dump_node must supply "components", and "enabled" is tested with
  // contains first.
  const nlohmann::ordered_json entry = dump_node(*node);
  for (const auto& [name, fields] : entry["components"].items()) {
    // A component whose dump has no "enabled" field counts as enabled.
    const bool enabled = !fields.contains("enabled") || fields["enabled"] == true;
    lines.push_back(name + (enabled ? "" : " (disabled)"));
    for (const auto& [field, value] : fields.items()) {
      if (field == "enabled") continue;
      lines.push_back("  " + field + ": " + value_text(value));
    }
    // The button's presses, after its own fields.
    if (name == "Button") {
      if (const engine::Button* button = node->get<engine::Button>()) {
        for (const engine::Listener& listener : button->scene_listeners) {
          lines.push_back("  on_click: " + listener_text(listener));
        }
        // Listeners added at run time are only counted, while the scene's own are spelled out
        // above.
        const std::size_t added = button->runtime_listeners().size();
        if (added > 0) {
          lines.push_back("  and " + std::to_string(added) + (added == 1 ? " listener" : " listeners") +
                          " added while playing");
        }
      }
    }
  }
  return lines;
}

}  // namespace app
