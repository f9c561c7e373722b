// Fuzzes the preference store's file: any bytes as "prefs.sqlite". Opening must
// never crash; a store that opens takes a write, and the write is there when the
// store opens again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/log.h"
#include "engine/prefs.h"
#include "scratch_folder.h"

namespace {
std::string g_dir;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_dir = fuzz::make_scratch_folder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::empty_folder(g_dir);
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
