// Every call from the engine into the game's code (lifecycle, listeners, routines,
// animation and ad events) goes through here: one fault costs that call, not the app.
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace engine {

class Object;

class Node;

// How a log line names the object whose code ran: "LockControl on Root/Door/Lock",
// "node Root/Door", or "game code" when there is none. A subtree being destroyed
// is already unlinked: `former_parent` is where it hung, so the path stays whole.
std::string describe_caller(const Object* who, const Node* former_parent = nullptr);

// Logs the exception being handled as one error line, "<entry> of <who> threw:
// <what>". Call it from inside a catch block only; it never throws itself.
void report_escaped_exception(const Object* who, std::string_view entry,
                              const Node* former_parent = nullptr) noexcept;

// Runs fn; an exception escaping it is logged (report_escaped_exception) and
// swallowed, so the engine goes on with its next call. Costs nothing while
// nothing throws.
template <class F>
void guarded_call(const Object* who, std::string_view entry, F&& fn,
                  const Node* former_parent = nullptr) noexcept {
  try {
    std::forward<F>(fn)();
  } catch (...) {
    report_escaped_exception(who, entry, former_parent);
  }
}

}  // namespace engine
