// SDL2_mixer behind the engine's audio output. Clips are decoded once into
// chunks; every sound gets a channel, and a player's mute flag is that channel's
// volume, so muted music keeps its place and comes back where it would be.
#include "platform/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <dlfcn.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <type_traits>

#include "engine/elements.h"
#include "engine/log.h"
#include "platform/sdl/quiet_stderr.h"

namespace sdl {

namespace {

// SDL2_mixer and the decoders it pulls in (some thirty libraries) are loaded
// with the sound device, on the opener's thread, rather than by the program's
// loader before its first frame.
struct Mixer {
  decltype(&::Mix_OpenAudio) OpenAudio = nullptr;
  decltype(&::Mix_Init) Init = nullptr;
  decltype(&::Mix_QuerySpec) QuerySpec = nullptr;
  decltype(&::Mix_SetPostMix) SetPostMix = nullptr;
  decltype(&::Mix_AllocateChannels) AllocateChannels = nullptr;
  decltype(&::Mix_HaltChannel) HaltChannel = nullptr;
  decltype(&::Mix_FreeChunk) FreeChunk = nullptr;
  decltype(&::Mix_CloseAudio) CloseAudio = nullptr;
  decltype(&::Mix_Quit) Quit = nullptr;
  decltype(&::Mix_Pause) Pause = nullptr;
  decltype(&::Mix_Resume) Resume = nullptr;
  decltype(&::Mix_LoadWAV_RW) LoadWAV_RW = nullptr;
  decltype(&::Mix_Playing) Playing = nullptr;
  decltype(&::Mix_Volume) Volume = nullptr;
  decltype(&::Mix_PlayChannelTimed) PlayChannelTimed = nullptr;
};

Mixer loaded_mixer;
std::string mixer_problem;  // why it could not be loaded; set once

// Loads it the first time (any thread); empty, or why it is not there.
const std::string& load_mixer() {
  static std::once_flag once;
  std::call_once(once, [] {
    void* library = ::dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!library) {
      const char* why = ::dlerror();
      mixer_problem = std::string("cannot load SDL2_mixer: ") + (why ? why : "not found");
      return;
    }
    Mixer m;
    bool all = true;
    const auto find = [&](auto& slot, const char* name) {
      slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(::dlsym(library, name));
      all = all && slot != nullptr;
    };
    find(m.OpenAudio, "Mix_OpenAudio");
    find(m.Init, "Mix_Init");
    find(m.QuerySpec, "Mix_QuerySpec");
    find(m.SetPostMix, "Mix_SetPostMix");
    find(m.AllocateChannels, "Mix_AllocateChannels");
    find(m.HaltChannel, "Mix_HaltChannel");
    find(m.FreeChunk, "Mix_FreeChunk");
    find(m.CloseAudio, "Mix_CloseAudio");
    find(m.Quit, "Mix_Quit");
    find(m.Pause, "Mix_Pause");
    find(m.Resume, "Mix_Resume");
    find(m.LoadWAV_RW, "Mix_LoadWAV_RW");
    find(m.Playing, "Mix_Playing");
    find(m.Volume, "Mix_Volume");
    find(m.PlayChannelTimed, "Mix_PlayChannelTimed");
    if (!all) {
      mixer_problem = "SDL2_mixer lacks a function the game uses";
      return;
    }
    loaded_mixer = m;  // the library stays loaded for the rest of the run
  });
  return mixer_problem;
}

// Only once a device is open (or opening succeeded), so the table is there.
const Mixer& mix() { return loaded_mixer; }

// ALSA prints its own lines while SDL looks for a sound card; the game says what
// it found in one line of its log instead. Through ALSA's error handler, not by
// closing standard error: the background open runs beside the game's own log.
void ignore_alsa_error(const char*, int, const char*, int, const char*, ...) {}

void quiet_alsa() {
  static const bool done = [] {
    void* alsa = ::dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD);
    if (!alsa) alsa = ::dlopen("libasound.so.2", RTLD_LAZY);
    if (!alsa) return true;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(::dlsym(alsa, "snd_lib_error_set_handler"))) {
      set(&ignore_alsa_error);
    }
    return true;  // the library stays loaded: SDL uses it
  }();
  (void)done;
}

}  // namespace

SdlAudio::~SdlAudio() { close(); }

std::string SdlAudio::open_device() {
  if (const std::string& missing = load_mixer(); !missing.empty()) return missing;
  quiet_alsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return SDL_GetError();
  if (mix().OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    std::string why = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return why.empty() ? std::string("no reason given") : why;
  }
  mix().Init(MIX_INIT_OGG);
  int rate = 0;
  Uint16 format = 0;
  int channels = 0;
  mix().QuerySpec(&rate, &format, &channels);
  device_rate_ = rate;
  frame_bytes_ = std::max(1, channels * static_cast<int>(SDL_AUDIO_BITSIZE(format)) / 8);
  frames_mixed_.store(0, std::memory_order_relaxed);
  mix().SetPostMix(&SdlAudio::count_mixed, this);
  return {};
}

bool SdlAudio::open() {
  if (open_) return true;
  if (opener_.joinable()) {
    opener_.join();
    return finish_open(opener_error_);
  }
  std::string why;
  {
    QuietStderr quiet;  // whatever else the system's libraries print
    why = open_device();
  }
  return finish_open(why);
}

void SdlAudio::open_in_background() {
  if (open_ || opener_.joinable()) return;
  opened_.store(false, std::memory_order_relaxed);
  opener_error_.clear();
  opener_ = std::thread([this] {
    opener_error_ = open_device();
    SDL_TLSCleanup();  // SDL's error text of this thread, which SDL did not start
    opened_.store(true, std::memory_order_release);
  });
}

bool SdlAudio::poll() {
  if (opener_.joinable() && opened_.load(std::memory_order_acquire)) {
    opener_.join();
    finish_open(opener_error_);
  }
  return open_;
}

bool SdlAudio::finish_open(const std::string& why) {
  if (!why.empty()) {
    engine::log_info("audio: no audio device (" + why + "); the game runs silent");
    for (auto& [player, state] : players_) state.waiting.reset();
    return false;
  }
  channel_count_ = mix().AllocateChannels(kChannels);
  owners_.assign(static_cast<std::size_t>(channel_count_), nullptr);
  open_ = true;
  // The own clips asked for while the device was opening start now.
  for (auto& [player, state] : players_) {
    if (!state.waiting) continue;
    const engine::AudioClip clip = *state.waiting;
    state.waiting.reset();
    state.silent_playing = false;
    if (Mix_Chunk* chunk = chunk_for(clip)) {
      state.main_channel = start_channel(chunk, state.waiting_loop ? -1 : 0, state, *player);
    }
  }
  if (paused_) mix().Pause(-1);  // the app went to the background meanwhile
  return true;
}

// Runs on the audio thread after each buffer is mixed, just before the device gets it.
void SdlAudio::count_mixed(void* self, std::uint8_t* /*stream*/, int bytes) {
  auto* audio = static_cast<SdlAudio*>(self);
  audio->frames_mixed_.fetch_add(static_cast<std::uint64_t>(bytes / audio->frame_bytes_),
                                 std::memory_order_relaxed);
}

void SdlAudio::close() {
  if (opener_.joinable()) {
    opener_.join();
    if (opener_error_.empty()) finish_open(opener_error_);
  }
  if (!open_) return;
  mix().SetPostMix(nullptr, nullptr);
  mix().HaltChannel(-1);
  for (auto& [file, chunk] : chunks_) {
    if (chunk) mix().FreeChunk(chunk);
  }
  chunks_.clear();
  mix().CloseAudio();
  mix().Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  open_ = false;
  players_.clear();
  owners_.clear();
}

void SdlAudio::pause_all(bool paused) {
  paused_ = paused;
  if (!open_) return;
  if (paused) {
    mix().Pause(-1);
  } else {
    mix().Resume(-1);
  }
}

Mix_Chunk* SdlAudio::chunk_for(const engine::AudioClip& clip) {
  auto it = chunks_.find(clip.file);
  if (it != chunks_.end()) return it->second;
  Mix_Chunk* chunk = clip.file.empty() ? nullptr : mix().LoadWAV_RW(SDL_RWFromFile(clip.file.c_str(), "rb"), 1);
  if (!chunk) {
    engine::log_error("audio: cannot read sound \"" + clip.name + "\" (" + clip.file +
                      "): " + SDL_GetError() + "; it stays silent");
  }
  chunks_[clip.file] = chunk;
  return chunk;
}

int SdlAudio::channel_volume(const PlayerState& state) const {
  if (state.muted) return 0;
  const float v = std::clamp(state.volume, 0.0f, 1.0f);
  return static_cast<int>(v * static_cast<float>(MIX_MAX_VOLUME) + 0.5f);
}

bool SdlAudio::owns(const engine::AudioPlayer& player, int channel) const {
  return channel >= 0 && channel < static_cast<int>(owners_.size()) &&
         owners_[static_cast<std::size_t>(channel)] == &player && mix().Playing(channel) != 0;
}

void SdlAudio::halt(int channel) {
  if (channel < 0 || channel >= static_cast<int>(owners_.size())) return;
  mix().HaltChannel(channel);
  owners_[static_cast<std::size_t>(channel)] = nullptr;
}

int SdlAudio::start_channel(Mix_Chunk* chunk, int loops, const PlayerState& state,
                            const engine::AudioPlayer& player) {
  // Set the volume before the sound starts so a muted one-shot never clicks.
  // Mix_PlayChannel picks a free channel; find it first so its volume is right.
  int channel = -1;
  for (int c = 0; c < channel_count_; ++c) {
    if (mix().Playing(c) == 0) {
      channel = c;
      break;
    }
  }
  if (channel < 0 && channel_count_ < kMaxChannels) {
    const int before = channel_count_;
    channel_count_ = mix().AllocateChannels(std::min(channel_count_ * 2, kMaxChannels));
    owners_.resize(static_cast<std::size_t>(channel_count_), nullptr);
    channel = before < channel_count_ ? before : -1;
  }
  if (channel < 0) {
    engine::log_info("audio: every channel is busy; a sound was dropped");
    return -1;
  }
  mix().Volume(channel, channel_volume(state));
  if (mix().PlayChannelTimed(channel, chunk, loops, -1) < 0) {
    engine::log_error(std::string("audio: cannot play a sound: ") + SDL_GetError());
    return -1;
  }
  owners_[static_cast<std::size_t>(channel)] = &player;
  return channel;
}

void SdlAudio::play(const engine::AudioPlayer& player, const engine::AudioClip& clip, bool loop) {
  PlayerState& state = players_[&player];
  state.volume = player.volume;
  state.muted = player.mute();
  if (owns(player, state.main_channel)) halt(state.main_channel);
  state.main_channel = -1;
  state.silent_playing = !open_;
  state.waiting.reset();
  if (!open_) {
    if (opener_.joinable()) {
      state.waiting = clip;
      state.waiting_loop = loop;
    }
    return;
  }
  Mix_Chunk* chunk = chunk_for(clip);
  if (!chunk) return;
  state.main_channel = start_channel(chunk, loop ? -1 : 0, state, player);
}

void SdlAudio::play_one_shot(const engine::AudioPlayer& player, const engine::AudioClip& clip) {
  PlayerState& state = players_[&player];
  state.volume = player.volume;
  state.muted = player.mute();
  if (!open_) return;
  Mix_Chunk* chunk = chunk_for(clip);
  if (!chunk) return;
  auto& shots = state.one_shots;
  shots.erase(std::remove_if(shots.begin(), shots.end(),
                             [&](int c) { return !owns(player, c); }),
              shots.end());
  const int channel = start_channel(chunk, 0, state, player);
  if (channel >= 0 && std::find(shots.begin(), shots.end(), channel) == shots.end()) {
    shots.push_back(channel);
  }
}

void SdlAudio::stop(const engine::AudioPlayer& player) {
  auto it = players_.find(&player);
  if (it == players_.end()) return;
  PlayerState& state = it->second;
  for (int c : channels_of(player)) halt(c);
  state.main_channel = -1;
  state.one_shots.clear();
  state.silent_playing = false;
  state.waiting.reset();
}

void SdlAudio::set_muted(const engine::AudioPlayer& player, bool muted) {
  PlayerState& state = players_[&player];
  state.muted = muted;
  state.volume = player.volume;
  for (int c : channels_of(player)) mix().Volume(c, channel_volume(state));
}

bool SdlAudio::is_playing(const engine::AudioPlayer& player) const {
  auto it = players_.find(&player);
  if (it == players_.end()) return false;
  if (!open_) return it->second.silent_playing;
  return owns(player, it->second.main_channel);
}

void SdlAudio::forget(const engine::AudioPlayer& player) {
  // A player that goes away takes its sounds with it.
  stop(player);
  players_.erase(&player);
}

std::vector<int> SdlAudio::channels_of(const engine::AudioPlayer& player) const {
  std::vector<int> out;
  auto it = players_.find(&player);
  if (it == players_.end() || !open_) return out;
  if (owns(player, it->second.main_channel)) out.push_back(it->second.main_channel);
  for (int c : it->second.one_shots) {
    if (owns(player, c)) out.push_back(c);
  }
  return out;
}

}  // namespace sdl
