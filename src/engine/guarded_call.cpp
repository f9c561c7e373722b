// The one error line for an exception that escaped the game's code. Needs the
// registry (for the class's name), nodes (for the path) and the log.
#include "engine/guarded_call.h"

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <memory>
#include <typeinfo>

#include "engine/component.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/registry.h"

namespace engine {

namespace {

// The registered name, else the C++ type's (a test's own behaviour).
std::string class_name(const Object& object) {
  if (const ClassInfo* info = registry().class_of(object)) return info->name;
  const char* mangled = typeid(object).name();
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> plain(
      abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
  return status == 0 && plain ? std::string(plain.get()) : std::string(mangled);
}

}  // namespace

std::string describe_caller(const Object* who, const Node* former_parent) {
  if (!who) return "game code";
  const auto* component = dynamic_cast<const Component*>(who);
  const Node* node = component ? component->node() : dynamic_cast<const Node*>(who);
  std::string where;
  if (node) {
    where = node->path();
    if (former_parent) where = former_parent->path() + "/" + where;
  }
  if (!component) return node ? "node " + where : class_name(*who);
  return where.empty() ? class_name(*who) : class_name(*who) + " on " + where;
}

void report_escaped_exception(const Object* who, std::string_view entry,
                              const Node* former_parent) noexcept {
  try {
    std::string what;
    try {
      throw;
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
      what = "an exception that is not a std::exception";
    }
    log_error(std::string(entry) + " of " + describe_caller(who, former_parent) + " threw: " + what);
  } catch (...) {
    // Out of memory while reporting: the line is lost, the app goes on.
  }
}

}  // namespace engine
