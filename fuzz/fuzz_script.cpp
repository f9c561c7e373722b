// Fuzzes the runner's script parser: any bytes as a script file. A script is
// either refused with a line and a message, or every command it gives has a line
// and a name.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "app/runner.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<app::ScriptCommand> commands;
  app::ScriptError error;
  if (!app::parse_script(text, commands, error)) {
    if (error.line <= 0 || error.message.empty()) std::abort();
    return 0;
  }
  int last_line = 0;
  for (const auto& command : commands) {
    if (command.line <= last_line || command.words.empty()) std::abort();
    last_line = command.line;
  }
  return 0;
}
