// Shows a folder of the player's (the data folder, the saves) in the
// desktop's file manager.
#pragma once

#include <chrono>
#include <string>

namespace overlay {

// The program that shows folders, looked up on PATH and started without a
// shell.
inline constexpr const char* kFolderOpener = "xdg-open";
// How long the opener is given to say it could not show the folder; one
// still running by then is showing it.
inline constexpr std::chrono::milliseconds kFolderOpenerVerdict{2000};

// Makes the folder when it is missing and hands it to kFolderOpener. Empty
// when the opener took it, else what the player is told: the folder, and
// why it is not shown.
std::string show_folder(const std::string& folder, std::chrono::milliseconds verdict_wait = kFolderOpenerVerdict);

}  // namespace overlay
