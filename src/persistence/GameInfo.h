// The archive record: the level's node-tree snapshot and a few whole-game values,
// as kept in "ArchiveFile.Json" and in the shipped initial archive. Needs the codecs.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/codec.h"

namespace game {

// Plain record; the field list below is the JSON layout of both archive files,
// keys in this order. A string or array that holds nothing is written as null.
struct GameInfo {
  bool sound = false;
  // Snapshot, one entry per node under the level's root, in pre-order.
  std::optional<std::vector<bool>> activeSelf;
  std::optional<std::vector<std::string>> textureName;
  // Names of the nodes whose button is disabled, in walk order.
  std::optional<std::vector<std::string>> buttonEnabled;
  bool LevelClear = false;
  std::optional<std::string> SaveVersion;
  int BundleVersion = 0;
  // Kept across every re-creation of the archive from the initial one.
  int OpenNum = 0;
  // Names of inventory-item nodes whose spare use is spent.
  std::optional<std::vector<std::string>> ColorList;

  // The one field list: the codecs read and write through it, and so does the
  // archive's own streaming writer (GameInfo.cpp), so none of them can drift.
  template <class Builder>
  static void describe(Builder& b) {
    b.field("sound", &GameInfo::sound)
        .field("activeSelf", &GameInfo::activeSelf)
        .field("textureName", &GameInfo::textureName)
        .field("buttonEnabled", &GameInfo::buttonEnabled)
        .field("LevelClear", &GameInfo::LevelClear)
        .field("SaveVersion", &GameInfo::SaveVersion)
        .field("BundleVersion", &GameInfo::BundleVersion)
        .field("OpenNum", &GameInfo::OpenNum)
        .field("ColorList", &GameInfo::ColorList);
  }
};

// The archive's text: one compact JSON object, UTF-8, no byte-order mark. The
// same text as the record codec's JSON dumped compactly, written straight from
// the fields: every press writes it, so it builds no JSON tree on the way.
std::string to_archive_text(const GameInfo& info);
// The same text into `out`, replacing what it held: a buffer kept from one save
// to the next is written without being allocated again.
void write_archive_text(const GameInfo& info, std::string& out);

// Parses an archive's text. Nothing (and `problem` says why) when the text is not
// JSON, not an object, or a value has the wrong type; unknown keys are ignored and
// missing keys leave their field empty.
std::optional<GameInfo> parse_archive_text(const std::string& text, std::string* problem = nullptr);

}  // namespace game
