// The files of the mod configuration: "mods.json" (enabled mods, their
// order, the latest game mode) and each mod's stored option values. Apart
// from the mod context so that their readers can be exercised alone.

#include "safe_file/safe_file.h"
#include "zadove/mods.h"

namespace zadove::mods {

namespace fs = std::filesystem;
using nlohmann::json;
using zadove::config::Config;

namespace {
// Gives null both for a missing key and for a value that is no object, so callers can probe a
// document of any JSON shape. The pointer aims into `object` and is good only while that stays
// alive and unchanged.
const json* find_member(const json& object, const char* key) {
    if (!object.is_object()) {
        return nullptr;
    }
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}
}  // namespace

// On false the list, the set and the game mode keep what the caller passed in. On true a member
// absent from the file still leaves its output alone, and the enabled ids are added to the set
// without clearing it.
bool parse_mods_config(const fs::path& path, std::string& latest_game_mode_id,
                       std::unordered_set<std::string>& enabled_mods, std::vector<std::string>& mod_order,
                       bool* keep_file) {
    json document;
    const zadove::StoredRead stored = zadove::config::read_json_with_backup(
        path, document, kMaxModsConfigSize, safe_file::UserFile::ModList, "[Mods]",
        "the mods are ordered as opened, enabled as their manifests say");
    // Set before the early return, so the caller gets it even when nothing could be read.
    if (keep_file) {
        *keep_file = stored.keep_file;
    }
    if (!stored.read) {
        return false;
    }
    if (const json* enabled = find_member(document, "enabled_mods")) {
        // Collected apart, so the set changes only once the whole list has converted.
        std::vector<std::string> ids;
        if (get_to_vec(*enabled, ids)) {
            enabled_mods.insert(ids.begin(), ids.end());
        }
    }
    if (const json* order = find_member(document, "mod_order")) {
        get_to_vec(*order, mod_order);
    }
    if (const json* latest = find_member(document, "latest_game_mode")) {
        // A value that is not a string clears the id, unlike a missing member, which keeps it.
        latest_game_mode_id = latest->is_string() ? latest->get<std::string>() : std::string{};
    }
    return true;
}

bool write_json_file(const fs::path& path, const json& document, uint64_t limit, safe_file::UserFile kind,
                     std::string* why) {
    std::string text;
    // The text is made in full first, so a document that cannot be dumped never reaches the file.
    if (!zadove::config::dump_json(document, text)) {
        if (why) *why = "a text in it is not valid UTF-8";
        return false;
    }
    return zadove::config::write_file_with_backup(path, text, limit, kind, why);
}

bool save_mods_config(const fs::path& path, const std::string& latest_game_mode_id,
                      const std::unordered_set<std::string>& enabled_mods, const std::vector<std::string>& mod_order,
                      std::string* why) {
    json document = json::object();
    // Declared after `document`, so it is destroyed before it.
    const config::ReleasedJson released(document);
    document["enabled_mods"] = json::array();
    // The set has no fixed order, so this array says only which mods are enabled; their order is
    // in "mod_order".
    for (const std::string& id : enabled_mods) {
        document["enabled_mods"].push_back(id);
    }
    document["latest_game_mode"] = latest_game_mode_id;
    document["mod_order"] = mod_order;
    return write_json_file(path, document, kMaxModsConfigSize, safe_file::UserFile::ModList, why);
}

// Puts ids from the stored order that were not opened back into the new one. With A and B opened,
// stored A, y, z, B and `order` B, A give B, A, y, z. `order` must hold the opened ids from the
// file, as ids hung on an absent one are not placed.
std::vector<std::string> keep_unread_mods_in_order(const std::vector<std::string>& order,
                                                   const std::vector<std::string>& stored_order,
                                                   const std::unordered_set<std::string>& opened_ids) {
    // Each unknown id hangs after the opened mod it followed in the file.
    std::unordered_map<std::string, std::vector<std::string>> after;
    std::unordered_set<std::string> kept;
    std::string previous;
    for (const std::string& id : stored_order) {
        if (opened_ids.contains(id)) {
            previous = id;
        } else if (kept.insert(id).second) {
            // `previous` stays put here, so a run of unknown ids shares one anchor and keeps its
            // sequence; a repeated id counts only at its first place.
            after[previous].push_back(id);
        }
    }
    std::vector<std::string> result;
    result.reserve(order.size() + kept.size());
    const auto place_after = [&](const std::string& id) {
        auto found = after.find(id);
        if (found != after.end()) {
            result.insert(result.end(), found->second.begin(), found->second.end());
        }
    };
    // Ids stored ahead of the first opened mod have none to follow, so they go in front.
    place_after("");
    for (const std::string& id : order) {
        result.push_back(id);
        place_after(id);
    }
    return result;
}

bool parse_mod_config_storage(const std::string& mod_id, Config& config) {
    return config.load_config([&mod_id](json& document) {
        const json* id = find_member(document, "mod_id");
        const json* storage = find_member(document, "storage");
        // The type is tested before `get`, which would throw on a non-string.
        return id && id->is_string() && id->get<std::string>() == mod_id && storage && storage->is_object();
    });
}

// Writes the "mod_id" and "storage" members that parse_mod_config_storage checks. The two versions
// are not part of that check, so a new version alone does not make it fail.
bool save_mod_config_storage(const std::string& mod_id, const std::string& mod_version, const Config& config,
                             const json& storage) {
    json document = json::object();
    document["mod_id"] = mod_id;
    document["mod_version"] = mod_version;
    document["zadove_version"] = zadove::get_project_version().to_string();
    document["storage"] = storage;
    return config.save_config_json(document);
}

}  // namespace zadove::mods
