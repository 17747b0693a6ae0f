// The base of every preset kind and the library that keeps one kind's
// presets by name, with its JSON file.
#pragma once

#include <cstdio>
#include <exception>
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
// ".bak"). Empty once it is written; else the words that tell the file and
// why not, said on standard error too.
std::string writePresetLibraryFile(const std::filesystem::path& path, const std::string& text);

// A library that could not be written, with the file and why: "Unable to
// save file to <path> (<reason>)." where no file could be made for it,
// "Error when saving file to <path> (<reason>)." where its text could not be
// made or written; said on standard error, and returned for the window that
// saved it.
std::string reportPresetLibraryWriteFailure(const std::filesystem::path& path, const std::string& reason,
                                            bool not_created = false);

// Largest library file read: far more presets than anyone makes by hand.
inline constexpr uint64_t PresetLibraryMaximumBytes = 16ull << 20;

// Reads the one JSON value at the start of a library file (what follows it
// is not looked at). Throws the JSON library's parse error; false, with the
// message on standard error, when the file cannot be opened: missing, no
// file (a FIFO, a folder, a device), or larger than the limit.
bool readPresetLibraryFile(const std::filesystem::path& path, nlohmann::json& jroot);

// One line on standard error for a library file that could not be read:
// the path and the reason.
void reportPresetLibraryError(const char* doing, const std::filesystem::path& path, const std::exception& error);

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
    // on standard error; nothing is thrown, so a window that loads keeps
    // its frame balanced.
    void loadFile(const std::filesystem::path& path) {
        if (path.empty()) return;
        PresetLibrary loaded;
        try {
            nlohmann::json jroot;
            if (!readPresetLibraryFile(path, jroot)) return;
            loaded.readJson(jroot);
        } catch (const std::exception& error) {
            reportPresetLibraryError("read the presets in", path, error);
            return;
        }
        presetMap = std::move(loaded.presetMap);
    }

    // An empty library is written with an empty "presets" array, so that
    // the file loads back. A library that cannot be written (a name that is
    // not UTF-8, a file the disk refuses) leaves the file as it was; the
    // words that tell it are returned, empty once the file is written.
    std::string saveFile(const std::filesystem::path& path) const {
        if (path.empty()) return {};
        nlohmann::json jroot = nlohmann::json::object();
        jroot["presets"] = nlohmann::json::array();
        std::string text;
        try {
            writeJson(jroot);
            text = presetLibraryText(jroot);
        } catch (const std::exception& error) {
            return reportPresetLibraryWriteFailure(path, error.what());
        }
        return writePresetLibraryFile(path, text);
    }
};

}  // namespace Orva
