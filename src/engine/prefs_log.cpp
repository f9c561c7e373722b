// Reading a write-ahead log's headers and checksums as SQLite does, to say what
// an open will leave out of it. Needs only the whole-file read.
#include "engine/prefs_log.h"

#include <cstddef>
#include <cstdint>
#include <optional>

#include "engine/files.h"

namespace engine {

namespace {

// Big-endian 32-bit word at `at`, as the log's headers store every number.
std::uint32_t be32(const std::string& bytes, std::size_t at) {
  const auto b = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])); };
  return (b(0) << 24) | (b(1) << 16) | (b(2) << 8) | b(3);
}

// SQLite's running checksum of the log: pairs of 32-bit words in the byte
// order the log's magic number names.
void log_checksum(const std::string& bytes, std::size_t at, std::size_t size, bool big_endian,
                  std::uint32_t& s1, std::uint32_t& s2) {
  for (std::size_t i = at; i + 8 <= at + size; i += 8) {
    std::uint32_t x0 = be32(bytes, i);
    std::uint32_t x1 = be32(bytes, i + 4);
    if (!big_endian) {
      x0 = __builtin_bswap32(x0);
      x1 = __builtin_bswap32(x1);
    }
    s1 += x0 + s2;
    s2 += x1 + s1;
  }
}

}  // namespace

std::string dropped_log(const std::string& wal_path) {
  constexpr std::size_t kHeader = 32;
  constexpr std::size_t kFrameHeader = 24;
  const std::optional<std::string> log = read_file(wal_path);
  if (!log || log->size() < kHeader) return {};
  const std::string& bytes = *log;
  const std::uint32_t magic = be32(bytes, 0);
  const std::uint32_t page_size = be32(bytes, 8);
  const bool known = (magic & 0xfffffffe) == 0x377f0682 && page_size >= 512 && page_size <= 65536 &&
                     (page_size & (page_size - 1)) == 0;
  const bool big_endian = (magic & 1) != 0;
  std::uint32_t s1 = 0;
  std::uint32_t s2 = 0;
  if (known) log_checksum(bytes, 0, 24, big_endian, s1, s2);
  const std::size_t frame = kFrameHeader + (known ? page_size : 0);
  if (!known || s1 != be32(bytes, 24) || s2 != be32(bytes, 28)) {
    if (bytes.size() == kHeader) return {};
    return "its header does not check, so none of its " + std::to_string(bytes.size()) + " bytes are used";
  }
  const std::uint32_t salt1 = be32(bytes, 16);
  const std::uint32_t salt2 = be32(bytes, 20);
  std::size_t frames = 0;     // of the current run, up to the first that does not check
  std::size_t committed = 0;  // frames up to the last whole commit
  bool torn = false;
  for (std::size_t at = kHeader; at + kFrameHeader <= bytes.size(); at += frame) {
    // A frame of an earlier run (its salts differ) was folded into the store
    // already: the log is reused from its start, and such frames end the run.
    if (be32(bytes, at + 8) != salt1 || be32(bytes, at + 12) != salt2) break;
    if (at + frame > bytes.size()) {
      torn = true;
      break;
    }
    log_checksum(bytes, at, 8, big_endian, s1, s2);
    log_checksum(bytes, at + kFrameHeader, page_size, big_endian, s1, s2);
    if (s1 != be32(bytes, at + 16) || s2 != be32(bytes, at + 20)) {
      torn = true;
      break;
    }
    ++frames;
    if (be32(bytes, at + 4) != 0) committed = frames;
  }
  const std::size_t dropped = frames - committed + (torn ? 1 : 0);
  if (dropped == 0) return {};
  return std::to_string(dropped) + (dropped == 1 ? " page" : " pages") +
         " that no whole commit closes (a save cut off, or a log cut short) are dropped";
}

}  // namespace engine
