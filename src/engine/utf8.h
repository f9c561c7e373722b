// Text as characters: the one rule every part of the engine counts characters by.
// Needs only the standard library.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// A multi-byte UTF-8 sequence is one character; a byte that starts no valid
// sequence is a character of its own, so broken text still lays out.
std::u32string decode_utf8(std::string_view text);

}  // namespace engine
