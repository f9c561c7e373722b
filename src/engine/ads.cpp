// Ad objects' handlers and the queue through which a network hands its events to
// the game at the start of a frame. Needs the engine's guarded calls and log.
#include "engine/ads.h"

#include "engine/guarded_call.h"
#include "engine/log.h"

namespace engine {

const char* ad_event_name(AdEvent event) {
  switch (event) {
    case AdEvent::kLoaded:
      return "loaded";
    case AdEvent::kFailedToLoad:
      return "failed to load";
    case AdEvent::kOpening:
      return "opening";
    case AdEvent::kClosed:
      return "closed";
    case AdEvent::kCompleted:
      return "completed";
  }
  return "?";
}

void AdObject::on(AdEvent event, Handler handler, const Object* owner) {
  handlers_[event] = Registered{std::move(handler), Ref<const Object>(owner)};
}

void AdObject::fire(AdEvent event) {
  const auto it = handlers_.find(event);
  if (it == handlers_.end() || !it->second.handler) return;
  // A handler may register handlers again; run a copy so it cannot free itself.
  const Registered registered = it->second;
  const std::string entry = std::string("the \"") + ad_event_name(event) + "\" handler of ad \"" +
                            unit_id_ + "\"";
  guarded_call(registered.owner.get(), entry, registered.handler);
}

void AdEventQueue::post(const std::shared_ptr<AdObject>& object, AdEvent event) {
  Entry entry;
  entry.kind = Entry::Kind::kAd;
  entry.object = object;
  entry.event = event;
  entries_.push_back(std::move(entry));
}

void AdEventQueue::post_app_pause(bool paused) {
  Entry entry;
  entry.kind = paused ? Entry::Kind::kPause : Entry::Kind::kResume;
  entries_.push_back(std::move(entry));
}

void AdEventQueue::deliver(AdHost* host) {
  std::vector<Entry> entries;
  entries.swap(entries_);
  for (const Entry& entry : entries) {
    if (entry.kind == Entry::Kind::kAd) {
      // An object the game has let go of gets nothing.
      if (const std::shared_ptr<AdObject> object = entry.object.lock()) object->fire(entry.event);
      continue;
    }
    const bool paused = entry.kind == Entry::Kind::kPause;
    if (app_pause) {
      app_pause(paused);
    } else if (host) {
      host->pause_app(paused);
    }
  }
}

}  // namespace engine
