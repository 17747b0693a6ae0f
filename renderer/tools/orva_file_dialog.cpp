#include "orva_file_dialog.h"

#include <file_dialog.h>

#include <chrono>
#include <future>
#include <thread>

#include "orva_thread.h"
#include "thread_start/thread_start.h"

namespace Orva {

namespace {

std::vector<nfdnfilteritem_t> convertFilters(const std::vector<FileFilter>& filters) {
    std::vector<nfdnfilteritem_t> items;
    items.reserve(filters.size());
    for (const FileFilter& filter : filters) items.push_back({filter.description.c_str(), filter.extensions.c_str()});
    return items;
}

// Marks the dialog open for as long as it is shown. GTK starts on its own
// thread with the first dialog (the layer posts every dialog there); the
// dialog's call waits on a thread of its own, so that this one can answer
// whileOpen meanwhile. With no room for that thread the dialog is not
// shown, as a dialog that failed, and the next call tries again.
template <typename Show>
std::filesystem::path runDialog(Show&& show) {
    using namespace std::chrono_literals;
    FileDialog::isOpen = true;
    std::filesystem::path path;
    nfdnchar_t* chosen = nullptr;
    std::packaged_task<nfdresult_t()> call([&] { return show(&chosen); });
    std::future<nfdresult_t> shown = call.get_future();
    std::thread waiter = thread_start::start_or_go_on("developer tools' file dialog", "the file dialog is not shown",
                                                      threadRefusals(), std::move(call));
    if (!waiter.joinable()) {
        FileDialog::isOpen = false;
        return path;
    }
    while (shown.wait_for(50ms) != std::future_status::ready) {
        if (FileDialog::whileOpen) FileDialog::whileOpen();
    }
    waiter.join();
    if (shown.get() == NFD_OKAY && chosen != nullptr) {
        path = std::filesystem::path(reinterpret_cast<const char8_t*>(chosen));
        NFD_FreePathN(chosen);
    }
    FileDialog::isOpen = false;
    return path;
}

template <typename StandIn, typename... Args>
std::filesystem::path runStandIn(const StandIn& standIn, const Args&... args) {
    FileDialog::isOpen = true;
    std::filesystem::path path = standIn(args...);
    FileDialog::isOpen = false;
    return path;
}

}  // namespace

// GTK starts with the first dialog, of the tools' or of the shell's: a
// start-up that shows none pays nothing, and an end after none has nothing
// to finish.
void FileDialog::finish() { NFD_Quit(); }

std::filesystem::path FileDialog::getOpenFilename(const std::vector<FileFilter>& filters) {
    if (openStandIn) return runStandIn(openStandIn, filters);
    const std::vector<nfdnfilteritem_t> items = convertFilters(filters);
    return runDialog([&](nfdnchar_t** out) {
        return NFD_OpenDialogN(out, items.data(), static_cast<nfdfiltersize_t>(items.size()), nullptr);
    });
}

std::filesystem::path FileDialog::getSaveFilename(const std::vector<FileFilter>& filters) {
    if (saveStandIn) return runStandIn(saveStandIn, filters);
    const std::vector<nfdnfilteritem_t> items = convertFilters(filters);
    return runDialog([&](nfdnchar_t** out) {
        return NFD_SaveDialogN(out, items.data(), static_cast<nfdfiltersize_t>(items.size()), nullptr, nullptr);
    });
}

std::filesystem::path FileDialog::getDirectoryPath() {
    if (directoryStandIn) return runStandIn(directoryStandIn);
    return runDialog([](nfdnchar_t** out) { return NFD_PickFolderN(out, nullptr); });
}

}  // namespace Orva
