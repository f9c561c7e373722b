// `escape classes [NAME]`: the reference of every class a scene file may name,
// printed from the class registry (docs/classes.md is this text, checked in).
// Needs the registry and the game's class list.
#pragma once

#include <iosfwd>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {
struct ClassInfo;
}

namespace app {

// The whole reference as Markdown, classes in name order.
std::string class_reference();
// One class's section, or "" when no class has that name.
std::string class_reference(const std::string& name);

// A value as the reference and the dump show it: JSON, floats in their
// shortest form (0.4, not 0.4000000059604645).
std::string value_text(const nlohmann::ordered_json& value);

// The `escape classes [NAME]` mode: 0, or 1 with the nearest names for an unknown NAME.
int print_classes(const std::string& name, std::ostream& out, std::ostream& err);

}  // namespace app
