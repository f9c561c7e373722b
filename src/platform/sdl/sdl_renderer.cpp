// Drawing the scene tree with SDL's triangle geometry, so rotation, scale, a
// rect of any size and per-vertex tint come for free, on a window's renderer and
// on the software one alike. Pictures are read by SDL_image as they are first
// drawn (those a frame meets for the first time side by side), or ahead of
// that, on a thread of their own, for a scene waiting to come in; glyphs are
// rasterised by FreeType at the size they show on screen.
#include "platform/sdl/sdl_renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstddef>
#include <cstring>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/log.h"
#include "platform/sdl/font.h"

namespace sdl {

namespace {

// The drawing list's corners are SDL's, byte for byte.
static_assert(sizeof(engine::DrawVertex) == sizeof(SDL_Vertex));
static_assert(offsetof(engine::DrawVertex, position) == offsetof(SDL_Vertex, position));
static_assert(offsetof(engine::DrawVertex, r) == offsetof(SDL_Vertex, color));
static_assert(offsetof(engine::DrawVertex, uv) == offsetof(SDL_Vertex, tex_coord));

const int kQuadIndices[6] = {0, 1, 2, 2, 3, 0};

SDL_Texture* sdl_texture(std::uintptr_t picture) { return reinterpret_cast<SDL_Texture*>(picture); }
std::uintptr_t picture_of(SDL_Texture* texture) { return reinterpret_cast<std::uintptr_t>(texture); }

engine::TextMetrics metrics_of(const std::shared_ptr<FontFace>& font) {
  if (!font) return engine::TextMetrics::headless();
  // Laid out with this renderer's own font, whatever other renderers use.
  engine::TextMetrics metrics;
  metrics.advance = [font](char32_t c, float size) { return font->advance(c, size); };
  metrics.line_height = [font](float size) { return font->line_height(size); };
  return metrics;
}

// How long a frame may spend making textures of pictures read ahead: the
// frames that draw meanwhile (a title, a transition) keep their pace.
constexpr std::chrono::microseconds kAheadWorkPerFrame{2000};

// Pictures read on a thread of their own, in the order asked for, for the
// drawing thread to take: those of a scene coming in now at once, those of a
// scene waiting in the background once the frame on screen has been drawn. A
// picture the drawing thread needs at once is taken from the queue (it reads
// it itself) or, while it is being read, waited for.
class ReadAhead {
 public:
  // The thread waits from the start: made later, it can wait a long while for
  // the libraries the sound device's thread loads meanwhile.
  ReadAhead() {
    IMG_Init(IMG_INIT_PNG);  // before the thread: its set-up is not the thread's to race on
    thread_ = std::thread([this] { run(); });
  }
  ~ReadAhead() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
    for (auto& [file, surface] : read_) SDL_FreeSurface(surface);
  }
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // Queued unless it is already queued (a `soon` one moves up), being read or
  // read.
  void add(const std::string& file, bool soon) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (file == reading_ || read_.count(file) || failed_.count(file) ||
        std::find(soon_.begin(), soon_.end(), file) != soon_.end()) {
      return;
    }
    if (const auto queued = std::find(later_.begin(), later_.end(), file); queued != later_.end()) {
      if (!soon) return;
      later_.erase(queued);
    }
    (soon ? soon_ : later_).push_back(file);
    wake_.notify_all();
  }
  // The pictures of scenes waiting in the background may be read from now on.
  void allow_later() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (later_allowed_) return;
    later_allowed_ = true;
    wake_.notify_all();
  }
  // Until nothing that may be read is left to read.
  void wait_until_read() {
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [&] { return !has_work() && reading_.empty(); });
  }

  enum class Claim { kNotHere, kTaken };
  // The file's picture (or why it could not be read) if it was asked for; a
  // file still queued leaves the queue and is the caller's to read.
  Claim claim(const std::string& file, SDL_Surface*& surface, std::string& why) {
    std::unique_lock<std::mutex> lock(mutex_);
    for (std::deque<std::string>* queue : {&soon_, &later_}) {
      if (const auto queued = std::find(queue->begin(), queue->end(), file); queued != queue->end()) {
        queue->erase(queued);
        return Claim::kNotHere;
      }
    }
    done_.wait(lock, [&] { return reading_ != file; });
    if (const auto it = read_.find(file); it != read_.end()) {
      surface = it->second;
      read_.erase(it);
      return Claim::kTaken;
    }
    if (const auto it = failed_.find(file); it != failed_.end()) {
      why = it->second;
      failed_.erase(it);
      return Claim::kTaken;
    }
    return Claim::kNotHere;
  }
  // One picture read and not yet taken, if there is one.
  bool take_any(std::string& file, SDL_Surface*& surface) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (read_.empty()) return false;
    const auto it = read_.begin();
    file = it->first;
    surface = it->second;
    read_.erase(it);
    return true;
  }

 private:
  void run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return stop_ || has_work(); });
      if (stop_) break;
      std::deque<std::string>& queue = soon_.empty() ? later_ : soon_;
      const std::string file = queue.front();
      queue.pop_front();
      reading_ = file;
      lock.unlock();
      SDL_Surface* surface = IMG_Load(file.c_str());
      const std::string error = surface ? std::string() : std::string(IMG_GetError());
      lock.lock();
      reading_.clear();
      if (surface) {
        read_[file] = surface;
      } else {
        failed_[file] = error.empty() ? std::string("unreadable") : error;
      }
      done_.notify_all();
    }
    lock.unlock();
    SDL_TLSCleanup();  // SDL's error text of this thread: not an SDL thread, SDL would not free it
  }

  bool has_work() const { return !soon_.empty() || (later_allowed_ && !later_.empty()); }

  std::mutex mutex_;
  std::condition_variable wake_;  // the thread: something to read, or stop
  std::condition_variable done_;  // the drawing thread: a picture is read
  std::deque<std::string> soon_;   // for a scene coming in now
  std::deque<std::string> later_;  // for scenes waiting in the background
  bool later_allowed_ = false;
  std::string reading_;
  std::map<std::string, SDL_Surface*> read_;
  std::map<std::string, std::string> failed_;
  bool stop_ = false;
  std::thread thread_;  // last: it goes (joined) before what it works on
};

}  // namespace

class SdlRenderer::Pictures : public engine::DrawList::Pictures {
 public:
  Pictures(SDL_Renderer* target, const std::shared_ptr<FontFace>& font) : target_(target), font_(font) {
    if (!font) return;
    // The faces again, each resized for each glyph size (the layout's stay at
    // their reference size); a face that cannot be opened draws nothing.
    for (const std::string& file : font->files()) {
      Raster r;
      if (TTF_Init() == 0) {
        r.font = TTF_OpenFont(file.c_str(), FontFace::kReferenceSize);
        if (!r.font) {
          engine::log_error("font: cannot open " + file + ": " + TTF_GetError() + "; its texts are not drawn");
          TTF_Quit();
        }
        r.size = FontFace::kReferenceSize;
      }
      rasters_.push_back(r);
    }
  }
  ~Pictures() override {
    for (auto& [file, surface] : decoded_) SDL_FreeSurface(surface);
    for (auto& [file, made] : made_ahead_) SDL_DestroyTexture(made);
    for (Raster& r : rasters_) {
      if (!r.font) continue;
      TTF_CloseFont(r.font);
      TTF_Quit();
    }
  }
  bool draws_text() const { return !rasters_.empty() && rasters_.front().font != nullptr; }

  // A picture made ahead is handed over, one read ahead is made now; any
  // other met for the first time is put on the list of this frame's new ones
  // (the drawing list asks again once decode_new() has read them all).
  std::uintptr_t load(engine::Texture& texture, std::string& why) override {
    if (const auto made = made_ahead_.find(texture.file); made != made_ahead_.end()) {
      SDL_Texture* ready = made->second;
      made_ahead_.erase(made);
      SDL_QueryTexture(ready, nullptr, nullptr, &texture.width, &texture.height);
      made_.insert(texture.file);
      return picture_of(ready);  // the list's now: it frees it
    }
    SDL_Surface* surface = nullptr;
    if (ahead_.claim(texture.file, surface, why) == ReadAhead::Claim::kTaken) {
      if (!surface) return 0;
      return make(texture, surface, why);
    }
    if (const auto it = decoded_.find(texture.file); it != decoded_.end()) {
      surface = it->second;
      decoded_.erase(it);
    } else if (const auto bad = unreadable_.find(texture.file); bad != unreadable_.end()) {
      why = bad->second;
      unreadable_.erase(bad);
      return 0;
    } else {
      if (std::find(new_.begin(), new_.end(), texture.file) == new_.end()) {
        new_.push_back(texture.file);
      }
      return 0;  // no reason given: it is coming
    }
    return make(texture, surface, why);
  }

  // Pictures a scene shows first, read on the reading thread: at once for a
  // scene coming in now, from the second frame on for one held in the
  // background (the first frame shows sooner without them).
  void prepare(const std::vector<std::shared_ptr<engine::Texture>>& pictures, bool soon) {
    for (const auto& texture : pictures) {
      if (texture && !made_ahead_.count(texture->file) && !made_.count(texture->file)) {
        ahead_.add(texture->file, soon);
      }
    }
  }
  // Once a frame, before its drawing list is built: from the second frame on
  // the pictures of scenes held in the background are read, and what has
  // been read becomes textures within the frame's allowance.
  void step_ahead(bool first_frame) {
    if (first_frame) return;
    ahead_.allow_later();
    const auto begin = std::chrono::steady_clock::now();
    std::string file;
    SDL_Surface* surface = nullptr;
    while (std::chrono::steady_clock::now() - begin < kAheadWorkPerFrame &&
           ahead_.take_any(file, surface)) {
      SDL_Texture* made = blended_texture(surface);
      SDL_FreeSurface(surface);
      if (!made) continue;  // drawn, it is read again and the error logged then
      made_ahead_[file] = made;
    }
  }

  engine::DrawList::Glyph glyph(char32_t c, int pixels) override {
    engine::DrawList::Glyph g;
    const std::size_t face = font_ ? font_->face_for(c) : 0;
    if (face >= rasters_.size() || !rasters_[face].font) return g;
    Raster& raster = rasters_[face];
    const int size = font_->size_for(face, pixels);
    if (raster.size != size && TTF_SetFontSize(raster.font, size) == 0) raster.size = size;
    int advance = 0;
    const Uint32 code = static_cast<Uint32>(c);
    if (TTF_GlyphMetrics32(raster.font, code, nullptr, nullptr, nullptr, nullptr, &advance) != 0) {
      return g;
    }
    SDL_Surface* surface = TTF_RenderGlyph32_Blended(raster.font, code, SDL_Color{255, 255, 255, 255});
    if (surface && surface->w > 0 && surface->h > 0) {
      if (SDL_Texture* texture = blended_texture(surface)) {
        g.picture = picture_of(texture);
        g.u_end = std::min(1.0f, static_cast<float>(advance) / static_cast<float>(surface->w));
      }
    }
    if (surface) SDL_FreeSurface(surface);
    return g;
  }

  void free(std::uintptr_t picture) override { SDL_DestroyTexture(sdl_texture(picture)); }

  void wait_for_reading_ahead() { ahead_.wait_until_read(); }
  bool has_new() const { return !new_.empty(); }
  // Reads this frame's new pictures side by side, one thread a core: a
  // scene's first frame meets dozens. Their textures are made on this thread
  // as the drawing list asks for them again.
  void decode_new() {
    IMG_Init(IMG_INIT_PNG);  // before the threads: its set-up is not theirs to race on
    const std::vector<std::string> files = std::move(new_);
    new_.clear();
    std::vector<SDL_Surface*> surfaces(files.size(), nullptr);
    std::vector<std::string> errors(files.size());
    const std::size_t threads =
        std::min<std::size_t>(files.size(), std::max(1u, std::thread::hardware_concurrency()));
    const auto share = [&](std::size_t first) {
      for (std::size_t i = first; i < files.size(); i += threads) {
        surfaces[i] = IMG_Load(files[i].c_str());
        if (!surfaces[i]) errors[i] = IMG_GetError();
      }
    };
    std::vector<std::future<void>> others;
    for (std::size_t t = 1; t < threads; ++t) {
      others.push_back(std::async(std::launch::async, [&share, t] {
        share(t);
        SDL_TLSCleanup();  // as the reading thread's
      }));
    }
    share(0);
    for (auto& other : others) other.wait();
    for (std::size_t i = 0; i < files.size(); ++i) {
      if (surfaces[i]) {
        decoded_[files[i]] = surfaces[i];
      } else {
        unreadable_[files[i]] = errors[i].empty() ? std::string("unreadable") : errors[i];
      }
    }
  }

 private:
  SDL_Renderer* target_ = nullptr;
  std::shared_ptr<FontFace> font_;  // which face draws a character
  struct Raster {
    TTF_Font* font = nullptr;
    int size = 0;
  };
  std::vector<Raster> rasters_;  // one a face of font_, in its order
  std::vector<std::string> new_;                  // files met this frame, not read yet
  std::map<std::string, SDL_Surface*> decoded_;   // read, waiting for their texture
  std::map<std::string, std::string> unreadable_; // and why, until the list asks again
  // Made before any frame drew them; the list takes each the first time it does.
  std::map<std::string, SDL_Texture*> made_ahead_;
  std::set<std::string> made_;  // given to the list: never read ahead again
  ReadAhead ahead_;  // last: its thread stops before the rest goes

  // The texture of a picture read, with the texture's size from it.
  std::uintptr_t make(engine::Texture& texture, SDL_Surface* surface, std::string& why) {
    texture.width = surface->w;
    texture.height = surface->h;
    SDL_Texture* loaded = blended_texture(surface);
    SDL_FreeSurface(surface);
    if (!loaded) {
      why = std::string("cannot make an SDL texture of it: ") + SDL_GetError();
      return 0;
    }
    made_.insert(texture.file);
    return picture_of(loaded);
  }

  // A texture of the surface (which stays the caller's), drawn with its alpha.
  SDL_Texture* blended_texture(SDL_Surface* surface) {
    SDL_Texture* texture = SDL_CreateTextureFromSurface(target_, surface);
    if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return texture;
  }
};

SdlRenderer::SdlRenderer(SDL_Renderer* target, std::shared_ptr<FontFace> font)
    : target_(target),
      pictures_(std::make_unique<Pictures>(target, font)),
      list_(*pictures_, metrics_of(font), pictures_->draws_text()) {}

SdlRenderer::~SdlRenderer() = default;

void SdlRenderer::draw(const engine::SceneTree& tree, const engine::Vec2& screen) {
  build(tree, screen);
  drew_ = list_.changed();
  if (drew_) {
    SDL_SetRenderDrawBlendMode(target_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(target_, 0, 0, 0, 255);
    SDL_RenderClear(target_);
    // Quads without a picture (a held button's shade, the pointer) blend by
    // their corners' alpha as pictures do.
    SDL_SetRenderDrawBlendMode(target_, SDL_BLENDMODE_BLEND);
    SDL_Vertex corners[4];
    const std::vector<engine::DrawQuad>* lists[] = {&list_.quads(), &list_.overlay()};
    for (const auto* quads : lists) {
      for (const engine::DrawQuad& q : *quads) {
        std::memcpy(corners, q.vertices, sizeof corners);
        SDL_RenderGeometry(target_, sdl_texture(q.picture), corners, 4, kQuadIndices, 6);
      }
    }
  }
  list_.shown();
}

void SdlRenderer::prepare(const std::vector<std::shared_ptr<engine::Texture>>& pictures,
                          bool soon) {
  pictures_->prepare(pictures, soon);
}

void SdlRenderer::wait_for_reading_ahead() { pictures_->wait_for_reading_ahead(); }

void SdlRenderer::build(const engine::SceneTree& tree, const engine::Vec2& screen) {
  pictures_->step_ahead(builds_ == 0);
  ++builds_;
  list_.build(tree, screen);
  if (pictures_->has_new()) {
    // The frame waits for its own pictures, read together, and is built again.
    pictures_->decode_new();
    list_.build(tree, screen);
  }
  add_pointer();
}

void SdlRenderer::add_pointer() {
  if (!pointer_) return;
  // Untextured quads in the vertex colours: a dark ring under a light one, so
  // the pointer shows on any picture; a press fills it.
  constexpr int kSegments = 24;
  const engine::Vec2 screen = list_.screen();
  const float radius = std::max(8.0f, screen.y * 0.02f);
  const float width = std::max(2.0f, radius * 0.28f);
  const engine::Vec2 c = *pointer_;
  const auto at = [&](int i, float r) {
    const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(kSegments);
    return engine::Vec2{c.x + r * std::cos(a), c.y + r * std::sin(a)};
  };
  std::vector<engine::DrawQuad>& quads = list_.overlay();
  const auto ring = [&](float inner, float outer, SDL_Color colour) {
    for (int i = 0; i < kSegments; ++i) {
      engine::DrawQuad& quad = quads.emplace_back();
      const engine::Vec2 p[4] = {at(i, outer), at(i + 1, outer), at(i + 1, inner), at(i, inner)};
      for (int k = 0; k < 4; ++k) {
        quad.vertices[k] =
            engine::DrawVertex{p[k], colour.r, colour.g, colour.b, colour.a, {0.0f, 0.0f}};
      }
    }
  };
  const SDL_Color dark{25, 25, 30, 255};
  const SDL_Color light{255, 255, 255, 255};
  ring(radius - width - 1.5f, radius + 1.5f, dark);
  ring(radius - width, radius, light);
  if (pointer_pressed_) ring(0.0f, radius - width - 1.5f, light);
}

}  // namespace sdl
