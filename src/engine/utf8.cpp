// UTF-8 decoding with the engine's rule for broken bytes.
// Needs only the standard library.
#include "engine/utf8.h"

namespace engine {

// Works in one pass: the lead byte sets the sequence length, then each following byte adds six
// bits.
std::u32string decode_utf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    std::size_t extra = 0;
    char32_t cp = b;
    if ((b & 0xE0u) == 0xC0u) {
      extra = 1;
      cp = b & 0x1Fu;
    } else if ((b & 0xF0u) == 0xE0u) {
      extra = 2;
      cp = b & 0x0Fu;
    } else if ((b & 0xF8u) == 0xF0u) {
      extra = 3;
      cp = b & 0x07u;
    }
    // The sequence's last byte must lie inside s, so a cut-off tail is never read past the end.
    bool ok = i + extra < s.size();
    for (std::size_t k = 1; ok && k <= extra; ++k) {
      const auto c = static_cast<unsigned char>(s[i + k]);
      ok = (c & 0xC0u) == 0x80u;
      cp = (cp << 6) | (c & 0x3Fu);
    }
    // Consumes just the first byte, so the next is decoded afresh: C3 41 gives U+00C3, then
    // U+0041.
    if (!ok) {
      extra = 0;
      cp = b;
    }
    out.push_back(cp);
    i += extra + 1;
  }
  return out;
}


}  // namespace engine
