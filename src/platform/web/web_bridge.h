// The page's side of the browser back end (web_library.js), as C functions.
// Textures, glyphs and audio players are named by small integers the page
// hands out; 0 is "none". Only the browser build links these.
#pragma once

extern "C" {

// Drawing (WebGL on the page's canvas).
int web_canvas_width();
int web_canvas_height();
// The picture of a file of the bundle, decoded by the browser, with its size
// in pixels; 0 when it cannot be decoded; kWebPictureComing while it is being
// decoded (the first ask starts it).
constexpr int kWebPictureComing = -1;
int web_texture(const char* file, int* width, int* height);
// A picture of the bundle a frame will soon ask for starts decoding: `soon`,
// now; otherwise once the first frame is drawn, before the rest of the bundle.
void web_picture_wanted(const char* file, int soon);
// A file beside the page (a sound, which WebAudio decodes), fetched once the
// first frame is drawn so that the player's first taps do not wait for it.
void web_fetch_later(const char* file);
// Whether the later part of the assets (the pictures the title does not
// show, fetched once the first frame is up) is unpacked into the bundle's
// folder.
int web_rest_arrived();
// A scene that needs the later part waits for it: the page shows its loading
// card, with the bar, until the next frame is drawn.
void web_wait_for_rest();
// The language the game speaks ("en", "zh-Hans"): the page's own words follow.
void web_page_language(const char* code);
// A texture or a glyph.
void web_texture_free(int texture);
// One glyph of the shipped font at a pixel size, white on clear, one line high
// and at least an advance wide; `u_end` gets the advance's share of its width.
int web_glyph(int code, int pixels, float* u_end);
// Quads of 4 vertices (engine::DrawVertex: x, y as floats, r, g, b, a as
// bytes, u, v as floats) with one texture per quad, drawn in order over black.
void web_draw(const void* vertices, const int* textures, int quads);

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
// The browser's languages (navigator.languages), most wanted first, joined by
// commas into `out` (at most `size` bytes with the terminating zero).
void web_languages(char* out, int size);
// Whether anything in the data folder was written, moved or removed since
// the last ask.
int web_data_changed();
// Writes the data folder to the browser's storage.
void web_flush_data();
// One turn of the game ran, its work taking `millis` (tests and the bench count them).
void web_frame_done(double millis);
// Sets the page up for the game: the canvas and its events.
void web_begin();
// Calls web_launch() once the data folder is back from the browser's storage
// (at once if it is): it is read while the program starts, sets up WebGL and
// fills the class registry.
void web_launch_when_data_read();
// Calls web_run() once the page's font is loaded (or cannot be).
void web_run_when_font_ready();
// The game could not start: the page shows why.
void web_fail(const char* message);
}
