// The page's side of the browser back end (web_library.js), as C functions.
// Textures, glyphs and audio players are named by small integers the page
// hands out; 0 is "none". Only the browser build links these.
#pragma once

extern "C" {

// Drawing (WebGL on the page's canvas).
int web_canvas_width();
int web_canvas_height();
// A picture the page decoded while loading (its path in the preloaded bundle);
// 0 when there is none. Fills its size in pixels.
int web_texture(const char* file, int* width, int* height);
void web_texture_free(int texture);
// One glyph of the shipped font at a pixel size, white on clear, one line high
// and at least an advance wide; `u_end` gets the advance's share of its width.
int web_glyph(int code, int pixels, float* u_end);
void web_glyphs_free();
// Quads of 4 vertices (x, y, u, v, r, g, b, a each) with one texture per quad,
// drawn in order over black.
void web_draw(const float* vertices, const int* textures, int quads);

// The font's layout metrics at the reference size, in pixels.
float web_font_advance(int code, int reference_size);
float web_font_height(int reference_size);

// Sound (WebAudio), per player.
int web_audio_player();
void web_audio_play(int player, const char* file, int loop);
void web_audio_one_shot(int player, const char* file);
void web_audio_stop(int player);
void web_audio_mute(int player, int muted);
int web_audio_playing(int player);
void web_audio_forget(int player);
void web_audio_pause_all(int paused);

// The device.
int web_online();
int web_open_url(const char* url);
// The data folder changed: write it to the browser's storage.
void web_flush_data();
// One turn of the game ran, its work taking `millis` (tests and the bench count them).
void web_frame_done(double millis);
// Starts the page: data folder from storage, the font, then web_start().
void web_begin();
}
