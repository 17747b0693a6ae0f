// The developer tools' native file dialogs: one entry per kind of dialog,
// each returning when the dialog has closed, with an empty path for a
// cancelled or failed one. While one is open the renderer's event filter
// leaves the window's events to it.
#pragma once

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

namespace Orva {

struct FileFilter {
    std::string description;
    // Without dots, comma-separated: "json", "png,dds".
    std::string extensions;

    FileFilter(std::string description, std::string extensions)
        : description(std::move(description)), extensions(std::move(extensions)) {}
};

struct FileDialog {
    static inline std::atomic<bool> isOpen{false};

    static void initialize();
    static void finish();
    static std::filesystem::path getOpenFilename(const std::vector<FileFilter>& filters);
    static std::filesystem::path getSaveFilename(const std::vector<FileFilter>& filters);
    static std::filesystem::path getDirectoryPath();
};

}  // namespace Orva
