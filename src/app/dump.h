// The state dump (docs/scripting.md): what a script or a level designer may want to
// look at, as one JSON object. Needs a running AppSession.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {
class Node;
}

namespace app {

class AppSession;
class RunRecords;

// One node's entry of the dump's "nodes" list.
nlohmann::ordered_json dump_node(const engine::Node& node);

// Scene, time, every node in pre-order, the muted players, the preference store,
// the archive file, the sounds, the opened addresses, the ad network and the log
// lines.
nlohmann::ordered_json dump_state(AppSession& session);

// dump_state, pretty-printed, written atomically to `path`.
bool write_dump(AppSession& session, const std::string& path, std::string& error);

// The same from any run's records (the window's autoplay keeps its own).
nlohmann::ordered_json dump_state(RunRecords& run);
bool write_dump(RunRecords& run, const std::string& path, std::string& error);

// The dump's top-level fields, in their order.
const std::vector<std::string>& dump_parts();

// Only the named top-level fields (all when `parts` is empty), in the dump's own
// order; what is not asked for is not gathered, so a script that dumps after
// every frame pays for what it reads.
nlohmann::ordered_json dump_state(RunRecords& run, const std::vector<std::string>& parts);
bool write_dump(RunRecords& run, const std::string& path, const std::vector<std::string>& parts,
                std::string& error);

// Name of the archive file in the data folder, as the game writes it.
inline constexpr const char* kArchiveFileName = "ArchiveFile.Json";

}  // namespace app
