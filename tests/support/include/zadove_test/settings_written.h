// The tests' wait for the settings' writes (shell/launcher.h).
#pragma once

#include <chrono>
#include <optional>

#include "launcher.h"

// Waits until every write of the settings handed over (Settings::save) is
// done, or until `deadline` (none: for as long as it takes): whether the
// last reached the file (false too when the wait ran out).
inline bool settings_written(std::optional<std::chrono::steady_clock::time_point> deadline = std::nullopt) {
    return settings_writes().wait_written(deadline);
}
