// The SDL device: SDL's preference path for the data folder, SDL_OpenURL for web
// addresses, the renderer's output size in pixels, and reachability from the
// system's network interfaces (no request leaves the machine to find out).
#include "platform/sdl/sdl_device.h"

#include <SDL.h>
#include <ifaddrs.h>
#include <net/if.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "engine/log.h"

namespace sdl {

namespace {

// Seconds from an arbitrary origin on the monotonic clock: only the difference between two
// readings means anything.
double steady_seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

SdlDevice::SdlDevice(std::string data_dir)
    : SdlDevice(std::move(data_dir), has_network_interface, steady_seconds) {}

SdlDevice::SdlDevice(std::string data_dir, std::function<bool()> probe,
                     std::function<double()> now)
    : data_dir_(std::move(data_dir)), probe_(std::move(probe)), now_(std::move(now)) {}

// A failed query counts as no network, the same answer as finding no suitable interface.
bool has_network_interface() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool found = false;
  for (ifaddrs* a = list; a && !found; a = a->ifa_next) {
    // An interface without an address has a null pointer here, which must be skipped before its
    // family is read below.
    if (!a->ifa_addr) continue;
    const unsigned flags = a->ifa_flags;
    const bool up = (flags & IFF_UP) != 0 && (flags & IFF_RUNNING) != 0;
    const bool loopback = (flags & IFF_LOOPBACK) != 0;
    const int family = a->ifa_addr->sa_family;
    // One interface can be listed once per address family; link-layer entries don't count, only
    // IPv4 or IPv6 ones.
    found = up && !loopback && (family == AF_INET || family == AF_INET6);
  }
  freeifaddrs(list);
  return found;
}

bool SdlDevice::internet_reachable() {
  const double now = now_();
  // With an answer from 10.0, a call at 10.9 reuses it and one at 11.0 probes again. A clock that
  // steps back also probes, or the old answer would last until the clock caught up.
  if (!asked_ || now - asked_at_ >= kReachabilitySeconds || now < asked_at_) {
    reachable_ = probe_();
    asked_at_ = now;
    asked_ = true;
  }
  return reachable_;
}

bool SdlDevice::open_url(const std::string& url) {
  if (SDL_OpenURL(url.c_str()) != 0) {
    engine::log_error("device: cannot open " + url + ": " + SDL_GetError());
    return false;
  }
  return true;
}

engine::Vec2 SdlDevice::screen_size() {
  if (renderer_) {
    int w = 0;
    int h = 0;
    // A failed query or an empty size keeps the previous answer, 1280 by 720 until a query first
    // succeeds.
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) == 0 && w > 0 && h > 0) {
      last_size_ = {static_cast<float>(w), static_cast<float>(h)};
    }
  }
  return last_size_;
}

std::string SdlDevice::data_folder() {
  // Whichever folder is settled on below is stored here too, so later calls return it without
  // asking SDL again.
  if (!data_dir_.empty()) return data_dir_;
  // No organisation: the folder is <per-user data>/escape, as the headless runner uses.
  char* pref = SDL_GetPrefPath("", "escape");
  if (!pref) {
    engine::log_error(std::string("device: no per-user data folder (") + SDL_GetError() +
                      "); using ./escape-data");
    data_dir_ = "escape-data";
    return data_dir_;
  }
  // Copied before SDL's buffer is freed; the trailing slashes then go, but a lone "/" stays.
  data_dir_ = pref;
  SDL_free(pref);
  while (data_dir_.size() > 1 && data_dir_.back() == '/') data_dir_.pop_back();
  return data_dir_;
}

std::vector<std::string> SdlDevice::preferred_languages() {
  std::vector<std::string> tags;
  if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
    // SDL ends the array with an entry whose language is null.
    for (const SDL_Locale* l = locales; l->language; ++l) {
      tags.push_back(l->country ? std::string(l->language) + "-" + l->country : std::string(l->language));
    }
    SDL_free(locales);
  }
  if (!tags.empty()) return tags;
  // SDL without an answer: the POSIX variables, most wanted first.
  if (const char* list = std::getenv("LANGUAGE"); list && *list) {
    std::string all = list;
    // For "de:en", `at` goes 0, 3, 6 and stops past the size of 5; empty pieces are skipped.
    for (std::size_t at = 0; at <= all.size();) {
      const std::size_t end = std::min(all.find(':', at), all.size());
      if (end > at) tags.push_back(all.substr(at, end - at));
      at = end + 1;
    }
  }
  // Values are added unchanged and may repeat, so a tag can look like "de_DE.UTF-8" rather than
  // SDL's "de-DE".
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (const char* value = std::getenv(name); value && *value) tags.emplace_back(value);
  }
  return tags;
}

}  // namespace sdl
