// The one gate between the game and the device's browser: only plain http(s)
// addresses leave the app. Needs the back end's Device and the log.
#include <cctype>

#include "engine/engine.h"
#include "engine/log.h"

namespace engine {

namespace {

bool starts_with_no_case(const std::string& text, const std::string& prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

bool acceptable_url(const std::string& url) {
  std::size_t scheme = 0;
  if (starts_with_no_case(url, "http://")) {
    scheme = 7;
  } else if (starts_with_no_case(url, "https://")) {
    scheme = 8;
  } else {
    return false;
  }
  if (url.size() == scheme) return false;  // nothing to open
  for (const char c : url) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f) return false;
  }
  return true;
}

// The refused address goes into the log, but not its control characters.
std::string printable(const std::string& url) {
  std::string out;
  out.reserve(url.size());
  for (const char c : url) {
    const auto u = static_cast<unsigned char>(c);
    out.push_back(u < 0x20 || u == 0x7f ? '?' : c);
  }
  return out;
}

}  // namespace

bool DeviceServices::open_url(const std::string& url) {
  if (!acceptable_url(url)) {
    log_error("refused to open address \"" + printable(url) + "\": only http:// and https:// addresses are opened");
    return false;
  }
  return device_.open_url(url);
}

}  // namespace engine
