// Resources: textures, audio clips and text files from the assets (a folder,
// or the platform's own source), loaded once and shared, so two loads of one
// path give the same object.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/languages.h"

namespace engine {

// A picture. Its identity is the object: the game compares textures by pointer.
struct Texture {
  std::string name;  // base name of the file ("lamp" for "mate1/lamp")
  std::string path;  // resource path ("mate1/lamp")
  std::string file;  // the asset as the source locates it (a file on disk for a folder)
  int width = 0;     // filled by the renderer when it reads the file; 0 headless
  int height = 0;
};

struct AudioClip {
  std::string name;  // resource name ("door_open" for sounds/door_open.wav)
  std::string file;
};

class Resources {
 public:
  // The assets in `asset_dir`, or from `source` when given (it outlives this).
  explicit Resources(std::string asset_dir, AssetSource* source = nullptr);

  const std::string& asset_dir() const { return asset_dir_; }
  AssetSource& source() { return *source_; }

  // The active scene's room folder ("rooms/room2"), or "" for none. While one is
  // set, every lookup below tries the room's own file first
  // (rooms/room2/text/InitArchiveFile.json) and then the shared one, so a room
  // ships what is its own without renaming what all rooms share. A picture or
  // clip found in the room's folder is another object than the shared one of
  // the same path; a shared one stays the same object whatever room is set.
  // Refused (logged, left unset) when it is not a plain relative path.
  void set_room(const std::string& folder);
  const std::string& room() const { return room_; }

  // "mate1/lamp" -> assets/textures/mate1/lamp.png. Null when there is no such file
  // or the path is not a plain relative one (a "..", a leading '/', a backslash,
  // an empty segment: refused and logged). Misses are cached too.
  std::shared_ptr<Texture> texture(const std::string& path);
  // "door_open" -> assets/sounds/door_open.wav (or .ogg).
  std::shared_ptr<AudioClip> audio_clip(const std::string& name);
  // "InitArchiveFile" -> assets/text/InitArchiveFile.json (or .txt); re-read each time.
  std::optional<std::string> text(const std::string& name);

  // Scene files shipped in assets/scenes/, by the scene name they declare (their
  // first top-level "scene" string; the files are read only that far). Nothing
  // for an unknown name or one with '/', '\\' or ".."; the caller reports it.
  // Files that do not parse up to a name, or have none, are logged and skipped;
  // a problem further on is the scene loader's to report.
  std::optional<std::string> scene_file(const std::string& scene_name);
  // That scene file's text, read again each time.
  std::optional<std::string> scene_text(const std::string& scene_name);
  std::vector<std::string> scene_names();  // sorted

  // The language tables under lang/ and the language spoken (languages.h).
  Languages& languages() { return languages_; }

 private:
  void scan_scenes();  // once, on first use
  // `asset` in the room's folder when the room has it, else `asset` itself.
  std::string in_room(const std::string& asset);
  std::string room_;
  std::map<std::string, bool> room_has_;  // the room's files looked for so far
  std::string asset_dir_;
  FolderAssets folder_;
  AssetSource* source_;
  Languages languages_{*source_};
  std::map<std::string, std::shared_ptr<Texture>> textures_;
  std::map<std::string, std::shared_ptr<AudioClip>> clips_;
  std::optional<std::map<std::string, std::string>> scenes_;  // name -> asset path
};

}  // namespace engine
