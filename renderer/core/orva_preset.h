// The base of every preset kind and the library that keeps one kind's
// presets by name, with its JSON file.
#pragma once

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

// Presets by name, in byte-wise name order.
template <typename T>
struct PresetLibrary {
    std::map<std::string, T> presetMap;
};

}  // namespace Orva
