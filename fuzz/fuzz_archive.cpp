// Fuzzes the archive reader: any bytes as "ArchiveFile.Json". What reads must
// write back to a text that reads again to the same record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "persistence/GameInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string problem;
  const auto record = game::parse_archive_text(text, &problem);
  if (!record) {
    if (problem.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  const std::string written = game::to_archive_text(*record);
  const auto again = game::parse_archive_text(written, &problem);
  if (!again || game::to_archive_text(*again) != written) std::abort();
  return 0;
}
