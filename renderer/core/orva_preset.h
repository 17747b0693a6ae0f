// The base of every preset kind and the library that keeps one kind's
// presets by name, with its JSON file.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

namespace Orva {

// Presets are values: libraries copy-assign them. Reading and writing are
// a JSON object's keys; each kind calls the base first, then adds its own.
struct PresetBase {
    bool enabled = true;
    virtual ~PresetBase() = default;

    virtual bool readJson(const nlohmann::json& jroot);
    virtual bool writeJson(nlohmann::json& jroot) const;
};

// The text form of a library file: 4-space indents, sorted keys, UTF-8 as
// is, one closing newline. Throws the JSON library's error for a name that
// is not valid UTF-8.
std::string presetLibraryText(const nlohmann::json& jroot);

// Writes the text crash-safely (a temporary file, then the old file kept as
// ".bak"); false when it could not be written.
bool writePresetLibraryFile(const std::filesystem::path& path, const std::string& text);

// Presets by name, in byte-wise name order. A name is never empty.
template <typename T>
struct PresetLibrary {
    std::map<std::string, T> presetMap;

    // Merges the presets of a library object: a later entry of a name wins,
    // presets whose names do not occur stay.
    void readJson(const nlohmann::json& jroot) {
        const nlohmann::json& presets = jroot.at("presets");
        const auto readEntry = [this](const nlohmann::json& entry) {
            const std::string& name = entry.at("name").template get_ref<const std::string&>();
            if (name.empty()) return;
            T preset;
            if (preset.readJson(entry)) presetMap[name] = preset;
        };
        if (presets.is_array() || presets.is_object()) {
            for (const nlohmann::json& entry : presets) readEntry(entry);
        } else if (!presets.is_null()) {
            readEntry(presets);
        }
    }

    void writeJson(nlohmann::json& jroot) const {
        for (const auto& [name, preset] : presetMap) {
            nlohmann::json entry;
            entry["name"] = name;
            preset.writeJson(entry);
            jroot["presets"].push_back(std::move(entry));
        }
    }

    // Replaces the library with the file's presets. A file that cannot be
    // opened, parsed or read leaves the library as it was, with one line
    // on standard error.
    void loadFile(const std::filesystem::path& path) {
        if (path.empty()) return;
        std::ifstream file(path);
        if (!file.is_open()) {
            std::fprintf(stderr, "Unable to open file at %s.\n", path.string().c_str());
            return;
        }
        PresetLibrary loaded;
        try {
            nlohmann::json jroot;
            file >> jroot;
            loaded.readJson(jroot);
        } catch (const nlohmann::json::exception& exception) {
            std::fprintf(stderr, "Unable to read the presets in %s: %s\n", path.string().c_str(), exception.what());
            return;
        }
        presetMap = std::move(loaded.presetMap);
    }

    // An empty library is written with an empty "presets" array, so that
    // the file loads back.
    void saveFile(const std::filesystem::path& path) const {
        if (path.empty()) return;
        nlohmann::json jroot = nlohmann::json::object();
        jroot["presets"] = nlohmann::json::array();
        std::string text;
        try {
            writeJson(jroot);
            text = presetLibraryText(jroot);
        } catch (const nlohmann::json::exception& exception) {
            std::fprintf(stderr, "Error when saving file to %s.\n", path.string().c_str());
            std::fprintf(stderr, "%s\n", exception.what());
            return;
        }
        if (!writePresetLibraryFile(path, text)) {
            std::fprintf(stderr, "Unable to save file to %s.\n", path.string().c_str());
        }
    }
};

}  // namespace Orva
