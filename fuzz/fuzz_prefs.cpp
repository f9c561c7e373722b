// Fuzzes the preference store's file: any bytes as "prefs.sqlite". Opening must
// never crash; a store that opens takes a write, and the write is there when the
// store opens again.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "engine/log.h"
#include "engine/prefs.h"

namespace {
std::string g_dir;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // A memory-backed folder when there is one: every save flushes to disk.
  std::error_code ec;
  const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                         ? std::filesystem::path("/dev/shm")
                                         : std::filesystem::temp_directory_path();
  std::string pattern = (base / "escape-fuzz-XXXXXX").string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (!::mkdtemp(name.data())) std::abort();
  g_dir = name.data();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(g_dir, ec)) {
    std::filesystem::remove_all(entry.path(), ec);
  }
  const std::string file = g_dir + "/prefs.sqlite";
  {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) std::abort();
  }
  bool stored = false;
  {
    engine::Prefs prefs;
    if (!prefs.open(file)) return 0;  // logged; the store works in memory
    for (const auto& [key, value] : prefs.values()) {
      (void)prefs.get_int(key);
      (void)prefs.get_string(key);
    }
    prefs.set_int("fuzz.written", 7);
    prefs.set_string("fuzz.text", "caf\xC3\xA9");
    stored = prefs.commit();
  }
  if (stored) {
    engine::Prefs again;
    if (!again.open(file) || again.get_int("fuzz.written") != 7 ||
        again.get_string("fuzz.text") != "caf\xC3\xA9") {
      std::abort();
    }
  }
  return 0;
}
