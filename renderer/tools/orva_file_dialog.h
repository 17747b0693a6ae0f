// The developer tools' native file dialogs: one entry per kind of dialog,
// each returning when the dialog has closed, with an empty path for a
// cancelled or failed one. While one is open, isOpen (FileDialogState, which
// the GPU side reads) says so.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "orva_file_dialog_state.h"

namespace Orva {

struct FileFilter {
    std::string description;
    // Without dots, comma-separated: "json", "png,dds".
    std::string extensions;

    FileFilter(std::string description, std::string extensions)
        : description(std::move(description)), extensions(std::move(extensions)) {}
};

struct FileDialog : FileDialogState {
    // Called now and then on the thread that waits for a dialog (inside a
    // GUI frame, which the dialog holds open): the program's window can be
    // presented again meanwhile. Set before the first dialog.
    static inline std::function<void()> whileOpen;

    // What the application's end calls (FileDialogState::finish) once the
    // tools are installed.
    static void finish();
    static std::filesystem::path getOpenFilename(const std::vector<FileFilter>& filters);
    static std::filesystem::path getSaveFilename(const std::vector<FileFilter>& filters);
    static std::filesystem::path getDirectoryPath();

    // Stand-ins for the native dialogs: when one is set, its kind of dialog
    // returns what it returns instead of showing anything (with `isOpen`
    // set around it all the same), so that windows that ask for files can
    // be driven without a desktop.
    using FileStandIn = std::function<std::filesystem::path(const std::vector<FileFilter>&)>;
    static inline FileStandIn openStandIn;
    static inline FileStandIn saveStandIn;
    static inline std::function<std::filesystem::path()> directoryStandIn;
};

}  // namespace Orva
