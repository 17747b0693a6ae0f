// Where the renderer keeps its files: one data folder per application id.
#pragma once

#include <filesystem>
#include <string>

namespace Orva {

inline const std::filesystem::path GamesDirectory = "games";
inline const std::filesystem::path ConfigurationFile = "orva.json";
inline const std::filesystem::path ImGuiFile = "orva-imgui.ini";
inline const std::filesystem::path LogFile = "orva.log";

struct UserPaths {
    std::filesystem::path dataPath;
    std::filesystem::path gamesPath;
    std::filesystem::path configurationPath;
    std::filesystem::path imguiPath;
    std::filesystem::path logPath;

    // "<home>/.config/.<appId>" when "<home>/.config" exists, else
    // "<home>/.<appId>"; home is HOME, else the user's entry in the password
    // database; empty when neither gives one.
    static std::filesystem::path detectDataPath(const std::string& appId);
    // An empty data path leaves the other paths as they were.
    void setupPaths(const std::filesystem::path& dataPath);
    bool isEmpty() const { return dataPath.empty(); }
};

}  // namespace Orva
