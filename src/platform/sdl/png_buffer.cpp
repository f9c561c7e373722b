// Encoding a surface to PNG bytes through a write-only SDL stream that appends
// to a string, so the caller decides how the bytes reach the disk.
#include "platform/sdl/png_buffer.h"

#include <SDL.h>
#include <SDL_image.h>

namespace sdl {

namespace {

size_t append_to_string(SDL_RWops* stream, const void* data, size_t size, size_t count) {
  auto* out = static_cast<std::string*>(stream->hidden.unknown.data1);
  out->append(static_cast<const char*>(data), size * count);
  return count;
}

Sint64 string_size(SDL_RWops* stream) {
  return static_cast<Sint64>(static_cast<std::string*>(stream->hidden.unknown.data1)->size());
}

Sint64 seek_end_only(SDL_RWops* stream, Sint64 offset, int whence) {
  // The PNG writer only asks where it is; writing is strictly sequential.
  if (offset == 0 && (whence == RW_SEEK_CUR || whence == RW_SEEK_END)) return string_size(stream);
  return -1;
}

size_t read_nothing(SDL_RWops*, void*, size_t, size_t) { return 0; }

int close_stream(SDL_RWops* stream) {
  SDL_FreeRW(stream);
  return 0;
}

}  // namespace

bool encode_png(SDL_Surface* surface, std::string& out, std::string* error) {
  out.clear();
  SDL_RWops* stream = SDL_AllocRW();
  if (!stream) {
    if (error) *error = std::string("cannot encode a PNG: ") + SDL_GetError();
    return false;
  }
  stream->size = string_size;
  stream->seek = seek_end_only;
  stream->read = read_nothing;
  stream->write = append_to_string;
  stream->close = close_stream;
  stream->type = SDL_RWOPS_UNKNOWN;
  stream->hidden.unknown.data1 = &out;
  if (IMG_SavePNG_RW(surface, stream, 1) != 0) {
    if (error) *error = std::string("cannot encode a PNG: ") + IMG_GetError();
    return false;
  }
  return true;
}

}  // namespace sdl
