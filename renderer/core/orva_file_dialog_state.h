// What the GPU side and the shell know of the developer tools' file
// dialogs, which are the tools' own (orva_file_dialog.h): whether one is
// open, and how their layer is finished at the application's end.
#pragma once

#include <atomic>

namespace Orva {

struct FileDialogState {
    // While one is open the renderer's event filter leaves the window's
    // events to it, the present thread shows the picture without the GUI,
    // and the shell's main thread waits for no GUI frame (the dialog may be
    // shown inside one).
    static inline std::atomic<bool> isOpen{false};

    // Lets the dialogs' layer go at the application's end, after its
    // threads have stopped: installed with the developer tools, which show
    // the dialogs; without them there is nothing to finish.
    using FinishHook = void (*)();
    static inline std::atomic<FinishHook> finishHook{nullptr};
    static void finish() {
        if (const FinishHook hook = finishHook.load(std::memory_order_acquire); hook != nullptr) hook();
    }
};

}  // namespace Orva
