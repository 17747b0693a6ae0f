// The developer tools' native file dialogs: the renderer marks while one is
// open, so that the window's events are not taken from it.
#pragma once

#include <atomic>

namespace Orva {

struct FileDialog {
    static inline std::atomic<bool> isOpen{false};

    // The dialogs are started by whoever opens one; there is nothing to
    // hold for the renderer's lifetime.
    static void initialize() {}
    static void finish() {}
};

}  // namespace Orva
